/*
 * Keeps a fixed table of stream records and converts between records and the numbers the
 * application holds. allocHandle computes a handle from a slot's index, and slotOf reverses that
 * for mapHandle and freeHandle. findStream adds the test of the magic, so a stream still being
 * opened has a handle but is not found through it.
 */
#include "unix/acs_stream.h"

#include "client/api/request_send.h"

#include <cstdlib>

namespace {

AcsStream* hMap[kHandleSlots];
int32_t lastHandle = -1;

uint32_t handleBase() {
    if constexpr (sizeof(void*) == 4)
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&hMap[0]));
    else
        return 0x00100000;
}

constexpr uint32_t kSlotSize = 4;  // a handle steps by 4 as the slots' addresses do

// The slot index of a handle, or -1 when the value is not a slot.
int32_t slotOf(StreamHandle handle) {
    // With the base 0x00100000, handle 0x00100008 gives offset 8 and slot 2, while 0x00100006
    // fails the multiple-of-4 test. A handle below the base wraps to a huge offset, so one upper
    // bound rejects both sides.
    const uint32_t offset = handle - handleBase();  // wraps below the table
    if (offset >= kHandleSlots * kSlotSize || offset % kSlotSize) return -1;
    return static_cast<int32_t>(offset / kSlotSize);
}

}  // namespace

StreamHandle allocHandle(AcsStream* stream) {
    for (int32_t n = 0; n < kHandleSlots; ++n) {
        // Starting behind the last slot filled delays the reuse of a freed handle; after slot 1023
        // the probe goes on at 0.
        const int32_t i = (lastHandle + 1 + n) % kHandleSlots;
        if (hMap[i]) continue;
        hMap[i] = stream;
        lastHandle = i;
        return handleBase() + static_cast<uint32_t>(i) * kSlotSize;
    }
    return 0;
}

AcsStream* mapHandle(StreamHandle handle) {
    const int32_t i = slotOf(handle);
    return i < 0 ? nullptr : hMap[i];
}

void freeHandle(StreamHandle handle) {
    const int32_t i = slotOf(handle);
    if (i >= 0) hMap[i] = nullptr;
}

int32_t lastHandleIndex() { return lastHandle; }
void setLastHandleIndex(int32_t index) { lastHandle = index; }

AcsStream* findStream(StreamHandle handle, bool closingToo) {
    AcsStream* s = mapHandle(handle);
    if (!s) return nullptr;
    return s->magic == ACS_MAGIC_OPEN || (closingToo && s->magic == ACS_MAGIC_CLOSING) ? s : nullptr;
}

AcsStream* newStream() { return static_cast<AcsStream*>(std::calloc(1, sizeof(AcsStream))); }

void freeStream(AcsStream* s) {
    if (!s) return;
    s->magic = 0;
    // The slot is emptied only while it still holds this record, so another stream's handle is
    // never freed here.
    if (s->handle && mapHandle(s->handle) == s) freeHandle(s->handle);
    std::free(s->serverID);
    std::free(s->loginID);
    std::free(s->appName);
    std::free(s);
}

ScStream* acsOpenSession(StreamHandle handle) {
    AcsStream* s = findStream(handle, false);
    return s ? s->session : nullptr;
}

const ql::asn1::Library kThisLibrary = ql::asn1::Library::unixClient;
