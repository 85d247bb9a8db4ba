// Connection mode over the emulated SPX: one TCP connection carrying the
// packets of platform/winsock/README.md.
//
// The descriptor the caller polls is the TCP socket itself; nothing is read
// ahead into the process. A packet is taken only once it is whole in the
// kernel, and the receive low-water mark is kept at the bytes the next
// packet needs (its header, then header and payload once the header is
// seen), so poll and select turn readable when a packet can be handed out
// or the connection has ended, and t_rcv copies straight into the caller's
// buffer.
#include "spx.h"

#include <ipxnet/wire.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

namespace tli {

using ipxnet::FrameHeader;
using ipxnet::kControl;
using ipxnet::kEndOfMessage;
using ipxnet::kFrameHeader;

namespace {

// How long closing waits for the kernel to take a kept packet.
constexpr int kReleaseWaitMs = 1000;

}  // namespace

void want_bytes(int fd, Endpoint &endpoint, int bytes) {
    if (endpoint.low_water == bytes) return;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes) == 0) {
        endpoint.low_water = bytes;
    }
}

bool peer_gone(int fd) {
    pollfd entry{fd, POLLRDHUP, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

namespace {

size_t queued(int fd) {
    int bytes = 0;
    return ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0 ? static_cast<size_t>(bytes) : 0;
}

// Packets that carry nothing for the caller: control packets after the
// first, and empty ones that do not end a message.
bool carries_nothing(const FrameHeader &header) {
    return (header.flags & kControl) != 0 ||
           (header.length == 0 && (header.flags & kEndOfMessage) == 0);
}

}  // namespace

Peek examine(int fd, Endpoint &endpoint) {
    for (;;) {
        uint8_t bytes[kFrameHeader];
        const ssize_t got = recv(fd, bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return {Next::lost, {}};
        if (got == 0) return {Next::lost, {}};
        if (got < static_cast<ssize_t>(kFrameHeader)) {
            if (peer_gone(fd)) return {Next::lost, {}};
            want_bytes(fd, endpoint, kFrameHeader);
            return {Next::nothing, {}};
        }
        const FrameHeader header = ipxnet::read_frame_header(bytes);
        const size_t whole = kFrameHeader + header.length;
        if (queued(fd) < whole) {
            // A packet cut short by the end of the connection is lost with it.
            if (peer_gone(fd)) return {Next::lost, {}};
            want_bytes(fd, endpoint, static_cast<int>(whole));
            return {Next::nothing, {}};
        }
        if (!carries_nothing(header)) return {Next::packet, header};
        if (recv(fd, nullptr, whole, MSG_TRUNC | MSG_DONTWAIT) != static_cast<ssize_t>(whole)) {
            return {Next::lost, {}};
        }
    }
}

bool push_kept(int fd, Endpoint &endpoint) {
    if (endpoint.sender.idle()) return true;
    const int error = endpoint.sender.flush(fd);
    return error == 0 || error == EAGAIN;
}

int lose(Endpoint &endpoint) {
    endpoint.state = State::lost;
    return fail(TLOOK);
}

Confirmation peek_confirmation(int fd, Endpoint &endpoint) {
    uint8_t bytes[kControlPacket];
    ssize_t got;
    do {
        got = recv(fd, bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got >= static_cast<ssize_t>(kFrameHeader)) {
        const FrameHeader header = ipxnet::read_frame_header(bytes);
        // Anything else first is not an SPX peer.
        if ((header.flags & kControl) == 0 || header.length != 2) return {Next::lost, 0};
        if (got == static_cast<ssize_t>(kControlPacket)) {
            return {Next::packet, static_cast<uint16_t>((bytes[3] << 8) | bytes[4])};
        }
        want_bytes(fd, endpoint, kControlPacket);
    }
    if (got == 0) return {Next::lost, 0};
    // Still connecting shows as EAGAIN; a refused or reset connection first
    // reports its error and then ENOTCONN.
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) {
        return {Next::lost, 0};
    }
    return {peer_gone(fd) ? Next::lost : Next::nothing, 0};
}


int spx_look(int fd, Endpoint &endpoint) {
    switch (endpoint.state) {
    case State::connecting: {
        const Confirmation seen = peek_confirmation(fd, endpoint);
        if (seen.next == Next::lost) endpoint.state = State::lost;
        return seen.next == Next::packet ? T_CONNECT
               : seen.next == Next::lost ? T_DISCONNECT
                                         : 0;
    }
    case State::connected: {
        if (!push_kept(fd, endpoint)) {
            endpoint.state = State::lost;
            return T_DISCONNECT;
        }
        if (endpoint.packet_left > 0) return T_DATA;
        const Next next = examine(fd, endpoint).next;
        if (next == Next::lost) endpoint.state = State::lost;
        return next == Next::packet ? T_DATA : next == Next::lost ? T_DISCONNECT : 0;
    }
    case State::lost:
        return T_DISCONNECT;
    default:
        return 0;
    }
}

void spx_release(int fd, Endpoint &endpoint) {
    if (endpoint.state != State::connected) return;
    for (int waits = 0; !endpoint.sender.idle() && waits < 10; ++waits) {
        if (endpoint.sender.flush(fd) != EAGAIN) break;
        ipxnet::wait_writable(fd, kReleaseWaitMs / 10);
    }
    // Unread input would make the kernel reset the connection, dropping
    // what we sent last; what is queued now is discarded instead.
    for (int rounds = 0; rounds < 64; ++rounds) {
        if (recv(fd, nullptr, 1 << 16, MSG_TRUNC | MSG_DONTWAIT) <= 0) break;
    }
    shutdown(fd, SHUT_RDWR);
}


}  // namespace tli
