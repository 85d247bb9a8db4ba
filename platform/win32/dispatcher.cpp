// Waiting on kernel objects: WaitForSingleObject and WaitForMultipleObjects.
#include "dispatcher.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include <win32/sync.h>

#include "thread_state.h"

namespace win32 {

std::mutex &dispatchLock()
{
    // Never destroyed: threads may still wait while the process exits.
    static auto *lock = new std::mutex;
    return *lock;
}

namespace {

constexpr DWORD kNone = WAIT_FAILED;

// The words of the waiters that signals under the current guard have
// satisfied; they are woken once the lock is let go. Guards do not nest, so
// one list per thread is enough.
struct PendingWakes {
    static constexpr size_t kRoom = 32;
    std::atomic<uint32_t> *words[kRoom];
    size_t count = 0;
    unsigned held = 0;  // depth of QlHoldWakes
};
thread_local PendingWakes pendingWakes;

void futexWake(std::atomic<uint32_t> *word)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t *>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr,
            0);
}

// Sleeps while *word is 1, until `deadline` (CLOCK_MONOTONIC) when given.
// False once the deadline has passed; a spurious return is true.
bool futexWait(std::atomic<uint32_t> &word, const timespec *deadline)
{
    long rc = syscall(SYS_futex, reinterpret_cast<uint32_t *>(&word), FUTEX_WAIT_BITSET_PRIVATE, 1,
                      deadline, nullptr, FUTEX_BITSET_MATCH_ANY);
    return rc == 0 || errno != ETIMEDOUT;
}

// The index whose object is taken (any), 0 when all are (all), or kNone.
DWORD readyIndex(std::span<Waitable *const> objects, bool waitAll, DWORD self)
{
    for (DWORD i = 0; i < objects.size(); ++i) {
        bool signaled = objects[i]->signaledFor(self);
        if (!waitAll && signaled) {
            return i;
        }
        if (waitAll && !signaled) {
            return kNone;
        }
    }
    return waitAll ? 0 : kNone;
}

DWORD take(std::span<Waitable *const> objects, bool waitAll, DWORD index, ThreadState &thread)
{
    if (!waitAll) {
        return (objects[index]->acquireFor(thread) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + index;
    }
    DWORD result = WAIT_OBJECT_0;
    for (DWORD i = 0; i < objects.size(); ++i) {
        if (objects[i]->acquireFor(thread) && result == WAIT_OBJECT_0) {
            result = WAIT_ABANDONED_0 + i;
        }
    }
    return result;
}

void unregister(Waiter &waiter)
{
    for (Waitable *object : waiter.objects) {
        object->removeWaiter(&waiter);
    }
}

}  // namespace

DispatchGuard::DispatchGuard()
{
    dispatchLock().lock();
}

DispatchGuard::~DispatchGuard()
{
    dispatchLock().unlock();
    if (pendingWakes.held == 0) {
        wakePending();
    }
}

void wakePending()
{
    PendingWakes &pending = pendingWakes;
    for (size_t i = 0; i < pending.count; ++i) {
        futexWake(pending.words[i]);
    }
    pending.count = 0;
}

void Waitable::removeWaiter(Waiter *waiter)
{
    // Order is kept: the oldest waiter is served first.
    auto it = std::find(waiters_.begin(), waiters_.end(), waiter);
    if (it != waiters_.end()) {
        waiters_.erase(it);
    }
}

void Waitable::wakeWaiters()
{
    for (size_t i = 0; i < waiters_.size();) {
        Waiter *waiter = waiters_[i];
        DWORD index = readyIndex(waiter->objects, waiter->waitAll, waiter->thread->id);
        if (index == kNone) {
            ++i;
            continue;
        }
        waiter->result = take(waiter->objects, waiter->waitAll, index, *waiter->thread);
        // Taken off every list it is on (all of them after this one), so the
        // next waiter now stands at i.
        unregister(*waiter);
        waiter->parked.store(0, std::memory_order_release);
        PendingWakes &pending = pendingWakes;
        if (pending.count < PendingWakes::kRoom) {
            pending.words[pending.count++] = &waiter->parked;
        } else {
            // Rare: so many at once. A wake under the lock is still correct.
            futexWake(&waiter->parked);
        }
    }
}

DWORD waitForObjects(std::span<Waitable *const> objects, bool waitAll, DWORD milliseconds)
{
    ThreadState &self = currentThread();
    timespec deadline{};
    if (milliseconds != INFINITE) {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
    }
    Waiter waiter;
    {
        DispatchGuard guard;
        DWORD index = readyIndex(objects, waitAll, self.id);
        if (index != kNone) {
            return take(objects, waitAll, index, self);
        }
        if (milliseconds == 0) {
            return WAIT_TIMEOUT;
        }
        waiter.objects = objects;
        waiter.waitAll = waitAll;
        waiter.thread = &self;
        for (Waitable *object : objects) {
            object->addWaiter(&waiter);
        }
    }
    wakePending();
    const timespec *until = milliseconds == INFINITE ? nullptr : &deadline;
    while (waiter.parked.load(std::memory_order_acquire) != 0) {
        if (!futexWait(waiter.parked, until)) {
            DispatchGuard guard;
            // A signal may have satisfied the wait just as the time ran out.
            if (waiter.parked.load(std::memory_order_relaxed) != 0) {
                unregister(waiter);
                return WAIT_TIMEOUT;
            }
        }
    }
    return waiter.result;
}

namespace {

// The references that keep every object of a wait alive, even if another
// thread closes its handle meanwhile: as many as the wait has objects, since
// making and dropping one for every object a wait could have cost more than
// the rest of a short wait.
class HeldObjects {
public:
    HeldObjects() {}
    ~HeldObjects()
    {
        for (DWORD i = 0; i < count_; ++i) {
            held_[i].~shared_ptr();
        }
    }
    HeldObjects(const HeldObjects &) = delete;
    HeldObjects &operator=(const HeldObjects &) = delete;

    // False when the handle names no waitable object.
    bool add(HANDLE handle)
    {
        std::shared_ptr<Waitable> object = lookupAs<Waitable>(handle);
        if (!object) {
            return false;
        }
        raw_[count_] = object.get();
        new (&held_[count_]) std::shared_ptr<Waitable>(std::move(object));
        ++count_;
        return true;
    }
    std::span<Waitable *const> set() const { return {raw_, count_}; }

private:
    DWORD count_ = 0;
    Waitable *raw_[MAXIMUM_WAIT_OBJECTS];
    union {
        std::shared_ptr<Waitable> held_[MAXIMUM_WAIT_OBJECTS];
    };
};

bool hasDuplicates(std::span<Waitable *const> objects)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        for (size_t j = i + 1; j < objects.size(); ++j) {
            if (objects[i] == objects[j]) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace
}  // namespace win32

extern "C" {

void WINAPI QlHoldWakes(void)
{
    ++win32::pendingWakes.held;
}

void WINAPI QlReleaseWakes(void)
{
    if (win32::pendingWakes.held > 0 && --win32::pendingWakes.held == 0) {
        win32::wakePending();
    }
}

DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE *objects, BOOL waitAll,
                                    DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || objects == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    win32::HeldObjects held;
    for (DWORD i = 0; i < count; ++i) {
        if (!held.add(objects[i])) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    std::span<win32::Waitable *const> set = held.set();
    // Taking the same object twice in one atomic step has no meaning.
    if (waitAll && win32::hasDuplicates(set)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return win32::waitForObjects(set, waitAll != FALSE, milliseconds);
}

}  // extern "C"
