/*
 * libqlclient, the Unix client library: stream control and events, the
 * call-control requests (csta_api.h) and the Qserver administration
 * requests, on a single application thread. In place of the notification
 * calls, acsGetFile gives the descriptor of a stream's connection: watch it
 * with poll (it turns readable when a message can be read) and read the
 * message with acsGetEventPoll.
 *
 * The stream calls are those of acs_calls.h, with these differences: a null
 * pointer argument gives badParameter; the queue arguments of acsOpenStream
 * are accepted and ignored; a password of more than 40 characters is
 * refused (badParameter) when the service asks for the enciphered password;
 * acsQueryAuthInfo answers authType 2 (login and password) once the name is
 * found among the advertised services; a null eventBuffer waits for the next
 * message and drops it; *eventsPending is 1 when more can be read from the
 * stream's descriptor at once; a lost connection arrives as
 * ACSUniversalFailureEvent (class 1, type 7, error 0) and ends the stream.
 */
#ifndef QUILLON_LIBQLCLIENT_H
#define QUILLON_LIBQLCLIENT_H

#include <quillon/acs_calls.h>
#include <quillon/csta_api.h>
#include <quillon/drvr.h>
#include <quillon/qoam.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The descriptor of an open stream's connection, or badHandle. */
int acsGetFile(StreamHandle acsHandle);

/* A qoam record (qoam.h) sent as the qoam PDU messageType (class 10), and a
 * switch driver's own octets (class 7, type 1), on an administration
 * stream. */
ResultCode qOamRequest(StreamHandle acsHandle, InvokeID invokeID, uint16_t messageType, const void *body);
ResultCode qsrvDriverRequest(StreamHandle acsHandle, InvokeID invokeID, const void *data, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
