/*
 * Builds one framed message in memory and reads one whole message off an SPX connection. The
 * builder encodes the value into a stack buffer first, so that both lengths are known before the
 * output is sized and the header packed. The reader alternates a receive that does not wait with a
 * poll on the connection and the stop descriptor, under one deadline for all the pieces of a
 * message.
 */
#include "sim/message_io.h"

#include "client/asn1/codec.h"
#include "client/session/frame.h"

#include <poll.h>

#include <chrono>
#include <cstring>
#include <optional>

namespace qlsim {

using Clock = std::chrono::steady_clock;

bool buildMessage(MessageHeader header, const ql::asn1::Module& module, const void* value,
                  const PrivateData* priv, Bytes& out) {
    uint8_t buffer[QL_MAX_ENCODED_PDU];
    const uint8_t* pdu = nullptr;
    size_t pduLength = 0;
    if (ql::asn1::encodePDU(module, header.messageType, value, buffer, sizeof buffer, &pdu,
                            &pduLength) != ql::asn1::CodecStatus::ok)
        return false;
    const size_t privLength = priv ? QL_PRIVATE_HEAD_SIZE + size_t{priv->length} : 0;
    // Checked before the cast to 16 bits below; `out` is still untouched when this returns false.
    if (privLength > UINT16_MAX || QL_HEADER_SIZE + pduLength + privLength > QL_MAX_MESSAGE)
        return false;
    header.headerMark = 1;
    header.pduLength = static_cast<uint16_t>(pduLength);
    header.privateLength = static_cast<uint16_t>(privLength);
    out.resize(QL_HEADER_SIZE + pduLength + privLength);
    ql::frame::packHeader(header, out.data());
    std::memcpy(out.data() + QL_HEADER_SIZE, pdu, pduLength);
    if (priv) {
        uint8_t* block = out.data() + QL_HEADER_SIZE + pduLength;
        std::memcpy(block, priv->vendor, sizeof priv->vendor);
        // Low byte first: a length of 300 is stored as 44, then 1.
        block[32] = static_cast<uint8_t>(priv->length);
        block[33] = static_cast<uint8_t>(priv->length >> 8);
        std::memcpy(block + QL_PRIVATE_HEAD_SIZE, priv->data, priv->length);
    }
    return true;
}

namespace {

enum class Wait { readable, stopped, timedOut };

// Waits until the connection or the stop descriptor can be read, or until
// `deadline` (none: no limit).
Wait waitReadable(int fd, int stopFd, std::optional<Clock::time_point> deadline) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    int ms = -1;
    if (deadline) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on zero waits.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
        ms = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    const int ready = poll(fds, 2, ms);
    // Stop wins when both are ready. A failed poll counts as readable, so the caller tries receive
    // again.
    if (ready > 0 && (fds[1].revents & POLLIN)) return Wait::stopped;
    if (ready == 0) return Wait::timedOut;
    return Wait::readable;
}

}  // namespace

ReadResult readMessage(spxserver::SpxConnection& connection, int stopFd, Bytes& out,
                       int timeoutMs) {
    std::optional<Clock::time_point> deadline;
    if (timeoutMs >= 0) deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    out.clear();
    uint8_t chunk[4096];
    for (;;) {
        // A zero wait first: the receiver may hold bytes the descriptor no
        // longer announces.
        const auto r = connection.receive(chunk, sizeof chunk, 0);
        if (r.timed_out) {
            const Wait w = waitReadable(connection.fd(), stopFd, deadline);
            if (w == Wait::stopped) return ReadResult::stopped;
            if (w == Wait::timedOut) return ReadResult::timedOut;
            continue;
        }
        if (r.closed) return ReadResult::closed;
        if (r.error) return ReadResult::failed;
        // With `out` full, room is 0 and the loop still receives, so an oversized message is
        // consumed to its end.
        const size_t room = QL_MAX_MESSAGE - out.size();
        out.insert(out.end(), chunk, chunk + (r.bytes < room ? r.bytes : room));
        if (r.end_of_message) return ReadResult::message;
    }
}

bool pause(int stopFd, int ms) {
    pollfd fd{stopFd, POLLIN, 0};
    return poll(&fd, 1, ms) == 0;
}

}  // namespace qlsim
