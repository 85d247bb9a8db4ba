// Wait-all takes every object of its set at once or none of them.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include <win32/windows.h>

#include "test_threads.h"

namespace {

using win32test::Threads;

TEST(WaitAll, TakesNothingWhileOneObjectIsMissing)
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);  // owned here
    HANDLE sem = CreateSemaphoreA(nullptr, 1, 10, nullptr);
    std::atomic<DWORD> result{WAIT_FAILED};
    std::atomic<bool> ownedAfter{false};
    {
        Threads threads;
        threads.start([&] {
            // The available object first: taking in order would grab it.
            HANDLE set[] = {sem, mutex};
            result = WaitForMultipleObjects(2, set, TRUE, 5000);
            ownedAfter = ReleaseMutex(mutex) != FALSE;
        });
        Sleep(50);  // the other thread is waiting now
        // The semaphore's count is still there: the waiter took nothing.
        ASSERT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
        ASSERT_TRUE(ReleaseSemaphore(sem, 1, nullptr));
        ASSERT_TRUE(ReleaseMutex(mutex));
        ASSERT_EQ(threads.join(5000), WAIT_OBJECT_0);
    }
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_TRUE(ownedAfter.load());
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);  // its count went with the mutex
    CloseHandle(mutex);
    CloseHandle(sem);
}

TEST(WaitAll, OpposedOrdersOnOverlappingSetsNeverDeadlock)
{
    HANDLE a = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE b = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE c = CreateMutexA(nullptr, FALSE, nullptr);
    const std::vector<std::vector<HANDLE>> sets = {{a, b}, {b, a}, {b, c}, {c, a, b}};
    std::atomic<int> failures{0};
    {
        Threads threads;
        for (const auto &set : sets) {
            threads.start([&, set] {
                for (int i = 0; i < 2000; ++i) {
                    DWORD r = WaitForMultipleObjects(static_cast<DWORD>(set.size()), set.data(),
                                                     TRUE, INFINITE);
                    failures += r != WAIT_OBJECT_0;
                    for (HANDLE m : set) {
                        failures += !ReleaseMutex(m);
                    }
                }
            });
        }
        ASSERT_EQ(threads.join(60000), WAIT_OBJECT_0) << "wait-all callers deadlocked";
    }
    EXPECT_EQ(failures.load(), 0);
    for (HANDLE h : {a, b, c}) {
        CloseHandle(h);
    }
}

// The shape of a message transport: per stream a reader mutex and a message
// semaphore, and one semaphore counting the messages of all streams. Readers
// of one stream wait for (its mutex, its semaphore, the common semaphore);
// readers of any stream wait for (the common semaphore, every mutex). No
// semaphore count may ever be held by a thread that lacks the mutex.
class Transport : public testing::Test {
protected:
    static constexpr int kStreams = 2;
    static constexpr int kMessages = 4000;

    void SetUp() override
    {
        any_ = CreateSemaphoreA(nullptr, 0, 0x7FFFFFFF, nullptr);
        for (int s = 0; s < kStreams; ++s) {
            reader_[s] = CreateMutexA(nullptr, FALSE, nullptr);
            messages_[s] = CreateSemaphoreA(nullptr, 0, 0x7FFFFFFF, nullptr);
        }
    }

    void TearDown() override
    {
        CloseHandle(any_);
        for (int s = 0; s < kStreams; ++s) {
            CloseHandle(reader_[s]);
            CloseHandle(messages_[s]);
        }
    }

    // Holding the stream's mutex and one count of its semaphore: nobody else
    // may be inside at the same time.
    void consume(int stream)
    {
        if (inside_[stream].exchange(true)) {
            ++violations_;
        }
        inside_[stream] = false;
        ++consumed_;
    }

    void streamReader(int stream)
    {
        HANDLE set[] = {reader_[stream], messages_[stream], any_};
        while (consumed_ < kMessages) {
            if (WaitForMultipleObjects(3, set, TRUE, 5) == WAIT_OBJECT_0) {
                consume(stream);
                ReleaseMutex(reader_[stream]);
            }
        }
    }

    void anyReader()
    {
        HANDLE set[1 + kStreams] = {any_, reader_[0], reader_[1]};
        while (consumed_ < kMessages) {
            if (WaitForMultipleObjects(1 + kStreams, set, TRUE, 5) != WAIT_OBJECT_0) {
                continue;
            }
            // A count of the common semaphore means some stream has a message,
            // and holding every mutex means nobody else can take it.
            int chosen = -1;
            for (int s = 0; s < kStreams && chosen < 0; ++s) {
                if (WaitForSingleObject(messages_[s], 0) == WAIT_OBJECT_0) {
                    chosen = s;
                }
            }
            if (chosen < 0) {
                ++violations_;
            } else {
                consume(chosen);
            }
            for (int s = 0; s < kStreams; ++s) {
                ReleaseMutex(reader_[s]);
            }
        }
    }

    HANDLE any_ = nullptr;
    HANDLE reader_[kStreams] = {};
    HANDLE messages_[kStreams] = {};
    std::atomic<bool> inside_[kStreams] = {};
    std::atomic<int> consumed_{0};
    std::atomic<int> violations_{0};
};

TEST_F(Transport, SemaphoreCountsAreNeverTakenWithoutTheirMutex)
{
    {
        Threads threads;
        threads.start([this] { anyReader(); });
        threads.start([this] { anyReader(); });
        threads.start([this] { streamReader(0); });
        threads.start([this] { streamReader(1); });
        threads.start([this] {
            for (int i = 0; i < kMessages; ++i) {
                ReleaseSemaphore(messages_[i % kStreams], 1, nullptr);
                ReleaseSemaphore(any_, 1, nullptr);
            }
        });
        ASSERT_EQ(threads.join(60000), WAIT_OBJECT_0);
    }
    EXPECT_EQ(violations_.load(), 0);
    EXPECT_EQ(consumed_.load(), kMessages);
    // Every count was taken exactly once.
    EXPECT_EQ(WaitForSingleObject(any_, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(messages_[0], 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(messages_[1], 0), WAIT_TIMEOUT);
}

}  // namespace
