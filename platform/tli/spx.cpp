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

#include <ipxnet/address.h>
#include <ipxnet/wire.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace tli {

namespace {

using ipxnet::FrameHeader;
using ipxnet::kControl;
using ipxnet::kEndOfMessage;
using ipxnet::kFrameHeader;

constexpr size_t kControlPacket = kFrameHeader + 2;
// How long a blocking connect waits for the accepting side's identifier.
constexpr int kConfirmWaitMs = 10000;
// How long closing waits for the kernel to take a kept packet.
constexpr int kReleaseWaitMs = 1000;

void want_bytes(int fd, Endpoint &endpoint, int bytes) {
    if (endpoint.low_water == bytes) return;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes) == 0) {
        endpoint.low_water = bytes;
    }
}

// The peer has ended (or reset) the connection.
bool peer_gone(int fd) {
    pollfd entry{fd, POLLRDHUP, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

size_t queued(int fd) {
    int bytes = 0;
    return ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0 ? static_cast<size_t>(bytes) : 0;
}

enum class Next { packet, nothing, lost };

struct Peek {
    Next next;
    FrameHeader header;
};

// Packets that carry nothing for the caller: control packets after the
// first, and empty ones that do not end a message.
bool carries_nothing(const FrameHeader &header) {
    return (header.flags & kControl) != 0 ||
           (header.length == 0 && (header.flags & kEndOfMessage) == 0);
}

// What the kernel holds next, without taking it. Leaves the low-water mark
// at what the next packet needs.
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

// Pushes out what the kernel did not take of the last packet, if it can now.
// False when the connection has failed.
bool push_kept(int fd, Endpoint &endpoint) {
    if (endpoint.sender.idle()) return true;
    const int error = endpoint.sender.flush(fd);
    return error == 0 || error == EAGAIN;
}

// The connection ended: the caller learns of it through TLOOK and t_look.
int lose(Endpoint &endpoint) {
    endpoint.state = State::lost;
    return fail(TLOOK);
}

// --- connection confirmation ---

struct Confirmation {
    Next next;
    uint16_t connection_id;
};

// Looks for the accepting side's identifier packet, without taking it. The
// mark asks for a header first, so that a peer that starts with something
// else is found out at once, then for the identifier's two bytes.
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

int report_call(const Endpoint &endpoint, t_call *call) {
    if (call == nullptr) return 0;
    uint8_t options[kSpxOptionBytes] = {};
    std::memcpy(options, &endpoint.connection_id, sizeof endpoint.connection_id);
    bool fits = put_result(call->addr, &endpoint.peer, sizeof endpoint.peer);
    fits = put_result(call->opt, options, sizeof options) && fits;
    fits = put_result(call->udata, nullptr, 0) && fits;
    call->sequence = 0;
    // The connection stands even when a result did not fit.
    return fits ? 0 : fail(TBUFOVFLW);
}

int confirm(int fd, Endpoint &endpoint, t_call *call, bool wait) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kConfirmWaitMs);
    for (;;) {
        const Confirmation seen = peek_confirmation(fd, endpoint);
        if (seen.next == Next::lost) {
            shutdown(fd, SHUT_RDWR);
            return lose(endpoint);
        }
        if (seen.next == Next::packet) {
            if (recv(fd, nullptr, kControlPacket, MSG_TRUNC | MSG_DONTWAIT) !=
                static_cast<ssize_t>(kControlPacket)) {
                return lose(endpoint);
            }
            endpoint.connection_id = seen.connection_id;
            endpoint.state = State::connected;
            examine(fd, endpoint);
            return report_call(endpoint, call);
        }
        if (!wait) return fail(TNODATA);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            shutdown(fd, SHUT_RDWR);
            endpoint.state = State::lost;
            return fail_system(ETIMEDOUT);
        }
        ipxnet::wait_readable(fd, static_cast<int>(left));
    }
}

// --- sending ---

int send_nonblocking(int fd, Endpoint &endpoint, const char *data, size_t length, bool ends) {
    size_t sent = 0;
    bool handed = false;
    do {
        // A packet is handed over only while the kernel has room for more.
        if (!ipxnet::wait_writable(fd, 0)) break;
        const size_t piece = std::min(length - sent, ipxnet::kMaxFramePayload);
        const bool last = sent + piece == length;
        const uint8_t flags = last && ends ? kEndOfMessage : 0;
        if (endpoint.sender.send_packet(fd, data + sent, piece, flags) != 0) return lose(endpoint);
        sent += piece;
        handed = true;
    } while (sent < length && endpoint.sender.idle());
    if (!handed) return fail(TFLOW);
    return static_cast<int>(sent);
}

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

// --- receiving ---

