// The handle table: the probe order, a full table, and values that are not
// handles.
#include "unix/acs_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises the table that turns stream handles into AcsStream records, calling allocHandle,
// mapHandle, freeHandle and findStream directly with no network. The table and its last-filled
// index are global, so handles obtained through take are listed and given back in TearDown. The
// two records are plain members whose addresses only tell the slots apart.
class HandleTable : public ::testing::Test {
protected:
    void TearDown() override {
        for (StreamHandle h : taken) freeHandle(h);
        // With -1 as the slot filled last, the next probe starts at slot 0.
        setLastHandleIndex(-1);
    }
    StreamHandle take(AcsStream* s) {
        const StreamHandle h = allocHandle(s);
        if (h) taken.push_back(h);
        return h;
    }
    AcsStream a{}, b{};
    std::vector<StreamHandle> taken;
};

TEST_F(HandleTable, AFullTableGivesNoHandleUntilASlotIsFreedThenThatSlotIsTaken) {
    for (int i = 0; i < kHandleSlots; ++i) ASSERT_NE(take(&a), 0u) << i;
    EXPECT_EQ(allocHandle(&b), 0u);
    const StreamHandle freed = taken[100];
    freeHandle(freed);
    EXPECT_EQ(mapHandle(freed), nullptr);
    // This handle is not added to the list, but the same value already stands at taken[100], so
    // TearDown frees it.
    EXPECT_EQ(allocHandle(&b), freed);
    EXPECT_EQ(mapHandle(freed), &b);
}

TEST_F(HandleTable, TheProbeStartsAfterTheSlotFilledLastAndWrapsToSlotZero) {
    const StreamHandle first = take(&a);
    freeHandle(first);
    // The handle is about to be given out again; left here it would be listed twice.
    taken.clear();
    // Slots step by 4 from the first; after slot 1023 comes slot 0.
    setLastHandleIndex(kHandleSlots - 1);
    EXPECT_EQ(take(&a), first);
    setLastHandleIndex(kHandleSlots - 2);
    // Slot 1023 lies 4 * 1023 = 4092 above slot 0.
    EXPECT_EQ(take(&b), first + 4 * (kHandleSlots - 1));
    EXPECT_EQ(lastHandleIndex(), kHandleSlots - 1);
    // Slot 0 is taken, so the next probe passes over it.
    EXPECT_EQ(take(&b), first + 4);
}

TEST_F(HandleTable, OnlyTheExactAddressOfAFilledSlotMapsToItsRecord) {
    const StreamHandle h = take(&a);
    EXPECT_EQ(mapHandle(h), &a);
    // The first offsets fall between slots; 4 * 1024 = 4096 is a whole table length on, past the
    // end whichever slot h has.
    for (StreamHandle off : {h + 1, h + 2, h + 3, h - 1, h + 4 * kHandleSlots, StreamHandle{0}, ~StreamHandle{0}})
        EXPECT_EQ(mapHandle(off), nullptr) << std::hex << off;
    EXPECT_EQ(mapHandle(h + 4), nullptr);  // a slot that is empty
}

TEST_F(HandleTable, OnlyTheMagicsACallAcceptsFindTheRecord) {
    const StreamHandle h = take(&a);
    const struct {
        uint32_t magic;
        bool open, closingToo;
    } cases[] = {{ACS_MAGIC_OPEN, true, true}, {ACS_MAGIC_CLOSING, false, true}, {0, false, false}, {1, false, false}};
    for (const auto& c : cases) {
        // The record stays in its slot throughout; only the magic decides whether findStream
        // returns it.
        a.magic = c.magic;
        EXPECT_EQ(findStream(h, false) != nullptr, c.open) << std::hex << c.magic;
        EXPECT_EQ(findStream(h, true) != nullptr, c.closingToo) << std::hex << c.magic;
    }
}

}  // namespace
