/*
 * Moves datagrams with scatter-gather calls, so the packet type byte is joined to or split from
 * the payload without an extra copy. The byte counts handed back leave that type byte out. Calls
 * interrupted by a signal are repeated, and the wait functions share one poll helper.
 */
#include <ipxnet/wire.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace ipxnet {

ssize_t send_datagram(int fd, const sockaddr_in *to, uint8_t packet_type, const void *payload,
                      size_t length, int flags) {
    iovec parts[2] = {{&packet_type, kDatagramHeader}, {const_cast<void *>(payload), length}};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in *>(to);
    // Without a destination the name is null with length 0, and the kernel uses the connected
    // peer.
    message.msg_namelen = to != nullptr ? sizeof *to : 0;
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    ssize_t sent;
    do {
        sent = sendmsg(fd, &message, flags | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : sent - static_cast<ssize_t>(kDatagramHeader);
}

int receive_datagram(int fd, void *buffer, size_t capacity, int flags, Datagram &out,
                     void *skip, size_t skip_length) {
    uint8_t packet_type = 0;
    // The kernel fills these parts in order: the type byte, then the skipped piece, then the
    // caller's buffer. A skip length of 0 takes nothing.
    iovec parts[3] = {{&packet_type, kDatagramHeader}, {skip, skip_length}, {buffer, capacity}};
    msghdr message{};
    out.from = sockaddr_in{};
    message.msg_name = &out.from;
    message.msg_namelen = sizeof out.from;
    message.msg_iov = parts;
    message.msg_iovlen = 3;
    ssize_t got;
    do {
        got = recvmsg(fd, &message, flags | MSG_TRUNC);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return -1;
    // MSG_TRUNC makes recvmsg report the datagram's real length.
    out.total = got > 0 ? static_cast<size_t>(got) - kDatagramHeader : 0;
    // For 100 payload bytes, a skip of 40 and a capacity of 50, 60 remain after the skip, so
    // length is 50 and truncated is set.
    const size_t after_skip = out.total > skip_length ? out.total - skip_length : 0;
    out.truncated = after_skip > capacity;
    out.length = out.truncated ? capacity : after_skip;
    out.packet_type = packet_type;
    return 0;
}

namespace {

bool wait_for(int fd, short events, int timeout_ms) {
    pollfd entry{fd, events, 0};
    int ready;
    do {
        ready = poll(&entry, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    // An error or hang-up on the descriptor also makes poll return a positive count, so true does
    // not promise that the next call succeeds.
    return ready > 0;
}

}  // namespace

bool wait_writable(int fd, int timeout_ms) { return wait_for(fd, POLLOUT, timeout_ms); }
bool wait_readable(int fd, int timeout_ms) { return wait_for(fd, POLLIN, timeout_ms); }

}  // namespace ipxnet
