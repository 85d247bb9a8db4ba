// Receiving one message: select it, read and check its header, read the PDU
// into the stream's receive buffer and the private data into the caller's
// block. A malformed message is released, so it never blocks the queue.
#include "client/session/frame.h"
#include "client/session/sc.h"
#include "client/session/sc_platform.h"

#include <cstring>
#include <vector>

namespace {

ResultCode release(TransportStream* t, ResultCode rc) {
    cxiReleaseMsg(t, nullptr);
    return rc;
}

// Reads `n` bytes of the current message into `into` (nullptr passes over
// them). A read shorter than asked is a malformed message.
ResultCode readExactly(TransportStream* t, void* into, uint16_t n) {
    uint16_t got = n;
    const ResultCode rc = cxiReceive(t, into, &got, nullptr);
    if (rc != 0) return rc;
    return got == n ? 0 : streamError;
}

// Whether the header's lengths fit what follows it in the message and, when
// a private block is stated, its 34-byte head.
bool lengthsFit(const MessageHeader& h, uint16_t remaining) {
    if (uint32_t{h.pduLength} + h.privateLength > remaining) return false;
    return h.privateLength == 0 || h.privateLength >= QL_PRIVATE_HEAD_SIZE;
}

// Reads the message's private block. Its head is checked before any of it
// reaches the caller, whose block has been found large enough.
ResultCode readPrivateData(TransportStream* t, uint16_t privateLength, PrivateData* pd) {
    uint8_t head[QL_PRIVATE_HEAD_SIZE];
    ResultCode rc = readExactly(t, head, QL_PRIVATE_HEAD_SIZE);
    if (rc != 0) return rc;
    const uint16_t dataLength = ql::frame::privateDataLength(head);
    if (dataLength != privateLength - QL_PRIVATE_HEAD_SIZE) return streamError;
    uint8_t* data = nullptr;
    if (pd) {
        std::memcpy(pd->vendor, head, sizeof pd->vendor);
        pd->length = dataLength;
        data = reinterpret_cast<uint8_t*>(pd) + QL_PRIVATE_HEAD_SIZE;
    }
    return dataLength ? readExactly(t, data, dataLength) : 0;
}

// The rest of the message after a header that passed its checks.
ResultCode readBody(ScStream* s, const MessageHeader& h, const uint8_t** pdu, PrivateData* pd) {
    TransportStream* t = s->transport;
    if (h.pduLength > s->receiveSize && !scGrowBuffer(s, h.pduLength))
        return release(t, noResources);
    if (pd && h.privateLength > QL_PRIVATE_HEAD_SIZE + uint32_t{pd->length}) {
        // The caller learns the size it needs; the message stays queued and
        // is read again from its header next time.
        pd->length = static_cast<uint16_t>(h.privateLength - QL_PRIVATE_HEAD_SIZE);
        cxiRewindMsg(t, nullptr);
        return bufferTooSmall;
    }
    ResultCode rc = h.pduLength ? readExactly(t, s->receiveBuffer, h.pduLength) : 0;
    if (rc == 0 && h.privateLength) rc = readPrivateData(t, h.privateLength, pd);
    if (rc != 0) return release(t, rc);
    if (pd && !h.privateLength) {
        pd->vendor[0] = '\0';
        pd->length = 0;
    }
    *pdu = s->receiveBuffer;
    return 0;
}

}  // namespace

ResultCode scReceive(ScStream* stream, AcsStream** owner, MessageHeader* header,
                     const uint8_t** pdu, PrivateData* privateData, DWORD timeout) {
    ScStream* s = nullptr;
    ResultCode rc = cxiSelect(stream ? stream->transport : nullptr, &s, timeout);
    if (rc != 0) return rc;
    if (owner) *owner = s->owner;
    TransportStream* t = s->transport;

    uint8_t wire[QL_HEADER_SIZE];
    uint16_t got = QL_HEADER_SIZE;
    uint16_t remaining = 0;
    rc = cxiReceive(t, wire, &got, &remaining);
    if (rc != 0) return rc;  // a lost connection reads as -11 and stays queued
    if (got < QL_HEADER_SIZE) return release(t, streamError);
    *header = ql::frame::unpackHeader(wire);
    if (!lengthsFit(*header, remaining)) return release(t, streamError);
    return readBody(s, *header, pdu, privateData);
}

ResultCode scReleaseMsg(ScStream* stream, uint16_t* eventsPending) {
    return cxiReleaseMsg(stream ? stream->transport : nullptr, eventsPending);
}

ResultCode scRewindMsg(ScStream* stream, uint16_t* count) {
    cxiRewindMsg(stream->transport, count);
    return 0;
}

ResultCode scDropMsg(ScStream* stream, AcsStream** owner, uint16_t* eventsPending) {
    ScStream* s = nullptr;
    const ResultCode rc = cxiSelect(stream ? stream->transport : nullptr, &s, 0);
    if (rc != 0) return rc;
    if (owner) *owner = s->owner;
    if (cxiIsLossMsg(s->transport)) {
        // A lost connection is never dropped: it stays for the next receive,
        // which turns it into the stream's failure event.
        cxiRewindMsg(s->transport, eventsPending);
        return streamFailed;
    }
    return cxiReleaseMsg(s->transport, eventsPending);
}

namespace {

ResultCode flushOne(ScStream* stream) {
    for (;;) {
        const ResultCode rc = scDropMsg(stream, nullptr, nullptr);
        if (rc == streamFailed || rc == noMessage) return 0;
        if (rc != 0) return rc;
    }
}

void collectAppStream(ScStream* s, void* value) {
    if (s->appStream.load(std::memory_order_acquire)) static_cast<std::vector<ScStream*>*>(value)->push_back(s);
}

}  // namespace

// Without a stream, each application stream is flushed on its own: one
// stream's lost connection, which stays queued, must not keep the messages
// of the streams behind it.
ResultCode scFlush(ScStream* stream) {
    if (stream) return flushOne(stream);
    std::vector<ScStream*> streams;
    cxiEnumStreams(collectAppStream, &streams);
    ResultCode result = 0;
    for (ScStream* s : streams)
        if (const ResultCode rc = flushOne(s); rc != 0 && result == 0) result = rc;
    return result;
}
