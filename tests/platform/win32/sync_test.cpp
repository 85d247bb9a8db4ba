// Mutexes, semaphores, events, threads and the wait calls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <win32/windows.h>

#include "test_threads.h"

namespace {

// Owns one handle for the length of a scope. A failed ASSERT returns from the test body at once,
// and the destructor still closes the handle then. Tests that close a handle themselves part-way
// use a plain HANDLE instead, since this type would close it a second time.
struct Handle {
    HANDLE h;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle()
    {
        // A refused create call yields null, and there is nothing to close in that case.
        if (h != nullptr) {
            CloseHandle(h);
        }
    }
    // A copy would close the same handle value twice.
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    // Lets the object be passed straight to the calls under test. The value is only lent: an array
    // such as {a, b, c} built from it does not keep the handles open.
    operator HANDLE() const { return h; }
};

using win32test::onOtherThread;

TEST(Semaphore, ReleaseAboveMaximumFailsAndChangesNothing)
{
    // A refused release is refused whole. With {1, 3, 3} the sum 4 is above 3, so the count stays
    // 1 and is not filled up to 3. In the last row 5 + 0x7FFFFFFF does not fit a LONG, so a check
    // that simply added the two could wrap to a negative number and accept it.
    struct Case {
        LONG initial, maximum, release;
        bool accepted;
        LONG countAfter;
    } cases[] = {
        {0, 3, 3, true, 3},  {1, 3, 2, true, 3},  {1, 3, 3, false, 1},
        {3, 3, 1, false, 3}, {0, 0x7FFFFFFF, 0x7FFFFFFF, true, 0x7FFFFFFF},
        {5, 0x7FFFFFFF, 0x7FFFFFFF, false, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial << "/" << c.maximum << " +" << c.release);
        Handle sem(CreateSemaphoreA(nullptr, c.initial, c.maximum, nullptr));
        ASSERT_NE(sem.h, nullptr);
        // No count is ever -1, so finding it again after a refused release shows that the output
        // was not written.
        LONG previous = -1;
        EXPECT_EQ(ReleaseSemaphore(sem, c.release, &previous), c.accepted ? TRUE : FALSE);
        if (c.accepted) {
            EXPECT_EQ(previous, c.initial);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
            EXPECT_EQ(previous, -1);
        }
        // Count what is left by taking it with a 0 ms wait; stop early on huge counts.
        LONG taken = 0;
        // The limit is tested before the wait, so no ninth count is taken. For {1, 3, 2} three
        // waits succeed, the fourth times out and taken is 3; for 0x7FFFFFFF the loop ends at 8,
        // which is what the capped expectation gives.
        while (taken < 8 && WaitForSingleObject(sem, 0) == WAIT_OBJECT_0) {
            ++taken;
        }
        EXPECT_EQ(taken, std::min<LONG>(c.countAfter, 8));
    }
}

TEST(Semaphore, InvalidCountsAreRefused)
{
    // Three separate reasons for refusal: a maximum of zero, an initial count above the maximum,
    // and a negative initial count.
    EXPECT_EQ(CreateSemaphoreA(nullptr, 0, 0, nullptr), nullptr);
    EXPECT_EQ(CreateSemaphoreA(nullptr, 2, 1, nullptr), nullptr);
    EXPECT_EQ(CreateSemaphoreA(nullptr, -1, 1, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    Handle sem(CreateSemaphoreA(nullptr, 0, 1, nullptr));
    // Neither amount would push the count of 0 past the maximum of 1, so the range check alone
    // would not catch them; a release must be of at least 1.
    EXPECT_FALSE(ReleaseSemaphore(sem, 0, nullptr));
    EXPECT_FALSE(ReleaseSemaphore(sem, -1, nullptr));
}

TEST(Mutex, OwnerTakesItRecursivelyAndOnlyTheOwnerReleases)
{
    Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // recursion

    // Another thread can neither take nor release it.
    EXPECT_EQ(onOtherThread([&]() -> DWORD {
                  // The calling thread holds the mutex twice and is blocked in the helper
                  // meanwhile, so this wait has to run its full 20 ms.
                  DWORD wait = WaitForSingleObject(mutex, 20);
                  BOOL released = ReleaseMutex(mutex);
                  // The last error belongs to the thread that made the call, so it is read here
                  // and not after the helper returns. The comparison becomes the thread's result,
                  // 1 if all three parts hold.
                  return wait == WAIT_TIMEOUT && !released && GetLastError() == ERROR_NOT_OWNER;
              }),
              1u);

    // Two waits succeeded, so two releases are needed: the count goes from 2 to 1 here and to 0 at
    // the next one, and a third release finds no owner.
    EXPECT_TRUE(ReleaseMutex(mutex));
    // Still owned once more: the other thread must still fail.
    EXPECT_EQ(onOtherThread([&]() -> DWORD { return WaitForSingleObject(mutex, 0); }), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

    // Free now: another thread takes it and releases it itself.
    EXPECT_EQ(onOtherThread([&]() -> DWORD {
                  // Both calls are made on one thread because ownership goes by thread. Ending
                  // without the release would leave the mutex abandoned.
                  return WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0 && ReleaseMutex(mutex);
              }),
              1u);
}

TEST(Mutex, InitialOwnerOwnsIt)
{
    // TRUE gives the creating thread one ownership without a wait, so exactly one release
    // succeeds.
    Handle mutex(CreateMutexA(nullptr, TRUE, nullptr));
    EXPECT_EQ(onOtherThread([&]() -> DWORD { return WaitForSingleObject(mutex, 0); }), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
}

TEST(Mutex, OwnerThatEndsAbandonsIt)
{
    Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
    // The thread takes the mutex and ends without releasing it.
    onOtherThread([&]() -> DWORD { return WaitForSingleObject(mutex, 0); });
    // An abandoned wait still grants ownership, which is why the release after it succeeds. The
    // state is reported once: the next wait gives the ordinary WAIT_OBJECT_0.
    EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
}

TEST(Event, ManualStaysSetAutoResetsOnOneWait)
{
    // The second argument selects manual reset and the third the initial state: this event starts
    // unset, the automatic one starts set.
    Handle manual(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    Handle automatic(CreateEventA(nullptr, FALSE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
}

TEST(Event, SetWakesWaiterOnAnotherThread)
{
    Handle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    Handle started(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    auto body = [&]() -> DWORD {
        SetEvent(started);
        return WaitForSingleObject(event, 5000);
    };
    // CreateThread takes a plain function pointer, which a lambda with captures cannot become.
    // This one captures nothing and gets the address of body as its argument, so body has to
    // outlive the thread.
    auto trampoline = [](LPVOID arg) -> DWORD { return (*static_cast<decltype(body) *>(arg))(); };
    Handle thread(CreateThread(nullptr, 0, trampoline, &body, 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(started, 5000), WAIT_OBJECT_0);
    // The started event only tells that the thread is about to wait; the time-out here shows that
    // it has not got past the unset event.
    EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    // WAIT_OBJECT_0 is 0, so starting from 1 keeps an exit code that was never stored from passing
    // as success.
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0);
}

TEST(Wait, TimeOutIsKeptAndAnyReturnsTheLowestSignalledIndex)
{
    Handle a(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    Handle b(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    Handle c(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    HANDLE set[] = {a, b, c};
    DWORD before = GetTickCount();
    EXPECT_EQ(WaitForMultipleObjects(3, set, FALSE, 60), WAIT_TIMEOUT);
    // Unsigned subtraction gives the right span even if the tick count wraps between the two
    // readings.
    DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 55u);
    EXPECT_LT(elapsed, 2000u);
    // The later index is set first, so the result of 1 for b shows that position in the array
    // decides, not the order of signalling.
    SetEvent(c);
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(3, set, FALSE, 0), WAIT_OBJECT_0 + 1);
    // b and c are still set, being manual-reset events, but a is not, so a wait for all three
    // cannot be met.
    EXPECT_EQ(WaitForMultipleObjects(3, set, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(3, set, TRUE, 0), WAIT_OBJECT_0);
}

// A signal may satisfy a wait just as its time runs out: every count is
// still taken exactly once, by a waiter that reports it or left behind.
TEST(Wait, CountsReleasedWhileWaitsTimeOutAreNeitherLostNorTakenTwice)
{
    // Many short waits, most of them timing out, and releases spread over
    // them, so that some release meets a wait at its end.
    constexpr int kReleases = 2000;
    constexpr int kWaiters = 16;
    // The maximum equals the number of releases, so no release is refused even if the waiters take
    // nothing.
    Handle semaphore(CreateSemaphoreA(nullptr, 0, kReleases, nullptr));
    std::atomic<int> taken{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            while (!done.load()) {
                if (WaitForSingleObject(semaphore, 1) == WAIT_OBJECT_0) {
                    ++taken;
                }
            }
        });
    }
    for (int i = 0; i < kReleases; ++i) {
        ASSERT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // Set only after the last release. Each waiter sees it once its current 1 ms wait is over.
    done = true;
    for (auto &t : waiters) {
        t.join();
    }
    // Counted after the joins, when no waiter can take any more. If the waiters took 1990, 10 must
    // be left; a lost count makes the sum smaller than 2000 and one taken twice makes it larger.
    int left = 0;
    while (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) {
        ++left;
    }
    EXPECT_EQ(taken.load() + left, kReleases);
}

TEST(Wait, BadArgumentsFail)
{
    HANDLE set[MAXIMUM_WAIT_OBJECTS + 1];
    for (HANDLE &h : set) {
        // Every event is created set, so the wait on the permitted number succeeds at once and the
        // one extra handle is all that makes the next call fail.
        h = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    }
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, set, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, set, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, set, FALSE, 0), WAIT_FAILED);
    // The same handle may not appear twice in a wait for all, even though it is signalled.
    HANDLE twice[] = {set[0], set[0]};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    for (HANDLE h : set) {
        CloseHandle(h);
    }
    // Closed handles, and values that never were handles, are refused.
    EXPECT_EQ(WaitForSingleObject(set[0], 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(set[0]));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Handle, ClosedValueIsNotHandedOutAgainSoon)
{
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(first);
    // If a value came back at once, a stale copy of it would silently reach the new object instead
    // of being refused.
    for (int i = 0; i < 1000; ++i) {
        HANDLE next = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(next, first);
        CloseHandle(next);
    }
    // Only handles of the right kind work: an event is no mutex.
    Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    EXPECT_FALSE(ReleaseMutex(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Handle, ClosingWhileAnotherThreadWaitsLeavesItsWaitIntact)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    win32test::Threads threads;
    std::atomic<DWORD> result{0};
    threads.start([&] {
        SetEvent(started);
        result = WaitForSingleObject(event, 100);
    });
    WaitForSingleObject(started, INFINITE);
    // Gives the thread time to get from signalling into its wait, while leaving most of that
    // wait's 100 ms for the close to fall into.
    Sleep(10);
    EXPECT_TRUE(CloseHandle(event));  // the waiter still holds the object
    EXPECT_FALSE(SetEvent(event));
    ASSERT_EQ(threads.join(5000), WAIT_OBJECT_0);
    // A time-out and not WAIT_FAILED: the wait ran its normal course although the handle was
    // closed under it.
    EXPECT_EQ(result.load(), WAIT_TIMEOUT);
    CloseHandle(started);
}

// Each thread remembers the handles it used last; a close on any thread
// must still be seen by the next call of every other one, also while the
// object itself lives on (here: a mutex its owner still holds).
TEST(Handle, ClosedHandleIsRefusedByEveryThreadThatUsedItBefore)
{
    HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 10, nullptr);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE used = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    win32test::Threads threads;
    std::atomic<bool> worked{false}, refused{false};
    threads.start([&] {
        // Taken twice and released once: still owned, so still alive.
        worked = WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0 && ReleaseSemaphore(semaphore, 1, nullptr) &&
                 WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0 && ReleaseMutex(mutex);
        // Signalled only after this thread has used both handles successfully, so the closes that
        // follow hit handles it already knows.
        SetEvent(used);
        WaitForSingleObject(closed, INFINITE);
        // This thread still owns the mutex once, so the refusal must come from the closed handle
        // and not from ownership; the error code tells the two apart.
        const bool mutexRefused = !ReleaseMutex(mutex) && GetLastError() == ERROR_INVALID_HANDLE;
        const bool semaphoreRefused = !ReleaseSemaphore(semaphore, 1, nullptr) && GetLastError() == ERROR_INVALID_HANDLE;
        refused = mutexRefused && semaphoreRefused;
    });
    ASSERT_EQ(WaitForSingleObject(used, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);  // this thread uses it too
    EXPECT_TRUE(CloseHandle(semaphore));
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Comes after both closes, so the other thread's second round of calls cannot start before
    // them.
    SetEvent(closed);
    ASSERT_EQ(threads.join(5000), WAIT_OBJECT_0);
    EXPECT_TRUE(worked.load());
    EXPECT_TRUE(refused.load());
    CloseHandle(used);
    CloseHandle(closed);
}

TEST(Thread, HandleSignalsTheEndAndKeepsTheExitCode)
{
    std::atomic<DWORD> seenId{0};
    auto body = [](LPVOID arg) -> DWORD {
        // Keeps the thread running while its exit code is first read as STILL_ACTIVE.
        Sleep(20);
        static_cast<std::atomic<DWORD> *>(arg)->store(GetCurrentThreadId());
        return 42;
    };
    DWORD id = 0;
    Handle thread(CreateThread(nullptr, 64 * 1024, body, &seenId, 0, &id));
    ASSERT_NE(thread.h, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(seenId.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());
    // A thread without a start routine is refused.
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(Thread, ClosingTheHandleLetsTheThreadRunOn)
{
    Handle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    auto body = [](LPVOID arg) -> DWORD {
        // Delays the signal so that the handle is closed while the thread still runs. The argument
        // is the event's handle value itself, not a pointer to it.
        Sleep(20);
        SetEvent(static_cast<HANDLE>(arg));
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, 0, body, done.h, 0, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(done, 5000), WAIT_OBJECT_0);
}

// Library destructors run after a thread's own thread_local objects are
// gone and still wait on handles; that must keep working.
struct LateUser {
    HANDLE mutex = nullptr;
    std::atomic<DWORD> *result = nullptr;
    // Stores 1 if the mutex could be taken and released, otherwise 2; a 0 left in the result means
    // that the destructor did not run.
    ~LateUser()
    {
        DWORD wait = WaitForSingleObject(mutex, 0);
        *result = wait == WAIT_OBJECT_0 && ReleaseMutex(mutex) ? 1 : 2;
    }
};
thread_local LateUser lateUser;

TEST(Thread, CallsFromDestructorsAtThreadExitStillWork)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    std::atomic<DWORD> result{0};
    // Thread-local objects are destroyed in reverse order of construction, so touching lateUser
    // before the first wait makes its destructor run after those of objects built later. The join
    // returns only when they are done, so result is final when read and outlives its last use.
    std::thread([&] {
        lateUser.mutex = mutex;  // built before the stand-in's own state
        lateUser.result = &result;
        WaitForSingleObject(mutex, 0);
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(result.load(), 1u);
    CloseHandle(mutex);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_EQ(onOtherThread([&]() -> DWORD { return TryEnterCriticalSection(&section); }), 0u);
    LeaveCriticalSection(&section);
    // Entered twice, so left twice; only then can the other thread get in.
    LeaveCriticalSection(&section);
    EXPECT_EQ(onOtherThread([&]() -> DWORD {
                  BOOL got = TryEnterCriticalSection(&section);
                  if (got) {
                      // Left on the thread that entered it, so that the section is free when it is
                      // deleted.
                      LeaveCriticalSection(&section);
                  }
                  return got;
              }),
              1u);
    DeleteCriticalSection(&section);
}

TEST(Interlocked, ReturnValues)
{
    LONG value = 5;
    // Increment and decrement return the new value, the exchange calls the old one: 9 + 3 returns
    // 9 and leaves 12. In the compare calls the new value comes before the comparand, so (1, 7)
    // changes nothing and (1, 12) stores 1.
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12);  // no match: unchanged
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
    EXPECT_EQ(value, 1);
}

TEST(Process, IdentitiesAndTicks)
{
    EXPECT_NE(GetCurrentProcessId(), 0u);
    EXPECT_NE(GetCurrentThreadId(), 0u);
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    DWORD before = GetTickCount();
    Sleep(30);
    // One tick less than the 30 ms slept leaves room for rounding in the counter.
    EXPECT_GE(GetTickCount() - before, 29u);
}

}  // namespace
