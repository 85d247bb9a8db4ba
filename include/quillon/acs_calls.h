/*
 * The stream-control and event calls that both client libraries offer:
 * opening a stream to a Qserver service, closing or aborting it, receiving
 * its confirmations and events by polling or blocking, and listing the
 * advertised services. qlclient.h (QLCLIENT32) and libqlclient.h (the Unix
 * library) include it and add what each has of its own.
 *
 * Every call returns a ResultCode (result.h). Every buffer passed belongs to
 * the caller; a call never keeps a pointer to it after it returns.
 */
#ifndef QUILLON_ACS_CALLS_H
#define QUILLON_ACS_CALLS_H

#include <quillon/acs.h>
#include <quillon/framing.h>
#include <quillon/invoke.h>
#include <quillon/result.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called by acsEnumServerNames with each advertised ServerID; return 0 to
 * stop. */
typedef int32_t (*ServerNameCallback)(const char *serverName, uint32_t userParam);

/* acsOpenStream's texts are read up to their NUL or their field's size
 * (ServerID, LoginID, Password: 49 bytes; AppName, Version: 21) and cut to
 * the field. The result is 0 (callerAssigned), the open request's invoke
 * identifier (libraryAssigned) or a negative ResultCode. The open's
 * confirmation arrives later as an event. */
ResultCode acsOpenStream(StreamHandle *acsHandle, InvokeIDType invokeIDType, InvokeID invokeID,
                         StreamType streamType, const char *serverID, const char *loginID,
                         const char *passwd, const char *applicationName, Level acsLevel,
                         const char *apiVer, uint32_t sendQueueLength, uint32_t sendSpareBuffers,
                         uint32_t recvQueueLength, uint32_t recvSpareBuffers,
                         const PrivateData *privateData);

/* How a service wants its users to authenticate. */
ResultCode acsQueryAuthInfo(const char *serverID, ACSAuthInfo *authInfo);

ResultCode acsCloseStream(StreamHandle acsHandle, InvokeID invokeID, const PrivateData *privateData);
ResultCode acsAbortStream(StreamHandle acsHandle, const PrivateData *privateData);

/* A handle of 0 means every application stream of the process. */
ResultCode acsFlushEventQueue(StreamHandle acsHandle);

/* One event into eventBuffer: an EventHeader, the identifiers of its class,
 * then the decoded PDU with everything it points to. *eventBufferSize holds
 * the buffer's size on entry and the bytes used (or, after bufferTooSmall,
 * the bytes needed) on return. A null eventBuffer drops one queued message.
 * Poll returns at once; Block waits for ever. */
ResultCode acsGetEventPoll(StreamHandle acsHandle, void *eventBuffer, uint16_t *eventBufferSize,
                           PrivateData *privateData, uint16_t *eventsPending);
ResultCode acsGetEventBlock(StreamHandle acsHandle, void *eventBuffer, uint16_t *eventBufferSize,
                            PrivateData *privateData, uint16_t *eventsPending);

/* Lists the advertised services of a stream type. */
ResultCode acsEnumServerNames(StreamType streamType, ServerNameCallback callback, uint32_t userParam);

#ifdef __cplusplus
}
#endif

#endif
