// Sending one request: encode the PDU, number it, frame it and hand header,
// PDU and private data to the transport as three pieces.
#include "client/session/frame.h"
#include "client/session/sc.h"
#include "client/session/sc_platform.h"

#include "client/asn1/codec.h"
#include "client/trace/trace.h"

namespace {

constexpr uint16_t kLastInvokeID = 32767;

uint16_t takeInvokeID(ScStream* s) {
    const uint16_t id = s->nextInvokeID;
    s->nextInvokeID = id >= kLastInvokeID ? 1 : static_cast<uint16_t>(id + 1);
    return id;
}

// privateLength for the caller's block, or false when the block cannot be
// read or framed: its head and data must be readable, 34 + its length must
// fit the header's 16-bit field and the whole message the transport's 65535.
bool framePrivateData(const PrivateData* pd, uint16_t pduLength, uint16_t* privateLength) {
    if (pd) {
        if (!scCanRead(pd, QL_PRIVATE_HEAD_SIZE)) return false;
        if (!scCanRead(pd, QL_PRIVATE_HEAD_SIZE + uint32_t{pd->length})) return false;
    }
    if (!ql::frame::privateLengthFor(pd, privateLength)) return false;
    const uint32_t total = uint32_t{QL_HEADER_SIZE} + pduLength + *privateLength;
    return total <= QL_MAX_MESSAGE;
}

}  // namespace

ResultCode scSend(ScStream* s, MessageHeader* header, const void* value,
                  const PrivateData* privateData, const ql::asn1::Module& module) {
    // The codec writes into this buffer and the transport copies the pieces
    // out of it before cxiSend returns, so it can live on the stack.
    uint8_t encoded[QL_MAX_ENCODED_PDU];
    const uint8_t* pdu = nullptr;
    size_t pduLength = 0;
    if (ql::asn1::encodePDU(module, header->messageType, value, encoded, sizeof encoded, &pdu,
                            &pduLength) != ql::asn1::CodecStatus::ok)
        return streamError;  // nothing sent and no identifier used

    // The identifier is used from here on, even if the send then fails.
    if (s->invokeIDType == libraryAssigned) header->invokeID = takeInvokeID(s);
    header->headerMark = 1;
    header->pduLength = static_cast<uint16_t>(pduLength);
    if (!framePrivateData(privateData, header->pduLength, &header->privateLength))
        return badParameter;

    uint8_t wireHeader[QL_HEADER_SIZE];
    ql::frame::packHeader(*header, wireHeader);
    SendPiece pieces[3];
    uint16_t count = 0;
    pieces[count++] = {wireHeader, QL_HEADER_SIZE};
    if (header->pduLength > 0) pieces[count++] = {pdu, header->pduLength};
    if (privateData) pieces[count++] = {privateData, header->privateLength};

    const ResultCode rc = cxiSend(s->transport, pieces, count);
    if (rc != 0) return rc;
    tracePDU(s, QL_TRACE_SENT, *header, value, module, privateData, nullptr);
    return s->invokeIDType == libraryAssigned ? static_cast<ResultCode>(header->invokeID) : 0;
}

ResultCode scAbort(ScStream* s, MessageHeader* header, const void* value,
                   const PrivateData* privateData, const ql::asn1::Module& module) {
    const ResultCode rc = cxiFlush(s->transport);
    if (rc != 0) return rc;
    return scSend(s, header, value, privateData, module);
}
