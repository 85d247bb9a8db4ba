// A raw SPX peer for the session tests: it accepts the stream's connection on
// the emulated network and sends and receives whole messages as bytes, so a
// test can put any frame, well formed or not, in front of the session layer.
#pragma once

#include "client/session/frame.h"

#include <spxserver/server.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The wire form of a header followed by `body`; the header's lengths are
// sent as given, so they may disagree with the body.
inline Bytes wireMessage(const MessageHeader& h, const Bytes& body = {}) {
    Bytes out(QL_HEADER_SIZE);
    ql::frame::packHeader(h, out.data());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A private-data block as it travels: vendor, little-endian length, data.
inline Bytes privateBlock(const char* vendor, uint16_t length, uint8_t fill) {
    Bytes out(QL_PRIVATE_HEAD_SIZE + length, fill);
    std::memset(out.data(), 0, 32);
    std::strncpy(reinterpret_cast<char*>(out.data()), vendor, 31);
    out[32] = static_cast<uint8_t>(length);
    out[33] = static_cast<uint8_t>(length >> 8);
    return out;
}

// A well-formed message: header with matching lengths, PDU, private block.
inline Bytes framedMessage(uint16_t cls, uint16_t type, uint32_t invokeID, const Bytes& pdu,
                           const Bytes& priv = {}) {
    MessageHeader h{};
    h.headerMark = 1;
    h.invokeID = invokeID;
    h.messageClass = cls;
    h.messageType = type;
    h.pduLength = static_cast<uint16_t>(pdu.size());
    h.privateLength = static_cast<uint16_t>(priv.size());
    Bytes body = pdu;
    body.insert(body.end(), priv.begin(), priv.end());
    return wireMessage(h, body);
}

class RawPeer {
public:
    // Listens on `ipxSocket` and accepts the next connection in the
    // background, since the client's connect waits for the accept.
    RawPeer(const ipxnet::Settings& settings, uint16_t ipxSocket) {
        int error = 0;
        listener_ = spxserver::SpxListener::open(settings, ipxSocket, error);
        if (!listener_) {
            ADD_FAILURE() << "listen on IPX socket " << ipxSocket << ": errno " << error;
            return;
        }
        acceptor_ = std::thread([this] {
            int e = 0;
            connection_ = listener_->accept(10000, e);
        });
    }
    ~RawPeer() { waitAccepted(); }

    // The 12-byte address the client connects to.
    void address(uint8_t out[12]) const {
        const ipxnet::IpxAddress a = listener_->address();
        std::memcpy(out, &a, 12);
    }

    spxserver::SpxConnection* waitAccepted() {
        if (acceptor_.joinable()) acceptor_.join();
        return connection_.get();
    }

    void send(const Bytes& message) {
        ASSERT_NE(waitAccepted(), nullptr);
        ASSERT_EQ(connection_->send(message.data(), message.size(), true), 0);
    }

    // One whole message, or an empty vector when none comes in time.
    Bytes receive(int timeoutMs = 5000) {
        Bytes out;
        if (!waitAccepted()) return out;
        uint8_t chunk[8192];
        for (;;) {
            const auto r = connection_->receive(chunk, sizeof chunk, timeoutMs);
            if (r.error || r.closed || r.timed_out) return {};
            out.insert(out.end(), chunk, chunk + r.bytes);
            if (r.end_of_message) return out;
        }
    }

    void abort() {
        if (waitAccepted()) connection_->abort();
    }

private:
    std::unique_ptr<spxserver::SpxListener> listener_;
    std::unique_ptr<spxserver::SpxConnection> connection_;
    std::thread acceptor_;
};
