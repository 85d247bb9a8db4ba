// Threads, thread and process identities, Sleep and GetTickCount.
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

#include <win32/sync.h>

#include "dispatcher.h"
#include "message_queue.h"
#include "thread_state.h"

namespace win32 {
namespace {

// Identities are handed out in order and never reused, so an identity kept
// by a mutex or a window never names a later thread.
DWORD newThreadId()
{
    static std::atomic<DWORD> next{0x100};
    return next.fetch_add(4, std::memory_order_relaxed);
}

// The identity and the pointer are trivially destructible, so they stay
// usable while the thread (or, for the main thread, the process) winds
// down: library destructors still wait on handles after the thread's own
// thread_local objects are gone.
thread_local DWORD identity = 0;
thread_local ThreadState *state = nullptr;

// A thread's state is ended by a thread-specific key's destructor, which
// runs after every thread_local destructor of the thread, so those can
// still call in. (The main thread's state lives until the process ends.)
void reap(void *value)
{
    auto *ending = static_cast<ThreadState *>(value);
    endThread(*ending);
    state = nullptr;  // before its handle memos go
    delete ending;
}

pthread_key_t reaperKey()
{
    static const pthread_key_t key = [] {
        pthread_key_t created;
        pthread_key_create(&created, reap);
        return created;
    }();
    return key;
}

// The object behind a thread's handle: signalled once the thread has ended.
class ThreadObject : public Waitable {
public:
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter)
        : id_(newThreadId()), start_(start), parameter_(parameter)
    {
    }

    bool signaledFor(DWORD) const override { return finished_; }
    bool acquireFor(ThreadState &) override { return false; }

    DWORD id() const { return id_; }

    // Called with dispatchLock() held.
    DWORD exitCode() const { return finished_ ? exitCode_ : STILL_ACTIVE; }

    void run()
    {
        identity = id_;
        DWORD code = start_(parameter_);
        // The thread's windows, queue and mutexes go before anyone who waits
        // for its end is woken.
        endThread(currentThread());
        DispatchGuard guard;
        exitCode_ = code;
        finished_ = true;
        wakeWaiters();
    }

private:
    const DWORD id_;
    const LPTHREAD_START_ROUTINE start_;
    const LPVOID parameter_;
    DWORD exitCode_ = 0;
    bool finished_ = false;
};

void *threadMain(void *arg)
{
    // Takes over the creator's reference: the object lives while the thread runs.
    auto *passed = static_cast<std::shared_ptr<ThreadObject> *>(arg);
    std::shared_ptr<ThreadObject> self = std::move(*passed);
    delete passed;
    self->run();
    return nullptr;
}

bool startPosixThread(std::shared_ptr<ThreadObject> thread, SIZE_T stackSize)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0) {
        const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
        const SIZE_T minimum = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
        SIZE_T size = stackSize < minimum ? minimum : stackSize;
        pthread_attr_setstacksize(&attributes, (size + page - 1) / page * page);
    }
    auto *arg = new std::shared_ptr<ThreadObject>(std::move(thread));
    pthread_t posixThread;
    int rc = pthread_create(&posixThread, &attributes, threadMain, arg);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        delete arg;
    }
    return rc == 0;
}

}  // namespace

ThreadState &currentThread()
{
    if (state == nullptr) {
        state = new ThreadState;
        state->id = currentThreadId();
        pthread_setspecific(reaperKey(), state);
    }
    return *state;
}

ThreadState *currentThreadIfAny()
{
    return state;
}

DWORD currentThreadId()
{
    if (identity == 0) {
        identity = newThreadId();
    }
    return identity;
}

void endThread(ThreadState &thread)
{
    if (thread.ended) {
        return;
    }
    thread.ended = true;
    retireQueue(thread.queue);
    abandonMutexes(thread.ownedMutexes);
}

}  // namespace win32

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD flags, LPDWORD threadId)
{
    // A suspended start has no use here; refusing it beats running early.
    if (start == nullptr || (flags & CREATE_SUSPENDED) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<win32::ThreadObject>(start, parameter);
    const DWORD id = thread->id();
    HANDLE handle = win32::insertHandle(thread);
    if (!win32::startPosixThread(std::move(thread), stackSize)) {
        win32::removeHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId != nullptr) {
        *threadId = id;
    }
    return handle;
}

BOOL WINAPI GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    auto thread = win32::lookupAs<win32::ThreadObject>(handle);
    if (!thread || exitCode == nullptr) {
        SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    win32::DispatchGuard guard;
    *exitCode = thread->exitCode();
    return TRUE;
}

DWORD WINAPI GetCurrentThreadId(void)
{
    return win32::currentThreadId();
}

void WINAPI Sleep(DWORD milliseconds)
{
    win32::wakePending();
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;) {
            pause();
        }
    }
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

DWORD WINAPI GetTickCount(void)
{
    // Milliseconds since boot (and whatever a test added), wrapping every
    // 49.7 days as callers expect.
    auto since = win32::Clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // extern "C"
