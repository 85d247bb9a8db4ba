/*
 * Converts message headers between memory and wire bytes, and checks the lengths a message states.
 * packHeader and unpackHeader repeat the same offsets, so a change to one must be matched in the
 * other. checkFrame copies no payload: its view points into the caller's message and is valid only
 * as long as that is. checkPrivateBlock relies on such a view, so it must follow an ok result.
 */
#include "client/session/frame.h"

namespace ql::frame {
namespace {

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each octet is widened before its shift; as a plain int, a top octet of 0x80 or more would reach
// the sign bit.
uint32_t get32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

void packHeader(const MessageHeader& h, uint8_t out[QL_HEADER_SIZE]) {
    put16(out + 0, h.headerMark);
    put32(out + 2, h.invokeID);
    put32(out + 6, h.crossRefID);
    put16(out + 10, h.messageClass);
    put16(out + 12, h.messageType);
    put16(out + 14, h.pduLength);
    put16(out + 16, h.privateLength);
}

MessageHeader unpackHeader(const uint8_t in[QL_HEADER_SIZE]) {
    MessageHeader h;
    h.headerMark = get16(in + 0);
    h.invokeID = get32(in + 2);
    h.crossRefID = get32(in + 6);
    h.messageClass = get16(in + 10);
    h.messageType = get16(in + 12);
    h.pduLength = get16(in + 14);
    h.privateLength = get16(in + 16);
    return h;
}

FrameStatus checkFrame(const uint8_t* message, size_t length, FrameView* view) {
    if (!message || length < QL_HEADER_SIZE) return FrameStatus::malformed;
    const MessageHeader h = unpackHeader(message);
    // Summed in 32 bits: two 16-bit lengths cannot wrap.
    const uint32_t stated = uint32_t{h.pduLength} + h.privateLength;
    // The subtraction cannot wrap, since shorter messages were refused above. A 30-byte message
    // leaves 12 bytes for both parts; on failure the view stays unwritten.
    if (stated > length - QL_HEADER_SIZE) return FrameStatus::malformed;
    view->header = h;
    view->pdu = message + QL_HEADER_SIZE;
    view->priv = h.privateLength ? view->pdu + h.pduLength : nullptr;
    return FrameStatus::ok;
}

FrameStatus checkPrivateBlock(const FrameView& view) {
    const uint16_t n = view.header.privateLength;
    if (n == 0) return FrameStatus::ok;
    // Must precede the length read, which touches octets 32 and 33 of the block.
    if (n < QL_PRIVATE_HEAD_SIZE) return FrameStatus::malformed;
    return privateDataLength(view.priv) == n - QL_PRIVATE_HEAD_SIZE ? FrameStatus::ok
                                                                     : FrameStatus::malformed;
}

bool privateLengthFor(const PrivateData* pd, uint16_t* privateLength) {
    if (!pd) {
        *privateLength = 0;
        return true;
    }
    const uint32_t n = uint32_t{QL_PRIVATE_HEAD_SIZE} + pd->length;
    // The largest data length that passes is 65501; on refusal the output is left unchanged.
    if (n > UINT16_MAX) return false;
    *privateLength = static_cast<uint16_t>(n);
    return true;
}

uint16_t privateDataLength(const uint8_t* block) { return get16(block + 32); }

}  // namespace ql::frame
