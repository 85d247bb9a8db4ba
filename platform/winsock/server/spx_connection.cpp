/*
 * Sends and receives SPX packets on a TCP stream whose descriptor the object owns. sender_ and
 * receiver_ keep the framing state of each direction between calls, so what one receive has read
 * from the kernel but not delivered stays for the next.
 */
#include <spxserver/server.h>

#include <ipxnet/address.h>
#include <ipxnet/wire.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace spxserver {

SpxConnection::SpxConnection(int fd, uint16_t connection_id, const IpxAddress &peer)
    : fd_(fd), connection_id_(connection_id), peer_(peer) {}

SpxConnection::~SpxConnection() { ::close(fd_); }

int SpxConnection::send(const void *data, size_t length, bool end_of_message) {
    if (length > ipxnet::kMaxFramePayload) return EMSGSIZE;
    return ipxnet::send_packet_blocking(fd_, sender_, data, length,
                                        end_of_message ? ipxnet::kEndOfMessage : 0);
}

SpxConnection::Received SpxConnection::receive(void *buffer, size_t capacity, int timeout_ms) {
    Received result;
    using Fill = ipxnet::SpxReceiver::Fill;
    // What is already deliverable goes out before a close or error is reported. timeout_ms bounds
    // each single wait; a fill that brings nothing deliverable leads to a new one.
    while (!receiver_.deliverable()) {
        if (receiver_.closed() || receiver_.error() != 0) {
            result.closed = receiver_.closed();
            result.error = receiver_.error();
            return result;
        }
        const Fill fill = receiver_.fill(fd_, false);
        // A zero wait needs no poll: the read just said nothing is there.
        if (fill == Fill::would_block && (timeout_ms == 0 || !ipxnet::wait_readable(fd_, timeout_ms))) {
            result.timed_out = true;
            return result;
        }
    }
    result.bytes = receiver_.take(static_cast<uint8_t *>(buffer), capacity, result.end_of_message);
    return result;
}

void SpxConnection::abort() {
    // Linger on with zero seconds makes the close in the destructor discard unsent data and reset
    // the connection.
    const linger now{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace spxserver
