// What the emulated network puts on the wire.
//
// SPX: one TCP connection per SPX connection, carrying packets
//   [payload length u16 big-endian][flags u8][payload].
// A message is a run of packets of which the last has kEndOfMessage. The
// accepting side first sends one control packet (kControl) whose 2-byte
// payload is its connection identifier, big-endian.
//
// IPX: one UDP datagram per IPX datagram, [packet type u8][payload].
#ifndef QL_IPXNET_WIRE_H
#define QL_IPXNET_WIRE_H

#include <netinet/in.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace ipxnet {

inline constexpr size_t kFrameHeader = 3;
inline constexpr uint8_t kEndOfMessage = 0x01;
inline constexpr uint8_t kControl = 0x02;
inline constexpr size_t kMaxFramePayload = 0xFFFF;

inline constexpr size_t kDatagramHeader = 1;

struct FrameHeader {
    uint16_t length;
    uint8_t flags;
};

inline void put_frame_header(uint8_t *out, uint16_t length, uint8_t flags) {
    out[0] = static_cast<uint8_t>(length >> 8);
    out[1] = static_cast<uint8_t>(length);
    out[2] = flags;
}

inline FrameHeader read_frame_header(const uint8_t *in) {
    return FrameHeader{static_cast<uint16_t>((in[0] << 8) | in[1]), in[2]};
}

// Sends one IPX datagram to `to` (nullptr: the connected peer). `flags` are
// extra send flags (MSG_DONTWAIT). Returns the payload bytes sent or -1 with
// errno.
ssize_t send_datagram(int fd, const sockaddr_in *to, uint8_t packet_type, const void *payload,
                      size_t length, int flags);

struct Datagram {
    size_t length;         // payload bytes placed in the buffer
    bool truncated;        // the payload was longer than the buffer (and the skip)
    size_t total;          // payload bytes of the whole datagram
    uint8_t packet_type;
    sockaddr_in from;
};

// Receives one IPX datagram. The first `skip_length` payload bytes go to
// `skip` instead of the buffer (for reading a datagram again past a piece
// already handed out). Returns 0, or -1 with errno.
int receive_datagram(int fd, void *buffer, size_t capacity, int flags, Datagram &out,
                     void *skip = nullptr, size_t skip_length = 0);

// Waits until `fd` can be written or `timeout_ms` passes (-1: no limit).
// Returns true when writable (or in error, which the next write reports).
bool wait_writable(int fd, int timeout_ms);
bool wait_readable(int fd, int timeout_ms);

}  // namespace ipxnet

#endif
