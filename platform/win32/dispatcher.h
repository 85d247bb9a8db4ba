// The core of waiting: objects that can be signalled, and the wait on one or
// several of them.
//
// One process-wide lock guards the state of every waitable object. That is
// what makes a wait on several objects atomic: the waiter sees and takes
// all of them under one lock, so it never holds part of a set, and two
// waiters on overlapping sets can never deadlock. The lock is held only for
// a few loads and stores, never across a wait or a system call.
//
// A signal hands the objects over: the signalling thread checks each
// waiter's whole set under the lock and, when it can be satisfied, takes
// it for the waiter and then wakes that waiter once, after the lock is let
// go. A waiter is therefore only woken when its wait is over, and returns
// without taking the lock again.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "handles.h"

namespace win32 {

struct ThreadState;

std::mutex &dispatchLock();

// Holds dispatchLock() for a scope; the waiters its signals satisfied are
// woken when it ends, once the lock is free.
class DispatchGuard {
public:
    DispatchGuard();
    ~DispatchGuard();
    DispatchGuard(const DispatchGuard &) = delete;
    DispatchGuard &operator=(const DispatchGuard &) = delete;
};

// Wakes the waiters the calling thread's signals have satisfied so far;
// called before the thread itself waits (see QlHoldWakes).
void wakePending();

// One waiting thread and the set it waits for; it lives on the waiter's
// stack. Everything but `parked` is guarded by dispatchLock().
struct Waiter {
    std::span<class Waitable *const> objects;
    bool waitAll = false;
    ThreadState *thread = nullptr;
    DWORD result = 0;
    // 1 while the wait goes on; set to 0, under the lock, once `result`
    // holds what the waiter took. The waiter sleeps on this word.
    std::atomic<uint32_t> parked{1};
};

class Waitable : public KernelObject {
public:
    Waitable *asWaitable() override { return this; }

    // Both are called with dispatchLock() held, for the thread that waits
    // (which need not be the calling one).
    virtual bool signaledFor(DWORD thread) const = 0;
    // Takes the object (a count, the ownership, an auto-reset); true when
    // the taking reports an abandoned mutex.
    virtual bool acquireFor(ThreadState &thread) = 0;

    void addWaiter(Waiter *waiter) { waiters_.push_back(waiter); }
    void removeWaiter(Waiter *waiter);

protected:
    // Called with dispatchLock() held after the object became signalled:
    // satisfies the waiters, oldest first, whose sets can now be taken.
    void wakeWaiters();

private:
    std::vector<Waiter *> waiters_;
};

// Waits until one (waitAll false) or all of the objects can be taken, takes
// them and returns WAIT_OBJECT_0 + index or WAIT_ABANDONED_0 + index, or
// WAIT_TIMEOUT once `milliseconds` have passed (INFINITE: never).
DWORD waitForObjects(std::span<Waitable *const> objects, bool waitAll, DWORD milliseconds);

}  // namespace win32
