// The raw framed TCP baseline shared by the raw peer and the benchmarks:
// plain sockets carrying messages in their 18-byte header's frame and
// nothing else, so that the client library is compared with the wire.
//
// A connection starts with a hello from the client (three little-endian
// 32-bit words: mode, count, size):
//  - mode 1, answer: the peer answers each request frame with a frame of
//    the total length the request's invokeID names;
//  - mode 2, flood: the peer sends `count` frames of `size` bytes as fast
//    as the connection takes them (many frames a write), then waits for the
//    client to leave.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rawframes {

constexpr size_t kHeader = 18;
constexpr uint32_t kAnswer = 1, kFlood = 2;

// Fills a frame of `total` bytes (at least the header): the header's PDU
// length covers the rest, the invokeID field holds `invokeID`.
void makeFrame(uint8_t* frame, size_t total, uint32_t invokeID);
// Reads one whole frame into `buffer` (at least 65535 + 18 bytes); its
// total length, or 0 when the connection ended.
size_t readFrame(int fd, uint8_t* buffer);
bool writeAll(int fd, const void* data, size_t length);
bool readAll(int fd, void* data, size_t length);
// A TCP connection to the loopback port, with TCP_NODELAY; -1 on failure.
int connectLoopback(uint16_t port);
void noDelay(int fd);

}  // namespace rawframes
