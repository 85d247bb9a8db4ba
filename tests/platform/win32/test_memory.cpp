// GlobalAlloc, GlobalLock, GlobalUnlock, GlobalReAlloc, GlobalSize and
// GlobalFree.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include <win32/windows.h>

namespace {

// Takes blocks of the global heap through allocation, locking, resizing and freeing, and checks
// return values together with the last error. A moveable block is reached by locking its handle,
// while a fixed block's handle is already its address, and the cases turn on that difference.
// Where an error code matters, the last error is set beforehand, so the code read afterwards must
// come from the call under test. The closing case runs the whole cycle on several threads at once.
bool allZero(const void *p, size_t n)
{
    auto *bytes = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (bytes[i])
            return false;
    return true;
}

}  // namespace

TEST(GlobalMemory, MoveableBlockIsReachedThroughLocks)
{
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 65536);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalSize(handle), 65536u);
    auto *data = static_cast<char *>(GlobalLock(handle));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(static_cast<void *>(data), handle) << "a moveable block's handle is not its address";
    EXPECT_TRUE(allZero(data, 65536));
    EXPECT_EQ(GlobalLock(handle), data) << "locked twice";

    EXPECT_TRUE(GlobalUnlock(handle)) << "one lock remains";
    // The lock count has gone from 2 to 1, and the next unlock takes it to 0. That call returns
    // FALSE just as a failing one does, so only the last error tells them apart. Starting from a
    // non-zero code proves that the unlock itself writes NO_ERROR.
    SetLastError(ERROR_GEN_FAILURE);
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_EQ(GetLastError(), NO_ERROR) << "the last lock went";
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(GlobalMemory, FixedBlockIsItsOwnAddress)
{
    HGLOBAL handle = GlobalAlloc(GPTR, 100);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalLock(handle), handle);
    EXPECT_TRUE(allZero(handle, 100));
    EXPECT_EQ(GlobalSize(handle), 100u);
    EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsContentsAndZeroesGrowth)
{
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(handle, nullptr);
    std::memcpy(GlobalLock(handle), "0123456789abcdef", 16);
    GlobalUnlock(handle);

    // Unlocked, a moveable block may move, and keeps its handle.
    EXPECT_EQ(GlobalReAlloc(handle, 100000, GMEM_ZEROINIT), handle);
    EXPECT_EQ(GlobalSize(handle), 100000u);
    // This lock is held to the end of the test, which is what makes the block count as locked for
    // the resizes below.
    auto *data = static_cast<char *>(GlobalLock(handle));
    EXPECT_EQ(std::memcmp(data, "0123456789abcdef", 16), 0);
    // Zeroing was asked for in the resize alone, so it covers the 99984 added bytes and leaves the
    // first 16 as they were.
    EXPECT_TRUE(allZero(data + 16, 100000 - 16));

    // Locked, it stays put: it may shrink but not grow.
    EXPECT_EQ(GlobalReAlloc(handle, 8, 0), handle);
    EXPECT_EQ(GlobalSize(handle), 8u);
    SetLastError(0);
    EXPECT_EQ(GlobalReAlloc(handle, 200000, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(GlobalSize(handle), 8u) << "a refused resize changes nothing";
    EXPECT_EQ(std::memcmp(GlobalLock(handle), "01234567", 8), 0);
    EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(GlobalMemory, FixedBlockMovesOnlyWhenAllowed)
{
    HGLOBAL handle = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_NE(handle, nullptr);
    // Seven characters and the NUL fill the 8 bytes exactly, so the text can be compared as a
    // string after the move.
    std::memcpy(handle, "fixed!!", 8);
    EXPECT_EQ(GlobalReAlloc(handle, 1 << 20, 0), nullptr);
    HGLOBAL moved = GlobalReAlloc(handle, 1 << 20, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(static_cast<char *>(moved), "fixed!!");
    // Growth may happen in place, and then the old address is still the valid handle.
    if (moved != handle) {
        EXPECT_EQ(GlobalSize(handle), 0u) << "the old address is no handle any more";
    }
    EXPECT_EQ(GlobalSize(moved), 1u << 20);
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, StaleAndForeignHandlesAreRefused)
{
    HGLOBAL handle = GlobalAlloc(GHND, 32);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(GlobalFree(handle), nullptr);
    int local = 0;
    for (HGLOBAL bad : {handle, static_cast<HGLOBAL>(&local), static_cast<HGLOBAL>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_FALSE(GlobalUnlock(bad));
        EXPECT_EQ(GlobalReAlloc(bad, 64, GMEM_MOVEABLE), nullptr);
        EXPECT_EQ(GlobalFree(bad), bad) << "a second free fails instead of corrupting the heap";
    }
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(0x8000, 16), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(GlobalMemory, ThreadsShareOneTable)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                HGLOBAL h = GlobalAlloc(GHND, 64);
                auto *p = static_cast<unsigned char *>(GlobalLock(h));
                // A failed ASSERT returns from the lambda, so it ends this thread's loop but not
                // the other threads.
                ASSERT_NE(p, nullptr);
                p[0] = static_cast<unsigned char>(t);
                GlobalUnlock(h);
                ASSERT_EQ(GlobalReAlloc(h, 128, GMEM_ZEROINIT), h);
                // Each thread writes its own number, so a block mixed up with another thread's
                // shows as a wrong value.
                ASSERT_EQ(static_cast<unsigned char *>(GlobalLock(h))[0], t);
                GlobalUnlock(h);
                ASSERT_EQ(GlobalFree(h), nullptr);
            }
        });
    for (auto &th : threads)
        th.join();
}
