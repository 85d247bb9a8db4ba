// Event delivery: a received message decoded into the caller's EventBuffer,
// the lost connection turned into an event, and the end of a stream when its
// close confirmation or its loss is delivered.
#include "client/api/acs_stream.h"
#include "client/api/event_fill.h"
#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/asn1/msgclass.h"
#include "client/trace/trace.h"

#include <cstring>

namespace {

using namespace ql::asn1;

constexpr unsigned lossEventSize = 12;  // EventHeader and the error code

// Ends a stream whose last event was delivered: its session stream closed,
// its record freed.
void tearDown(AcsStream* s) {
    scClose(s->session);
    traceCloseNotify(s);
    freeStreamMemory(s);
}

void put32(void* at, uint32_t v) { std::memcpy(at, &v, 4); }
void put16(void* at, uint16_t v) { std::memcpy(at, &v, 2); }

// The synthesized loss event is traced as if it had been received.
void traceLostEvent(const AcsStream* s, const uint8_t* event) {
    MessageHeader h{};
    h.messageClass = acsEvent;
    h.messageType = ACSUniversalFailureEvent_PDU;
    tracePDU(s->handle, QL_TRACE_RECEIVED, h, event + 8, acs_asn_tbl, nullptr, nullptr);
}

// The lost connection: ACSUniversalFailureEvent (class 1, type 7, error 0)
// when the buffer can hold it; otherwise the size it needs, with the loss
// kept queued for the next call.
ResultCode deliverLoss(AcsStream* s, uint8_t* event, uint16_t* size, PrivateData* pd, uint16_t* pending) {
    if (*size < lossEventSize) {
        scRewindMsg(s->session, nullptr);
        *size = lossEventSize;
        return bufferTooSmall;
    }
    put32(event, s->handle);
    put16(event + 4, acsEvent);
    put16(event + 6, ACSUniversalFailureEvent_PDU);
    put32(event + 8, ACSERR_STREAM_FAILED);
    *size = lossEventSize;
    traceLostEvent(s, event);
    tearDown(s);
    if (pending) *pending = 0;
    if (pd) pd->length = 0;
    return 0;
}

// Without an EventBuffer: one queued message is dropped unread, whatever it
// holds, and the release's result returned. Never the loss of the
// connection, which stays for the application to see.
ResultCode dropOne(AcsStream* s, uint16_t* pending) {
    const ResultCode rc = scDropMsg(s ? s->session : nullptr, nullptr, pending);
    if (rc == noMessage && pending) *pending = 0;
    return rc;
}

bool argumentsOk(const void* event, const uint16_t* size, const PrivateData* pd, const uint16_t* pending) {
    if (IsBadWritePtr(const_cast<uint16_t*>(size), sizeof *size)) return false;
    if (IsBadWritePtr(const_cast<void*>(event), *size)) return false;
    if (pd && IsBadWritePtr(const_cast<PrivateData*>(pd), QL_PRIVATE_HEAD_SIZE + uint32_t{pd->length})) return false;
    if (pending && IsBadWritePtr(const_cast<uint16_t*>(pending), sizeof *pending)) return false;
    return true;
}

ResultCode acsGetEvent(StreamHandle handle, void* eventBuffer, uint16_t* size, PrivateData* pd,
                       uint16_t* pending, DWORD timeout) {
    AcsStream* s = nullptr;
    if (handle && !(s = acsFindStream(handle, true))) return badHandle;
    if (!eventBuffer) return dropOne(s, pending);
    if (!argumentsOk(eventBuffer, size, pd, pending)) return badParameter;

    AcsStream* owner = nullptr;
    MessageHeader h;
    const uint8_t* pdu = nullptr;
    ResultCode rc = scReceive(s ? s->session : nullptr, &owner, &h, &pdu, pd, timeout);
    auto* event = static_cast<uint8_t*>(eventBuffer);
    if (rc == streamFailed && owner) return deliverLoss(owner, event, size, pd, pending);
    if (rc == noMessage && pending) *pending = 0;
    if (rc != 0) return rc;

    bool ended = false;
    rc = deliverEvent(Library::client, owner->handle, owner->session, h, pdu, event, size, pd, pending, &ended);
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

uint16_t notifyStream(AcsStream* s, const uint8_t* messageStart, uint16_t word) {
    const EsrRoutine esr = s->esr.load();
    if (esr && !(word & 2) && isCode(esr)) {
        esr(s->esrParam.load());
        word |= 2;
    }
    const HWND window = s->window.load();
    if (window && !(word & 1)) {
        uint32_t classAndType = 0x00010007;  // a lost connection: class 1, type 7
        if (messageStart) {
            uint16_t cls, type;
            std::memcpy(&cls, messageStart + 10, 2);
            std::memcpy(&type, messageStart + 12, 2);
            classAndType = uint32_t{cls} << 16 | type;
        }
        if (PostMessage(window, s->message.load(), s->handle, static_cast<LPARAM>(classAndType)))
            word = static_cast<uint16_t>((word | 1) & ~4);
        else
            word |= 4;
    }
    return word;
}

extern "C" ResultCode acsEventNotify(StreamHandle acsHandle, HWND hwnd, uint32_t msg, BOOL notifyAll) {
    AcsStream* s = acsFindStream(acsHandle, false);
    if (!s) return badHandle;
    if (hwnd && !IsWindow(hwnd)) return badParameter;
    s->window.store(hwnd);
    s->message.store(msg);
    const ResultCode rc = scSetNotifyAll(s->session, notifyAll & 0xFF);
    if (rc != 0) {
        s->window.store(nullptr);
        s->message.store(0);
    }
    return rc;
}

extern "C" ResultCode acsSetESR(StreamHandle acsHandle, EsrRoutine esr, uint32_t esrParam, BOOL notifyAll) {
    AcsStream* s = acsFindStream(acsHandle, false);
    if (!s) return badHandle;
    if (esr && !isCode(esr)) return badParameter;
    s->esr.store(esr);
    s->esrParam.store(esrParam);
    const ResultCode rc = scSetNotifyAll(s->session, notifyAll & 0xFF);
    if (rc != 0) {
        s->esr.store(nullptr);
        s->esrParam.store(0);
    }
    return rc;
}
