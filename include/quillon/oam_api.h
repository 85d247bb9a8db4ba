/*
 * The administration requests of the client library, sent on an
 * administration stream (oamStream):
 *   qOamRequest        a qoam record the caller built, as the qoam PDU
 *                      numbered messageType (class 10);
 *   cOamRequest        the same for the csrv module (class 25);
 *   qsrvDriverRequest  a switch driver's own octets (class 7, type 1).
 *
 * The records are those of qoam.h and csrv.h. The call encodes the record
 * while it runs and keeps no pointer to it. A record that cannot be encoded
 * as the PDU it names (a null or unreadable body, a PDU number outside the
 * module, a text without its NUL inside its field, a null pointer where a
 * count says there is data, a list longer than its bound) makes the call
 * return streamError with nothing sent.
 *
 * Each returns 0 (callerAssigned), the invoke identifier the request went out
 * with (libraryAssigned), or a negative ResultCode. Nothing is sent with
 * private data. The answers arrive as events: class 12, 27 and 9.
 */
#ifndef QUILLON_OAM_API_H
#define QUILLON_OAM_API_H

#include <quillon/framing.h>
#include <quillon/result.h>

#ifdef __cplusplus
extern "C" {
#endif

ResultCode qOamRequest(StreamHandle acsHandle, InvokeID invokeID, uint16_t messageType,
                       const void *body);
ResultCode cOamRequest(StreamHandle acsHandle, InvokeID invokeID, uint16_t messageType,
                       const void *body);

/* badParameter when the `length` octets at `data` cannot be read; a length
 * of 0 sends an empty message whatever `data` is. */
ResultCode qsrvDriverRequest(StreamHandle acsHandle, InvokeID invokeID, const void *data,
                             uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
