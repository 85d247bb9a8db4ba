// Many copies of one message, written in bulk: the packets are laid out once
// in a buffer and handed to the kernel a buffer at a time, so that a flood
// costs the simulator a small part of what reading it costs the client, and
// the client, not the simulator, sets its pace.
#include "sim/internal.h"

#include <ipxnet/wire.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace qlsim {

namespace {

constexpr size_t kBulkBytes = 64 * 1024;

// Waits until the connection's queue is empty and nobody sends, then keeps
// the sending to itself (as sendFront does for one message). False when the
// connection ends meanwhile.
bool claimSending(Connection& c) {
    std::unique_lock<std::mutex> l(c.sendLock);
    c.roomChanged.wait(l, [&] { return c.ending || c.ended || (!c.writing && c.outgoing.empty()); });
    if (c.ending || c.ended) return false;
    c.writing = true;
    return true;
}

void releaseSending(Connection& c, bool sent) {
    if (!sent) ::shutdown(c.spx->fd(), SHUT_RDWR);
    std::lock_guard<std::mutex> l(c.sendLock);
    Simulator::Impl::finishSending(c, !sent);  // what others queued meanwhile goes next
}

// All of `length` bytes to the kernel, waiting for room as needed.
bool writeAll(int fd, const uint8_t* at, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, at, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
            ipxnet::wait_writable(fd, -1);
            continue;
        }
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool Simulator::Impl::sendRepeated(Connection& c, const Bytes& message, unsigned count) {
    if (message.size() > ipxnet::kMaxFramePayload) return false;
    const size_t packet = ipxnet::kFrameHeader + message.size();
    const size_t perBuffer = std::max<size_t>(1, kBulkBytes / packet);
    Bytes bulk(perBuffer * packet);
    for (size_t i = 0; i < perBuffer; ++i) {
        uint8_t* at = bulk.data() + i * packet;
        ipxnet::put_frame_header(at, static_cast<uint16_t>(message.size()), ipxnet::kEndOfMessage);
        std::copy(message.begin(), message.end(), at + ipxnet::kFrameHeader);
    }
    if (!claimSending(c)) return false;
    bool sent = true;
    for (unsigned left = count; sent && left > 0;) {
        const size_t n = std::min<size_t>(left, perBuffer);
        sent = writeAll(c.spx->fd(), bulk.data(), n * packet);
        left -= static_cast<unsigned>(n);
    }
    releaseSending(c, sent);
    return sent;
}

}  // namespace qlsim
