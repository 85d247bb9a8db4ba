// Messages built from fuzz input for the targets that take one received
// message. Random bytes seldom state lengths that agree with their own
// size, so a target that only took its input as it stands would stop at the
// frame check: `fittedMessage` makes the header agree with the input.
#pragma once

#include "client/session/frame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzmessage {

constexpr uint16_t kClassCount = csrvConf + 1;  // the class table's; the rest are refused alike

// The input (QL_HEADER_SIZE to QL_MAX_MESSAGE bytes) with a private block of
// the length its header states (at least the block's head, at most what is
// there; none when it states none), the PDU all the rest, and its class
// brought into the table's range.
// A little-endian 32-bit word of a record.
inline uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// Writes the data length into a private block's head (after the vendor).
inline void putPrivateDataLength(uint8_t* block, size_t length) {
    block[32] = static_cast<uint8_t>(length);
    block[33] = static_cast<uint8_t>(length >> 8);
}

inline std::vector<uint8_t> fittedMessage(const uint8_t* data, size_t size) {
    std::vector<uint8_t> message(data, data + size);
    MessageHeader h = ql::frame::unpackHeader(data);
    const size_t rest = size - QL_HEADER_SIZE;
    size_t priv = 0;
    if (h.privateLength != 0 && rest >= QL_PRIVATE_HEAD_SIZE)
        priv = h.privateLength < QL_PRIVATE_HEAD_SIZE ? QL_PRIVATE_HEAD_SIZE
               : h.privateLength > rest               ? rest
                                                      : h.privateLength;
    h.pduLength = static_cast<uint16_t>(rest - priv);
    h.privateLength = static_cast<uint16_t>(priv);
    h.messageClass %= kClassCount;
    ql::frame::packHeader(h, message.data());
    if (priv) {
        uint8_t* block = message.data() + QL_HEADER_SIZE + h.pduLength;
        putPrivateDataLength(block, priv - QL_PRIVATE_HEAD_SIZE);
    }
    return message;
}

inline bool canFit(size_t size) { return size >= QL_HEADER_SIZE && size <= QL_MAX_MESSAGE; }

}  // namespace fuzzmessage
