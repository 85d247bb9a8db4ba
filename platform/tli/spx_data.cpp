// Sending and receiving on SPX connections: messages cut into packets of
// at most 65535 bytes, and read a packet (or part of one) at a time.
#include "spx.h"

#include <ipxnet/wire.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace tli {

namespace {

using ipxnet::kEndOfMessage;
using ipxnet::kFrameHeader;

// Returns how many bytes were handed over, which may be fewer than length; the caller offers the
// rest again. A short send never carries the end-of-message flag, as only the piece that reaches
// length gets it.
int send_nonblocking(int fd, Endpoint &endpoint, const char *data, size_t length, bool ends) {
    size_t sent = 0;
    bool handed = false;
    do {
        // A packet is handed over only while the kernel has room for more.
        if (!ipxnet::wait_writable(fd, 0)) break;
        const size_t piece = std::min(length - sent, ipxnet::kMaxFramePayload);
        const bool last = sent + piece == length;
        const uint8_t flags = last && ends ? kEndOfMessage : 0;
        // Success can still leave part of the packet kept in the sender. Those bytes count as
        // sent, the loop stops there, and push_kept moves them on later.
        if (endpoint.sender.send_packet(fd, data + sent, piece, flags) != 0) return lose(endpoint);
        sent += piece;
        handed = true;
    } while (sent < length && endpoint.sender.idle());
    // Tests handed rather than sent, because an empty packet that ends a message leaves sent at 0
    // and is still a success.
    if (!handed) return fail(TFLOW);
    return static_cast<int>(sent);
}

// The body runs at least once, so a length of 0 sends one empty packet that ends the message. With
// 100000 bytes the pieces are 65535 and 34465, and only the second can carry the flag. A failure
// part-way gives no count of the pieces already sent.
int send_blocking(int fd, Endpoint &endpoint, const char *data, size_t length, bool ends) {
    size_t sent = 0;
    do {
        const size_t piece = std::min(length - sent, ipxnet::kMaxFramePayload);
        const bool last = sent + piece == length;
        const uint8_t flags = last && ends ? kEndOfMessage : 0;
        if (ipxnet::send_packet_blocking(fd, endpoint.sender, data + sent, piece, flags) != 0) {
            return lose(endpoint);
        }
        sent += piece;
    } while (sent < length);
    return static_cast<int>(sent);
}


// Takes bytes of the packet being read, or a new packet once one is whole.
// -1 when there is nothing yet; -2 when the connection has ended.
int take(int fd, Endpoint &endpoint, char *buffer, size_t capacity) {
    // The header of this packet is already taken, so the next bytes are payload and must not go
    // through examine, which would read them as a header.
    if (endpoint.packet_left > 0) {
        const size_t want = std::min<size_t>(capacity, endpoint.packet_left);
        const ssize_t got = recv(fd, buffer, want, MSG_DONTWAIT);
        // With a capacity of 0 a result of 0 is no sign of the end, hence the test on want.
        if (got <= 0 && want > 0) return -2;
        endpoint.packet_left -= static_cast<uint32_t>(std::max<ssize_t>(got, 0));
        return static_cast<int>(std::max<ssize_t>(got, 0));
    }
    const Peek next = examine(fd, endpoint);
    if (next.next == Next::lost) return -2;
    if (next.next == Next::nothing) return -1;
    uint8_t header[kFrameHeader];
    // A small buffer takes only the start: of a 1000-byte payload, a capacity of 400 takes the
    // header and 400 bytes and leaves packet_left at 600.
    const size_t want = std::min<size_t>(capacity, next.header.length);
    iovec parts[2] = {{header, kFrameHeader}, {buffer, want}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    // The whole packet is queued, so this takes exactly what was asked.
    const ssize_t got = recvmsg(fd, &message, MSG_DONTWAIT);
    if (got != static_cast<ssize_t>(kFrameHeader + want)) return -2;
    endpoint.packet_left = static_cast<uint32_t>(next.header.length - want);
    // Remembered because later reads of the same packet no longer see its header.
    endpoint.packet_ends_message = (next.header.flags & kEndOfMessage) != 0;
    return static_cast<int>(want);
}


}  // namespace

}  // namespace tli

using namespace tli;

extern "C" {

int t_snd(int fd, char *buf, unsigned int nbytes, int flags) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state == State::lost) return fail(TLOOK);
    if (endpoint->state != State::connected) return fail(TOUTSTATE);
    // Tested before the general mask, which would otherwise answer TBADFLAG for it.
    if ((flags & T_EXPEDITED) != 0) return fail(TNOTSUPPORT);
    if ((flags & ~T_MORE) != 0) return fail(TBADFLAG);
    if (nbytes > INT_MAX) return fail(TBADDATA);
    if (buf == nullptr && nbytes > 0) return fail_system(EFAULT);
    const bool ends = (flags & T_MORE) == 0;
    // An empty packet that ends nothing would be dropped by the receiver's examine, so none is
    // sent.
    if (nbytes == 0 && !ends) return 0;
    if (non_blocking(fd)) {
        // The kept tail has to leave before a new packet starts, or the two would mix in the byte
        // stream. While some remains, nothing new is accepted.
        if (!push_kept(fd, *endpoint)) return lose(*endpoint);
        if (!endpoint->sender.idle()) return fail(TFLOW);
        return send_nonblocking(fd, *endpoint, buf, nbytes, ends);
    }
    return send_blocking(fd, *endpoint, buf, nbytes, ends);
}

int t_rcv(int fd, char *buf, unsigned int nbytes, int *flags) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state == State::lost) return fail(TLOOK);
    if (endpoint->state != State::connected) return fail(TOUTSTATE);
    if (buf == nullptr && nbytes > 0) return fail_system(EFAULT);
    // Lets a caller that only receives still move its kept output forward.
    if (!push_kept(fd, *endpoint)) return lose(*endpoint);
    const size_t capacity = std::min<size_t>(nbytes, INT_MAX);
    int got;
    while ((got = take(fd, *endpoint, buf, capacity)) == -1) {
        if (non_blocking(fd)) return fail(TNODATA);
        ipxnet::wait_readable(fd, -1);
    }
    if (got == -2) return lose(*endpoint);
    // Reading a 1000-byte packet that ends a message with a 400-byte buffer gives 400 and 400 with
    // T_MORE, then 200 without it.
    const bool more = endpoint->packet_left > 0 || !endpoint->packet_ends_message;
    // Arm the low-water mark for what comes next.
    if (endpoint->packet_left > 0) {
        // The rest of the packet is already queued, and a higher mark could keep poll from
        // reporting it.
        want_bytes(fd, *endpoint, 1);
    } else {
        examine(fd, *endpoint);
    }
    if (flags != nullptr) *flags = more ? T_MORE : 0;
    return got;
}


}  // extern "C"
