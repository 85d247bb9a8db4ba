/*
 * Turns a TCP byte stream into messages held in one fixed buffer. The owner calls fill to append
 * what the socket has, asks current how much of the message is there, and then calls take to copy
 * it out. A data packet may be larger than the buffer, because take consumes it in pieces and
 * in_frame_ with frame_left_ remember the position between calls. An error is sticky: once error_
 * is set, every later fill fails.
 */
#include <ipxnet/spx_stream.h>
#include <ipxnet/wire.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ipxnet {

SpxReceiver::SpxReceiver() : buffer_(new uint8_t[kCapacity]) {}

SpxReceiver::Fill SpxReceiver::fill(int fd, bool wait) {
    if (error_ != 0) return Fill::failed;
    // Unread bytes move to the front so that all free space lies in one piece behind end_.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const size_t space = kCapacity - end_;
    // A recv with no room would return 0, which would be mistaken below for the end of the
    // connection.
    if (space == 0) return Fill::data;
    ssize_t got;
    do {
        got = recv(fd, buffer_.get() + end_, space, wait ? 0 : MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        end_ += static_cast<size_t>(got);
        // A read shorter than the space offered means the kernel had no more at that moment.
        drained_ = static_cast<size_t>(got) < space;
        skip_idle_frames();
        return error_ != 0 ? Fill::failed : Fill::data;
    }
    drained_ = true;
    if (got == 0) {
        closed_ = true;
        return Fill::closed;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Fill::would_block;
    error_ = errno;
    return Fill::failed;
}

// Packets that carry nothing a reader could see (control packets, empty
// packets that do not end a message) are consumed as soon as they are whole,
// so that a full buffer always holds something deliverable.
void SpxReceiver::skip_idle_frames() {
    // Inside a packet the bytes at begin_ are payload, so they must not be read as a header.
    while (!in_frame_ && end_ - begin_ >= kFrameHeader) {
        const FrameHeader header = read_frame_header(buffer_.get() + begin_);
        if (header.flags & kControl) {
            // A control packet is skipped only once whole; one longer than
            // the buffer could never be, and would stall the connection.
            if (kFrameHeader + header.length > kCapacity) {
                error_ = EPROTO;
                return;
            }
            if (end_ - begin_ < kFrameHeader + header.length) return;
            if (header.length >= 2) {
                const uint8_t *id = buffer_.get() + begin_ + kFrameHeader;
                control_id_ = static_cast<uint16_t>((id[0] << 8) | id[1]);
            }
            begin_ += kFrameHeader + header.length;
        } else if (header.length == 0 && !(header.flags & kEndOfMessage)) {
            begin_ += kFrameHeader;
        } else {
            // The header of a visible packet stays in the buffer for next_frame to consume.
            return;
        }
    }
}

bool SpxReceiver::next_frame() {
    skip_idle_frames();
    if (end_ - begin_ < kFrameHeader) return false;
    const FrameHeader header = read_frame_header(buffer_.get() + begin_);
    begin_ += kFrameHeader;
    in_frame_ = true;
    frame_left_ = header.length;
    frame_ends_message_ = (header.flags & kEndOfMessage) != 0;
    return true;
}

// Walks the buffer on local copies of the read position, so nothing is consumed. With a whole
// 5-byte packet that does not end the message, followed by a 3-byte packet of which 2 bytes have
// arrived, it reports 7 bytes and not complete.
SpxReceiver::Current SpxReceiver::current() const {
    Current result{0, false};
    size_t at = begin_;
    bool in = in_frame_;
    size_t left = frame_left_;
    bool ends = frame_ends_message_;
    for (;;) {
        if (in) {
            const size_t here = std::min(left, end_ - at);
            result.bytes += here;
            if (here < left) return result;
            at += here;
            if (ends) {
                result.complete = true;
                return result;
            }
        }
        if (end_ - at < kFrameHeader) return result;
        const FrameHeader header = read_frame_header(buffer_.get() + at);
        at += kFrameHeader;
        if (header.flags & kControl) {
            if (end_ - at < header.length) return result;
            at += header.length;
            in = false;
            continue;
        }
        in = true;
        left = header.length;
        ends = (header.flags & kEndOfMessage) != 0;
    }
}

// Joins the packets of one message until it ends, the buffered bytes run out or the output is
// full. When the output fills exactly at the end of a packet the loop still goes on, so an empty
// closing packet already in the buffer sets ended in this call rather than needing another read.
size_t SpxReceiver::take(uint8_t *out, size_t capacity, bool &ended) {
    ended = false;
    size_t copied = 0;
    for (;;) {
        if (!in_frame_ && !next_frame()) break;
        const size_t here = std::min({size_t{frame_left_}, end_ - begin_, capacity - copied});
        std::memcpy(out + copied, buffer_.get() + begin_, here);
        copied += here;
        begin_ += here;
        frame_left_ -= static_cast<uint32_t>(here);
        // Something is left of this packet, either not yet received or without room in the output;
        // in_frame_ stays set so that the next take resumes here.
        if (frame_left_ > 0) break;
        in_frame_ = false;
        if (frame_ends_message_) {
            ended = true;
            break;
        }
    }
    if (begin_ == end_) begin_ = end_ = 0;
    return copied;
}

}  // namespace ipxnet
