/* Kernel objects behind HANDLEs, waiting, threads and the small process
 * services of the Win32 stand-in. */
#ifndef QL_WIN32_SYNC_H
#define QL_WIN32_SYNC_H

#include <pthread.h>
#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Last error, kept per thread. */
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);

/* Drops this handle; the object lives on while any other user holds it. */
BOOL WINAPI CloseHandle(HANDLE object);

/* Critical sections: recursive locks owned by a thread, not handles. */
typedef struct _CRITICAL_SECTION {
    pthread_mutex_t lock;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);

/* Mutexes, semaphores and events. Names are accepted for the interface's
 * sake; objects are never shared by name. */
HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL WINAPI ReleaseMutex(HANDLE mutex);
HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount,
                               LONG maximumCount, LPCSTR name);
BOOL WINAPI ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset,
                           BOOL initialState, LPCSTR name);
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);
#define CreateMutex CreateMutexA
#define CreateSemaphore CreateSemaphoreA
#define CreateEvent CreateEventA

/* Waiting on one object or on up to MAXIMUM_WAIT_OBJECTS of them. */
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE *objects, BOOL waitAll,
                                    DWORD milliseconds);

/* Stand-in extension: between QlHoldWakes and QlReleaseWakes (they nest)
 * the threads that the calling thread's signals release are woken only at
 * the end, so that a thread that releases a waiter while it still holds a
 * lock the waiter takes next does not wake it only to block it again. A
 * wait of the calling thread wakes what was held first. */
void WINAPI QlHoldWakes(void);
void WINAPI QlReleaseWakes(void);

/* Threads. The handle becomes signalled when the thread's routine returns;
 * by then the thread's windows are gone and the mutexes it still owned are
 * abandoned. There is deliberately no TerminateThread: a thread killed
 * while it holds a lock leaves that lock held for ever. A thread is asked
 * to end (WM_QUIT to its window, an event) and its handle is waited for.
 * CREATE_SUSPENDED is refused (ERROR_INVALID_PARAMETER). */
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                           LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                           LPDWORD threadId);
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD WINAPI GetCurrentThreadId(void);
DWORD WINAPI GetCurrentProcessId(void);

void WINAPI Sleep(DWORD milliseconds);
DWORD WINAPI GetTickCount(void);

/* Interlocked operations on 32-bit values, full barriers; they return the
 * new value (Increment, Decrement) or the previous one (the others). */
static inline LONG InterlockedIncrement(LONG volatile *target)
{
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
static inline LONG InterlockedDecrement(LONG volatile *target)
{
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
static inline LONG InterlockedExchange(LONG volatile *target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
static inline LONG InterlockedExchangeAdd(LONG volatile *target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
static inline LONG InterlockedCompareExchange(LONG volatile *target, LONG exchange,
                                              LONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, 0, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}

#ifdef __cplusplus
}
#endif

#endif
