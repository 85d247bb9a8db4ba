// The two halves of an SPX connection over TCP, shared by the client
// stand-in and the server side. Neither locks: the owner serialises access.
#ifndef QL_IPXNET_SPX_STREAM_H
#define QL_IPXNET_SPX_STREAM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>


namespace ipxnet {

// Receives packets into one buffer allocated up front and hands out the bytes
// of one message at a time, never mixing two messages in one read.
class SpxReceiver {
public:
    static constexpr size_t kCapacity = 16384;

    SpxReceiver();

    enum class Fill { data, would_block, closed, failed };
    // Moves what the connection has into the buffer. With `wait` it blocks
    // until at least one byte, the end of the connection or an error.
    Fill fill(int fd, bool wait);

    // What the buffer holds of the current message: its bytes, and whether
    // the message's end is among them.
    struct Current {
        size_t bytes;
        bool complete;
    };
    Current current() const;
    // A read can return something now: a byte, or the end of an empty message.
    bool deliverable() const {
        const Current c = current();
        return c.bytes > 0 || c.complete;
    }

    // Copies up to `capacity` bytes of the current message. `ended` tells
    // whether the copy reached the end of the message.
    size_t take(uint8_t *out, size_t capacity, bool &ended);

    // The connection identifier of the control packet, once it has arrived.
    std::optional<uint16_t> control_id() const { return control_id_; }
    bool closed() const { return closed_; }
    int error() const { return error_; }
    // The last fill left nothing behind in the kernel.
    bool drained() const { return drained_; }

private:
    bool next_frame();
    void skip_idle_frames();

    std::unique_ptr<uint8_t[]> buffer_;
    size_t begin_ = 0;  // unread bytes are [begin_, end_)
    size_t end_ = 0;
    bool in_frame_ = false;  // a header was read; frame_left_ > 0 then
    uint32_t frame_left_ = 0;
    bool frame_ends_message_ = false;
    std::optional<uint16_t> control_id_;
    bool closed_ = false;
    bool drained_ = false;
    int error_ = 0;
};

// Sends packets whole: what the kernel does not take at once is kept (at most
// one packet) and pushed out by flush(), so that a packet is never cut.
class SpxSender {
public:
    SpxSender();

    bool idle() const { return tail_begin_ == tail_end_; }

    // Precondition: idle(). Hands one packet to the kernel without waiting;
    // the rest is kept. Returns 0 or the errno of a failed write.
    int send_packet(int fd, const void *payload, size_t length, uint8_t flags);
    // Pushes the kept rest out without waiting: 0 when none is left, EAGAIN
    // while some remains, or the errno of a failed write.
    int flush(int fd);

private:
    std::unique_ptr<uint8_t[]> tail_;
    size_t tail_begin_ = 0;
    size_t tail_end_ = 0;
};

// Sends one packet and waits until all of it has gone to the kernel.
int send_packet_blocking(int fd, SpxSender &sender, const void *payload, size_t length,
                         uint8_t flags);

// Sends the control packet that opens a connection on the accepting side.
int send_control_packet(int fd, SpxSender &sender, uint16_t connection_id);

}  // namespace ipxnet

#endif
