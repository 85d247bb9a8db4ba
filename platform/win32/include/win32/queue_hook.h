/* A watcher of descriptors that runs inside one thread's message waits.
 *
 * The Winsock stand-in uses it for asynchronous selection: a socket's
 * readiness is then seen by the thread that owns the notified window while
 * that thread waits for its messages, and the notification is posted there
 * and then, instead of by a thread of its own that would have to wake the
 * window's thread for every notification. */
#ifndef QL_WIN32_QUEUE_HOOK_H
#define QL_WIN32_QUEUE_HOOK_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QlQueueHook QlQueueHook;
struct QlQueueHook {
    /* On the queue's thread, no lock held: waits up to `milliseconds` (0:
     * only looks, INFINITE: no limit) until something it watches is ready
     * or `wakeFd` (an eventfd the queue writes when work arrives) can be
     * read, without reading it. Nonzero when `wakeFd` was readable. */
    int (*wait)(QlQueueHook *hook, int wakeFd, DWORD milliseconds);
    /* On the queue's thread, no lock held, after a wait: handles what the
     * wait found; may post to any queue, this one included. */
    void (*dispatch)(QlQueueHook *hook);
    /* On the queue's thread when it ends: the hook is not called again. */
    void (*detach)(QlQueueHook *hook);
};

/* Has the thread that owns `window` run `hook` inside its waits for
 * messages (GetMessage, PeekMessage, QlWaitMessage, a SendMessage to
 * another thread). A thread takes one hook; FALSE when it has another, or
 * the window is gone, or the thread has ended. */
BOOL WINAPI QlAttachQueueHook(HWND window, QlQueueHook *hook);

#ifdef __cplusplus
}
#endif

#endif
