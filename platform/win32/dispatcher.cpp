// Waiting on kernel objects: WaitForSingleObject and WaitForMultipleObjects.
#include "dispatcher.h"

#include <algorithm>
#include <array>
#include <chrono>

#include <win32/sync.h>

#include "thread_state.h"

namespace win32 {

std::mutex &dispatchLock()
{
    // Never destroyed: threads may still wait while the process exits.
    static auto *lock = new std::mutex;
    return *lock;
}

void Waitable::removeWaiter(Waiter *waiter)
{
    auto it = std::find(waiters_.begin(), waiters_.end(), waiter);
    if (it != waiters_.end()) {
        *it = waiters_.back();
        waiters_.pop_back();
    }
}

void Waitable::wakeWaiters()
{
    // Every waiter rechecks its whole set; the first to find what it needs
    // takes it under the lock, the others go back to sleep.
    for (Waiter *waiter : waiters_) {
        waiter->wake.notify_one();
    }
}

namespace {

constexpr DWORD kNone = WAIT_FAILED;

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

DWORD take(std::span<Waitable *const> objects, bool waitAll, DWORD index, DWORD self)
{
    if (!waitAll) {
        return (objects[index]->acquireFor(self) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + index;
    }
    DWORD result = WAIT_OBJECT_0;
    for (DWORD i = 0; i < objects.size(); ++i) {
        if (objects[i]->acquireFor(self) && result == WAIT_OBJECT_0) {
            result = WAIT_ABANDONED_0 + i;
        }
    }
    return result;
}

class Registration {
public:
    Registration(std::span<Waitable *const> objects, Waiter &waiter)
        : objects_(objects), waiter_(waiter)
    {
        for (Waitable *object : objects_) {
            object->addWaiter(&waiter_);
        }
    }
    ~Registration()
    {
        for (Waitable *object : objects_) {
            object->removeWaiter(&waiter_);
        }
    }
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

private:
    std::span<Waitable *const> objects_;
    Waiter &waiter_;
};

}  // namespace

DWORD waitForObjects(std::span<Waitable *const> objects, bool waitAll, DWORD milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const DWORD self = currentThreadId();
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);

    std::unique_lock<std::mutex> lock(dispatchLock());
    DWORD index = readyIndex(objects, waitAll, self);
    if (index == kNone && milliseconds != 0) {
        Waiter waiter;
        Registration registration(objects, waiter);
        while (index == kNone) {
            if (milliseconds == INFINITE) {
                waiter.wake.wait(lock);
            } else if (waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout) {
                index = readyIndex(objects, waitAll, self);
                break;
            }
            index = readyIndex(objects, waitAll, self);
        }
    }
    return index == kNone ? WAIT_TIMEOUT : take(objects, waitAll, index, self);
}

namespace {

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
    // The references keep every object alive for the wait, even if another
    // thread closes its handle meanwhile.
    std::array<std::shared_ptr<win32::Waitable>, MAXIMUM_WAIT_OBJECTS> held;
    std::array<win32::Waitable *, MAXIMUM_WAIT_OBJECTS> raw{};
    for (DWORD i = 0; i < count; ++i) {
        held[i] = win32::lookupAs<win32::Waitable>(objects[i]);
        if (!held[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        raw[i] = held[i].get();
    }
    std::span<win32::Waitable *const> set(raw.data(), count);
    // Taking the same object twice in one atomic step has no meaning.
    if (waitAll && win32::hasDuplicates(set)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return win32::waitForObjects(set, waitAll != FALSE, milliseconds);
}

}  // extern "C"
