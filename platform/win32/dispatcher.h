// The core of waiting: objects that can be signalled, and the wait on one or
// several of them.
//
// One process-wide lock guards the state of every waitable object. That is
// what makes a wait on several objects atomic: the waiter sees and takes
// all of them under one lock, so it never holds part of a set, and two
// waiters on overlapping sets can never deadlock.
#pragma once

#include <condition_variable>
#include <mutex>
#include <span>
#include <vector>

#include "handles.h"

namespace win32 {

std::mutex &dispatchLock();

// One waiting thread, parked on its own condition variable.
struct Waiter {
    std::condition_variable wake;
};

class Waitable : public KernelObject {
public:
    // Both are called with dispatchLock() held, on the waiting thread.
    virtual bool signaledFor(DWORD thread) const = 0;
    // Takes the object (a count, the ownership, an auto-reset); true when
    // the taking reports an abandoned mutex.
    virtual bool acquireFor(DWORD thread) = 0;

    void addWaiter(Waiter *waiter) { waiters_.push_back(waiter); }
    void removeWaiter(Waiter *waiter);

protected:
    // Called with dispatchLock() held after the object became signalled.
    void wakeWaiters();

private:
    std::vector<Waiter *> waiters_;
};

// Waits until one (waitAll false) or all of the objects can be taken, takes
// them and returns WAIT_OBJECT_0 + index or WAIT_ABANDONED_0 + index, or
// WAIT_TIMEOUT once `milliseconds` have passed (INFINITE: never).
DWORD waitForObjects(std::span<Waitable *const> objects, bool waitAll, DWORD milliseconds);

}  // namespace win32
