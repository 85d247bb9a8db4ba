// Event delivery, close, abort, flush and the listing of services. A stream
// ends when its close confirmation or its lost connection is delivered, or
// when it is aborted: its session is closed, traced and its handle freed.
#include "client/api/event_fill.h"
#include "client/api/request_send.h"
#include "client/api/server_names.h"
#include "client/asn1/modules.h"
#include "client/session/sc_names.h"
#include "client/trace/trace.h"
#include "unix/acs_stream.h"

#include <quillon/libqlclient.h>

#include <cstring>

namespace {

using ql::asn1::acs_unix_asn_tbl;

constexpr uint16_t kLossEventSize = 12;  // EventHeader and the error code

void tearDown(AcsStream* s) {
    scClose(s->session);
    traceCloseNotify(s);
    freeStream(s);
}

// The lost connection as ACSUniversalFailureEvent (class 1, type 7, error
// 0). A buffer that cannot hold it learns the size it needs, and the loss
// stays for the next call.
ResultCode deliverLoss(AcsStream* s, uint8_t* event, uint16_t* size, PrivateData* pd, uint16_t* pending) {
    if (*size < kLossEventSize) {
        *size = kLossEventSize;
        return bufferTooSmall;
    }
    const uint16_t cls = acsEvent, type = ACSUniversalFailureEvent_PDU;
    const uint32_t error = ACSERR_STREAM_FAILED;
    std::memcpy(event, &s->handle, 4);
    std::memcpy(event + 4, &cls, 2);
    std::memcpy(event + 6, &type, 2);
    std::memcpy(event + 8, &error, 4);
    *size = kLossEventSize;
    MessageHeader h{};
    h.messageClass = cls;
    h.messageType = type;
    tracePDU(s->handle, QL_TRACE_RECEIVED, h, event + 8, acs_unix_asn_tbl, nullptr, nullptr);
    tearDown(s);
    if (pending) *pending = 0;
    if (pd) pd->length = 0;
    return 0;
}

// Without an EventBuffer the next message is waited for as usual and
// released unread; a lost connection is never dropped so.
ResultCode dropOne(AcsStream* s, uint16_t* pending, DWORD timeout) {
    AcsStream* owner = nullptr;
    MessageHeader header;
    const uint8_t* pdu;
    const ResultCode rc = scReceive(s ? s->session : nullptr, &owner, &header, &pdu, nullptr, timeout);
    if (rc != 0) {
        if (pending) *pending = 0;
        return rc;
    }
    return scReleaseMsg(owner->session, pending);
}

ResultCode acsGetEvent(StreamHandle handle, void* eventBuffer, uint16_t* size, PrivateData* pd,
                       uint16_t* pending, DWORD timeout) {
    AcsStream* s = nullptr;
    if (handle && !(s = findStream(handle, true))) return badHandle;
    if (!eventBuffer) return dropOne(s, pending, timeout);
    if (!size) return badParameter;

    AcsStream* owner = nullptr;
    MessageHeader h;
    const uint8_t* pdu = nullptr;
    ResultCode rc = scReceive(s ? s->session : nullptr, &owner, &h, &pdu, pd, timeout);
    auto* event = static_cast<uint8_t*>(eventBuffer);
    if (rc == streamFailed && owner) return deliverLoss(owner, event, size, pd, pending);
    if (rc == noMessage && pending) *pending = 0;
    if (rc != 0) return rc;

    bool ended = false;
    rc = deliverEvent(ql::asn1::Library::unixClient, owner->handle, owner->session, h, pdu, event, size, pd, pending, &ended);
    if (ended) tearDown(owner);
    return rc;
}

}  // namespace

extern "C" ResultCode acsGetEventPoll(StreamHandle acsHandle, void* eventBuffer, uint16_t* eventBufferSize,
                                      PrivateData* privateData, uint16_t* eventsPending) {
    return acsGetEvent(acsHandle, eventBuffer, eventBufferSize, privateData, eventsPending, 0);
}

extern "C" ResultCode acsGetEventBlock(StreamHandle acsHandle, void* eventBuffer, uint16_t* eventBufferSize,
                                       PrivateData* privateData, uint16_t* eventsPending) {
    return acsGetEvent(acsHandle, eventBuffer, eventBufferSize, privateData, eventsPending, INFINITE);
}

extern "C" ResultCode acsCloseStream(StreamHandle acsHandle, InvokeID invokeID, const PrivateData* privateData) {
    AcsStream* s = findStream(acsHandle, false);
    if (!s) return badHandle;
    const ACSCloseStream close{};
    const ResultCode rc =
        sendRequest(s->session, acsRequest, ACSCloseStream_PDU, invokeID, &close, privateData, acs_unix_asn_tbl);
    if (rc >= 0) s->magic = ACS_MAGIC_CLOSING;
    return rc;
}

extern "C" ResultCode acsAbortStream(StreamHandle acsHandle, const PrivateData* privateData) {
    AcsStream* s = findStream(acsHandle, true);
    if (!s) return badHandle;
    MessageHeader h{};
    h.messageClass = acsRequest;
    h.messageType = ACSAbortStream_PDU;
    const ACSAbortStream abort{};
    scAbort(s->session, &h, &abort, privateData, acs_unix_asn_tbl);  // the stream ends whatever it gave
    traceCloseNotify(s);
    const ResultCode closed = scClose(s->session);
    freeStream(s);
    return closed > 0 ? 0 : closed;
}

extern "C" ResultCode acsFlushEventQueue(StreamHandle acsHandle) {
    AcsStream* s = nullptr;
    if (acsHandle && !(s = findStream(acsHandle, false))) return badHandle;
    return scFlush(s ? s->session : nullptr);
}

extern "C" ResultCode acsEnumServerNames(StreamType streamType, ServerNameCallback callback, uint32_t userParam) {
    if (!callback || (streamType != cstaStream && streamType != oamStream)) return badParameter;
    NameEnumeration e{callback, userParam};
    return scEnumServerNames(streamType, servEnumCB, reinterpret_cast<uintptr_t>(&e));
}
