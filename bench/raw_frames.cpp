/*
 * Builds, sends and receives length-prefixed frames over plain TCP sockets. makeFrame writes the
 * header fields that readFrame later uses to find the end of a frame, both in little-endian order.
 * readAll and writeAll loop over partial transfers, so callers see either the full length or
 * failure. No state is kept between calls; descriptors belong to the caller.
 */
#include "raw_frames.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace rawframes {

namespace {

void put16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

}  // namespace

void makeFrame(uint8_t* frame, size_t total, uint32_t invokeID) {
    std::memset(frame, 0, total);
    put16(frame, 1);
    // The 32-bit value is split into two halves, low half first: 0x00012345 puts 0x2345 at offset
    // 2 and 0x0001 at offset 4.
    put16(frame + 2, invokeID);
    put16(frame + 4, invokeID >> 16);
    // Offset 16, the second length, stays zero from the memset, so readFrame's sum gives back
    // `total`.
    put16(frame + 14, static_cast<uint32_t>(total - kHeader));
}

bool writeAll(int fd, const void* data, size_t length) {
    const auto* at = static_cast<const uint8_t*>(data);
    while (length > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the process.
        const ssize_t n = ::send(fd, at, length, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t length) {
    auto* at = static_cast<uint8_t*>(data);
    while (length > 0) {
        const ssize_t n = ::recv(fd, at, length, 0);
        if (n <= 0) return false;
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

size_t readFrame(int fd, uint8_t* buffer) {
    if (!readAll(fd, buffer, kHeader)) return 0;
    const size_t rest = size_t{get16(buffer + 14)} + get16(buffer + 16);
    // A frame with no body is valid: readAll succeeds at once for length 0 and the result is 18.
    return readAll(fd, buffer + kHeader, rest) ? kHeader + rest : 0;
}

void noDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connectLoopback(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    noDelay(fd);
    return fd;
}

}  // namespace rawframes
