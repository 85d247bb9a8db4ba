// Mutexes, semaphores, events and critical sections.
#include <algorithm>
#include <cstdint>

#include <win32/sync.h>

#include "dispatcher.h"
#include "thread_state.h"

namespace win32 {

// Owned by one thread, taken again by it recursively, released only by it.
// A mutex whose owner ends is abandoned: the next taker gets it together
// with WAIT_ABANDONED.
class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
public:
    // Zero means no owner, which no thread can be mistaken for, as identities start at 0x100. The
    // current owner also counts as signalled, so a second wait by the same thread goes through
    // instead of blocking on itself.
    bool signaledFor(DWORD thread) const override { return owner_ == 0 || owner_ == thread; }

    // Does not check that the mutex is free: the caller must have seen signaledFor() return true
    // for this thread. The result is true only for the first taker after an abandonment.
    bool acquireFor(ThreadState &thread) override
    {
        // A recursive take only raises the depth. It adds no second entry to ownedMutexes, because
        // release() removes just one, at depth zero.
        if (owner_ == thread.id) {
            ++depth_;
            return false;
        }
        owner_ = thread.id;
        depth_ = 1;
        // The list holds a strong reference, so an owned mutex outlives its last handle and can
        // still be abandoned when the thread ends.
        thread.ownedMutexes.push_back(shared_from_this());
        bool abandoned = abandoned_;
        abandoned_ = false;
        return abandoned;
    }

    // Called with dispatchLock() held.
    bool release(DWORD thread)
    {
        // Also refuses a mutex nobody owns, since owner_ is then 0 and no thread has that
        // identity.
        if (owner_ != thread) {
            return false;
        }
        // After three takes the depth is 3; the first two releases leave 2 and 1 and keep the
        // owner, and the third reaches 0 and frees the mutex.
        if (--depth_ == 0) {
            owner_ = 0;
            // ReleaseMutex passes the calling thread's identity, so past the owner check the
            // current thread's list is the one with the entry. The caller's own shared_ptr keeps
            // this object alive when the entry goes.
            forget(currentThread().ownedMutexes);
            wakeWaiters();
        }
        return true;
    }

    // Needs dispatchLock() held, and drops every recursive level at once. It leaves the owner's
    // list alone, because abandonMutexes() has already emptied it and is walking the old contents.
    void abandon()
    {
        owner_ = 0;
        depth_ = 0;
        abandoned_ = true;
        wakeWaiters();
    }

private:
    void forget(std::vector<std::shared_ptr<MutexObject>> &owned)
    {
        auto it = std::find_if(owned.begin(), owned.end(),
                               [this](const auto &m) { return m.get() == this; });
        if (it != owned.end()) {
            owned.erase(it);
        }
    }

    DWORD owner_ = 0;
    uint32_t depth_ = 0;
    bool abandoned_ = false;
};

void abandonMutexes(std::vector<std::shared_ptr<MutexObject>> &owned)
{
    std::vector<std::shared_ptr<MutexObject>> dropped;
    {
        DispatchGuard guard;
        dropped.swap(owned);
        for (const auto &mutex : dropped) {
            mutex->abandon();
        }
    }
    // `dropped` may hold the last references; they go outside the lock.
}

namespace {

class SemaphoreObject : public Waitable {
public:
    SemaphoreObject(LONG initial, LONG maximum) : count_(initial), maximum_(maximum) {}

    bool signaledFor(DWORD) const override { return count_ > 0; }
    bool acquireFor(ThreadState &) override
    {
        // Relies on signaledFor() having been true under the same lock; without that the count
        // would fall below zero.
        --count_;
        return false;
    }

    // Called with dispatchLock() held. Above the maximum nothing changes.
    bool release(LONG count, LONG *previous)
    {
        // Added in 64 bits because the sum can pass the range of LONG: 1 + 2147483647 would wrap
        // to a negative number and slip under the maximum. With a count of 2 and a maximum of 5,
        // releasing 4 is refused, while releasing 3 reports 2 and leaves 5.
        if (static_cast<int64_t>(count_) + count > maximum_) {
            return false;
        }
        if (previous != nullptr) {
            *previous = count_;
        }
        count_ += count;
        wakeWaiters();
        return true;
    }

private:
    LONG count_;
    const LONG maximum_;
};

class EventObject : public Waitable {
public:
    EventObject(bool manualReset, bool signaled) : manual_(manualReset), signaled_(signaled) {}

    bool signaledFor(DWORD) const override { return signaled_; }
    bool acquireFor(ThreadState &) override
    {
        // An auto-reset event is used up by the wait it satisfies, so one SetEvent lets one wait
        // through. A manual-reset event stays signalled until ResetEvent.
        if (!manual_) {
            signaled_ = false;
        }
        return false;
    }

    // Called with dispatchLock() held.
    void set(bool signaled)
    {
        signaled_ = signaled;
        if (signaled) {
            wakeWaiters();
        }
    }

private:
    const bool manual_;
    bool signaled_;
};

}  // namespace
}  // namespace win32


extern "C" {

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR)
{
    auto mutex = std::make_shared<win32::MutexObject>();
    // Taken before the handle exists, so no other thread can get the mutex first. A new mutex has
    // no owner and is not abandoned, so the result carries nothing.
    if (initialOwner) {
        win32::DispatchGuard guard;
        mutex->acquireFor(win32::currentThread());
    }
    return win32::insertHandle(std::move(mutex));
}

BOOL WINAPI ReleaseMutex(HANDLE handle)
{
    auto mutex = win32::lookupAs<win32::MutexObject>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Declared after `mutex`, so the lock is let go before this reference, which may be the last
    // one.
    win32::DispatchGuard guard;
    if (!mutex->release(win32::currentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return win32::insertHandle(std::make_shared<win32::SemaphoreObject>(initialCount, maximumCount));
}

BOOL WINAPI ReleaseSemaphore(HANDLE handle, LONG releaseCount, LPLONG previousCount)
{
    auto semaphore = win32::lookupAs<win32::SemaphoreObject>(handle);
    if (!semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (releaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    win32::DispatchGuard guard;
    if (!semaphore->release(releaseCount, previousCount)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    return win32::insertHandle(std::make_shared<win32::EventObject>(manualReset != FALSE,
                                                               initialState != FALSE));
}

static BOOL setEventState(HANDLE handle, bool signaled)
{
    auto event = win32::lookupAs<win32::EventObject>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    win32::DispatchGuard guard;
    event->set(signaled);
    return TRUE;
}

BOOL WINAPI SetEvent(HANDLE event)
{
    return setEventState(event, true);
}

BOOL WINAPI ResetEvent(HANDLE event)
{
    return setEventState(event, false);
}

// Critical sections are recursive pthread mutexes; the recursive kind also
// refuses an unlock by a thread that does not hold it.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->lock, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_destroy(&section->lock);
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_lock(&section->lock);
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    // Also succeeds when the caller already holds the section, because the mutex is recursive;
    // each success needs its own LeaveCriticalSection.
    return pthread_mutex_trylock(&section->lock) == 0 ? TRUE : FALSE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_unlock(&section->lock);
}

}  // extern "C"
