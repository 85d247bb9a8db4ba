// Packing and checking the frame of a message: the 18-byte header and the
// private-data block, converted byte by byte (the wire is little-endian and
// packed; the in-memory records are not).
#pragma once

#include <quillon/framing.h>

#include <cstddef>
#include <cstdint>

namespace ql::frame {

void packHeader(const MessageHeader& h, uint8_t out[QL_HEADER_SIZE]);
MessageHeader unpackHeader(const uint8_t in[QL_HEADER_SIZE]);

enum class FrameStatus { ok, malformed };

// Where the pieces of one received message lie.
struct FrameView {
    MessageHeader header;
    const uint8_t* pdu;       // header.pduLength octets
    const uint8_t* priv;      // header.privateLength octets, or nullptr
};

// Checks one received message of `length` bytes: the header must be whole
// and the lengths it states must not run past the message. Bytes after the
// stated lengths are ignored.
FrameStatus checkFrame(const uint8_t* message, size_t length, FrameView* view);

// Checks the private-data block a message states: none (0), or a 34-byte
// head whose length field agrees with privateLength.
FrameStatus checkPrivateBlock(const FrameView& view);

// privateLength for sending `pd` (nullptr: none). False when the block
// cannot be framed: 34 + length must fit the 16-bit field.
bool privateLengthFor(const PrivateData* pd, uint16_t* privateLength);

// The block's `length` field as it travels (little-endian at offset 32).
uint16_t privateDataLength(const uint8_t* block);

}  // namespace ql::frame
