/*
 * The stream-control and event calls of the client library: opening a
 * stream to a Qserver service, closing or aborting it, and receiving its
 * confirmations and events by polling or blocking, announced by a posted
 * window message or a callback.
 *
 * Every call returns a ResultCode (result.h). Every buffer passed belongs to
 * the caller; a call never keeps a pointer to it after it returns.
 */
#ifndef QUILLON_QLCLIENT_H
#define QUILLON_QLCLIENT_H

#include <quillon/acs_calls.h>

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called on the library's socket-window thread when a message arrives. */
typedef void (*EsrRoutine)(uint32_t esrParam);

/* Announcement of arriving messages: a posted window message (first
 * parameter the handle, second class << 16 | type) or a callback. Without
 * notifyAll only a message that arrives on an empty queue is announced. */
ResultCode acsEventNotify(StreamHandle acsHandle, HWND hwnd, uint32_t msg, BOOL notifyAll);
ResultCode acsSetESR(StreamHandle acsHandle, EsrRoutine esr, uint32_t esrParam, BOOL notifyAll);

#ifdef __cplusplus
}
#endif

#endif
