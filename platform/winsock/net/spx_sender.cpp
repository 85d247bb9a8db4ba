/*
 * Writes framed packets to a non-blocking send and keeps whatever the kernel refuses in tail_,
 * between tail_begin_ and tail_end_. A new packet may start only when that rest is gone, or its
 * bytes would land in the middle of the previous one. send_packet_blocking keeps this order by
 * flushing before and after its own packet.
 */
#include <ipxnet/spx_stream.h>
#include <ipxnet/wire.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace ipxnet {

// Room for the largest packet, 3 + 65535 bytes, since the kernel may take none of it.
SpxSender::SpxSender() : tail_(new uint8_t[kFrameHeader + kMaxFramePayload]) {}

int SpxSender::send_packet(int fd, const void *payload, size_t length, uint8_t flags) {
    uint8_t header[kFrameHeader];
    // The length must not exceed kMaxFramePayload: the header field has 16 bits and tail_ is sized
    // to match.
    put_frame_header(header, static_cast<uint16_t>(length), flags);
    iovec parts[2] = {{header, kFrameHeader}, {const_cast<void *>(payload), length}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    ssize_t sent;
    do {
        sent = sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        // A full send buffer counts as zero bytes sent, so the whole packet goes to the tail and
        // the call still returns 0.
        sent = 0;
    }
    const size_t done = static_cast<size_t>(sent);
    if (done == kFrameHeader + length) return 0;
    // Keep the rest: first what is left of the header, then of the payload.
    size_t kept = 0;
    if (done < kFrameHeader) {
        std::memcpy(tail_.get(), header + done, kFrameHeader - done);
        kept = kFrameHeader - done;
    }
    // With a 10-byte payload and 2 bytes sent, 1 header byte and all 10 payload bytes are kept;
    // with 5 sent, the header is done and the last 8 payload bytes are kept.
    const size_t payload_done = done > kFrameHeader ? done - kFrameHeader : 0;
    std::memcpy(tail_.get() + kept, static_cast<const uint8_t *>(payload) + payload_done,
                length - payload_done);
    tail_begin_ = 0;
    tail_end_ = kept + length - payload_done;
    return 0;
}

int SpxSender::flush(int fd) {
    while (!idle()) {
        const ssize_t sent = send(fd, tail_.get() + tail_begin_, tail_end_ - tail_begin_,
                                  MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            // Both names for a full buffer become EAGAIN, the one value send_packet_blocking tests
            // for.
            return errno == EWOULDBLOCK ? EAGAIN : errno;
        }
        tail_begin_ += static_cast<size_t>(sent);
    }
    tail_begin_ = tail_end_ = 0;
    return 0;
}

int send_packet_blocking(int fd, SpxSender &sender, const void *payload, size_t length,
                         uint8_t flags) {
    int error = sender.flush(fd);
    while (error == EAGAIN) {
        wait_writable(fd, -1);
        error = sender.flush(fd);
    }
    if (error == 0) error = sender.send_packet(fd, payload, length, flags);
    while (error == 0 && !sender.idle()) {
        wait_writable(fd, -1);
        error = sender.flush(fd);
        // EAGAIN only means another wait, so it is cleared to keep the loop running; other errors
        // end it.
        if (error == EAGAIN) error = 0;
    }
    return error;
}

int send_control_packet(int fd, SpxSender &sender, uint16_t connection_id) {
    const uint8_t id[2] = {static_cast<uint8_t>(connection_id >> 8),
                           static_cast<uint8_t>(connection_id)};
    return send_packet_blocking(fd, sender, id, sizeof id, kControl);
}

}  // namespace ipxnet
