// Ending a stream politely (close, confirmed later by an event) or at once
// (abort); dropping queued messages; listing the advertised services.
#include "client/api/acs_stream.h"
#include "client/api/dllmain.h"
#include "client/api/request_send.h"
#include "client/api/server_names.h"
#include "client/asn1/modules.h"
#include "client/session/sc_names.h"
#include "client/trace/trace.h"

namespace {

using ql::asn1::acs_asn_tbl;

}  // namespace

extern "C" ResultCode acsCloseStream(StreamHandle acsHandle, InvokeID invokeID, const PrivateData* privateData) {
    AcsStream* s = acsFindStream(acsHandle, false);
    if (!s) return badHandle;
    const ACSCloseStream close{};
    const ResultCode rc = sendRequest(s->session, acsRequest, ACSCloseStream_PDU, invokeID, &close, privateData, acs_asn_tbl);
    // Marked as closing only once the request has been accepted, so a failed send leaves the
    // marker as it was. The stream's memory is not freed here, unlike in acsAbortStream.
    if (rc >= 0) s->marker.store(ACS_MARKER_CLOSING);
    return rc;
}

// Sends the abort, then closes the session and frees the stream without waiting for an event. The
// handle's AcsStream must not be used afterwards.
extern "C" ResultCode acsAbortStream(StreamHandle acsHandle, const PrivateData* privateData) {
    AcsStream* s = acsFindStream(acsHandle, true);
    if (!s) return badHandle;
    MessageHeader h{};
    h.messageClass = acsRequest;
    h.messageType = ACSAbortStream_PDU;
    const ACSAbortStream abort{};
    const ResultCode rc = scAbort(s->session, &h, &abort, privateData, acs_asn_tbl);
    // Has to come before freeStreamMemory, as it is given the stream itself.
    traceCloseNotify(s);
    if (rc == badHandle) return badHandle;  // another process's stream: nothing is touched
    // Reached even if the abort failed for a reason other than badHandle, so local resources are
    // still released.
    const ResultCode closed = scClose(s->session);
    freeStreamMemory(s);
    // The result is that of the close, not of the abort; positive values become 0 and negative
    // ones pass through.
    return closed > 0 ? 0 : closed;
}

extern "C" ResultCode acsFlushEventQueue(StreamHandle acsHandle) {
    AcsStream* s = nullptr;
    // A zero handle skips the lookup and passes a null session to scFlush; a non-zero one must
    // name a known stream.
    if (acsHandle && !(s = acsFindStream(acsHandle, false))) return badHandle;
    return scFlush(s ? s->session : nullptr);
}

extern "C" ResultCode acsEnumServerNames(StreamType streamType, ServerNameCallback callback, uint32_t userParam) {
    if (!isCode(callback) ||
        (streamType != cstaStream && streamType != oamStream))
        return badParameter;
    const HCURSOR previous = SetCursor(libraryWaitCursor());
    // Lives on this stack frame and travels as an integer, so servEnumCB may use it only until
    // this function returns.
    NameEnumeration e{callback, userParam};
    const ResultCode rc = scEnumServerNames(streamType, servEnumCB, reinterpret_cast<uintptr_t>(&e));
    SetCursor(previous);
    return rc;
}