// Takes bytes of the packet being read, or a new packet once one is whole.
// -1 when there is nothing yet; -2 when the connection has ended.
int take(int fd, Endpoint &endpoint, char *buffer, size_t capacity) {
    if (endpoint.packet_left > 0) {
        const size_t want = std::min<size_t>(capacity, endpoint.packet_left);
        const ssize_t got = recv(fd, buffer, want, MSG_DONTWAIT);
        if (got <= 0 && want > 0) return -2;
        endpoint.packet_left -= static_cast<uint32_t>(std::max<ssize_t>(got, 0));
        return static_cast<int>(std::max<ssize_t>(got, 0));
    }
    const Peek next = examine(fd, endpoint);
    if (next.next == Next::lost) return -2;
    if (next.next == Next::nothing) return -1;
    uint8_t header[kFrameHeader];
    const size_t want = std::min<size_t>(capacity, next.header.length);
    iovec parts[2] = {{header, kFrameHeader}, {buffer, want}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    // The whole packet is queued, so this takes exactly what was asked.
    const ssize_t got = recvmsg(fd, &message, MSG_DONTWAIT);
    if (got != static_cast<ssize_t>(kFrameHeader + want)) return -2;
    endpoint.packet_left = static_cast<uint32_t>(next.header.length - want);
    endpoint.packet_ends_message = (next.header.flags & kEndOfMessage) != 0;
    return static_cast<int>(want);
}

}  // namespace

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

using namespace tli;

extern "C" {

int t_connect(int fd, struct t_call *sndcall, struct t_call *rcvcall) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state != State::idle) return fail(TOUTSTATE);
    ipxnet::IpxAddress to{};
    if (sndcall == nullptr || !get_address(sndcall->addr, to)) return fail(TBADADDR);
    if (sndcall->udata.len != 0) return fail(TBADDATA);
    const auto destination = ipxnet::destination_of(to, endpoint->settings);
    if (!destination || ipxnet::is_broadcast_node(to)) return fail(TBADADDR);
    const int result =
        connect(fd, reinterpret_cast<const sockaddr *>(&*destination), sizeof *destination);
    if (result != 0 && errno != EINPROGRESS && errno != EINTR) {
        if (errno == ECONNREFUSED || errno == ENETUNREACH || errno == EHOSTUNREACH ||
            errno == ETIMEDOUT) {
            return lose(*endpoint);
        }
        return fail_system(errno);
    }
    endpoint->peer = to;
    endpoint->state = State::connecting;
    want_bytes(fd, *endpoint, kFrameHeader);
    if (non_blocking(fd)) return fail(TNODATA);
    return confirm(fd, *endpoint, rcvcall, true);
}

int t_rcvconnect(int fd, struct t_call *call) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state == State::lost) return fail(TLOOK);
    if (endpoint->state != State::connecting) return fail(TOUTSTATE);
    return confirm(fd, *endpoint, call, !non_blocking(fd));
}

int t_snd(int fd, char *buf, unsigned int nbytes, int flags) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state == State::lost) return fail(TLOOK);
    if (endpoint->state != State::connected) return fail(TOUTSTATE);
    if ((flags & T_EXPEDITED) != 0) return fail(TNOTSUPPORT);
    if ((flags & ~T_MORE) != 0) return fail(TBADFLAG);
    if (nbytes > INT_MAX) return fail(TBADDATA);
    if (buf == nullptr && nbytes > 0) return fail_system(EFAULT);
    const bool ends = (flags & T_MORE) == 0;
    if (nbytes == 0 && !ends) return 0;
    if (non_blocking(fd)) {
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
    if (!push_kept(fd, *endpoint)) return lose(*endpoint);
    const size_t capacity = std::min<size_t>(nbytes, INT_MAX);
    int got;
    while ((got = take(fd, *endpoint, buf, capacity)) == -1) {
        if (non_blocking(fd)) return fail(TNODATA);
        ipxnet::wait_readable(fd, -1);
    }
    if (got == -2) return lose(*endpoint);
    const bool more = endpoint->packet_left > 0 || !endpoint->packet_ends_message;
    // Arm the low-water mark for what comes next.
    if (endpoint->packet_left > 0) {
        want_bytes(fd, *endpoint, 1);
    } else {
        examine(fd, *endpoint);
    }
    if (flags != nullptr) *flags = more ? T_MORE : 0;
    return got;
}

int t_snddis(int fd, struct t_call *call) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state == State::unbound || endpoint->state == State::idle) {
        return fail(TOUTSTATE);
    }
    if (call != nullptr && call->udata.len != 0) return fail(TBADDATA);
    spx_release(fd, *endpoint);
    if (const int error = renew_socket(fd, *endpoint)) return fail_system(error);
    endpoint->state = State::idle;
    endpoint->forget_connection();
    return 0;
}

}  // extern "C"
