// A raw SPX peer for the transport tests: a listener on the emulated IPX
// network, the socket-window thread running for the whole test program, and
// helpers to open a stream, exchange messages and wait for the transport's
// asynchronous work.
#pragma once

#include "client/transport/cxi_records.h"

#include <spxserver/server.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cxitest {

using Bytes = std::vector<uint8_t>;

// The network offset of this test program; every test program has its own so
// that ctest may run them side by side.
inline uint16_t portOffset() {
    const char* v = std::getenv("QL_IPX_PORT_OFFSET");
    return static_cast<uint16_t>(v ? std::atoi(v) : 0);
}

inline Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return b;
}

// Polls `done` until it holds or `ms` pass.
inline bool eventually(const std::function<bool()>& done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// What the notification routine saw.
struct Announcements {
    std::mutex lock;
    std::vector<bool> lossFlags;  // one entry per call: true for the loss slot
    std::function<void()> inside;  // runs inside the routine, on the socket-window thread
    void setInside(std::function<void()> f) {
        std::lock_guard<std::mutex> g(lock);
        inside = std::move(f);
    }
    bool lastWasLoss() {
        std::lock_guard<std::mutex> g(lock);
        return !lossFlags.empty() && lossFlags.back();
    }
    size_t count() {
        std::lock_guard<std::mutex> g(lock);
        return lossFlags.size();
    }
};

class TransportEnvironment : public ::testing::Environment {
public:
    explicit TransportEnvironment(uint16_t offset) : offset_(offset) {}
    void SetUp() override {
        setenv("QL_IPX_PORT_OFFSET", std::to_string(offset_).c_str(), 1);
        ASSERT_TRUE(cxiStartThread(reinterpret_cast<HINSTANCE>(&instanceTag)));
    }
    void TearDown() override { cxiStopThread(); }

private:
    static inline int instanceTag = 0;
    uint16_t offset_;
};

struct Peer {
    std::unique_ptr<spxserver::SpxConnection> connection;

    void send(const Bytes& b) { ASSERT_EQ(connection->send(b.data(), b.size()), 0); }
    void sendPart(const Bytes& b, bool end) { ASSERT_EQ(connection->send(b.data(), b.size(), end), 0); }

    // One whole message; fails the test when the parts do not end in time.
    Bytes receive(int timeoutMs = 3000) {
        Bytes out;
        uint8_t buf[70000];
        for (;;) {
            auto r = connection->receive(buf, sizeof buf, timeoutMs);
            if (r.timed_out || r.closed || r.error) {
                ADD_FAILURE() << "peer receive: timed out " << r.timed_out << " closed " << r.closed;
                return out;
            }
            out.insert(out.end(), buf, buf + r.bytes);
            if (r.end_of_message) return out;
        }
    }
};

class TransportTest : public ::testing::Test {
public:
    static constexpr uint16_t listenSocket = 0x8123;

protected:
    void SetUp() override {
        spxserver::Settings settings;
        settings.port_offset = portOffset();
        int error = 0;
        listener_ = spxserver::SpxListener::open(settings, listenSocket, error);
        ASSERT_TRUE(listener_) << "listen: " << error;
    }
    void TearDown() override {
        for (TransportStream* s : open_) cxiClose(s);
    }

    // Opens a stream to the listener and accepts it on the peer side.
    TransportStream* open(Peer& peer, uint16_t sendQueue = 0, uint16_t sendSpare = 0, uint16_t recvQueue = 0,
                          uint16_t recvSpare = 0, ScStream* owner = nullptr) {
        auto accepted = std::async(std::launch::async, [this] {
            int error = 0;
            return listener_->accept(5000, error);
        });
        const ipxnet::IpxAddress addr = listener_->address();
        TransportStream* s = nullptr;
        const ResultCode rc = cxiOpen(&s, owner ? owner : ownerTag(), reinterpret_cast<const uint8_t*>(&addr),
                                      sendQueue, sendSpare, recvQueue, recvSpare);
        peer.connection = accepted.get();
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(peer.connection);
        if (s) open_.push_back(s);
        return s;
    }
    void forget(TransportStream* s) { std::erase(open_, s); }

    static ScStream* ownerTag() { return reinterpret_cast<ScStream*>(&ownerTag_); }

    // Notification routine recording into `announcements` (set per test).
    static uint16_t record(ScStream*, const DataBlock* first, uint16_t word) {
        std::function<void()> inside;
        {
            std::lock_guard<std::mutex> g(announcements->lock);
            announcements->lossFlags.push_back(first == nullptr);
            inside = announcements->inside;
        }
        if (inside) inside();
        return static_cast<uint16_t>(word + 1);
    }
    static inline Announcements* announcements = nullptr;

    // Selects, reads and releases one whole message; the result code of the
    // first failing step otherwise.
    static ResultCode readMessage(TransportStream* s, Bytes& out, DWORD timeout = 3000) {
        ResultCode rc = cxiSelect(s, nullptr, timeout);
        if (rc != 0) return rc;
        out.assign(70000, 0);
        uint16_t length = 65535, remaining = 0;
        rc = cxiReceive(s, out.data(), &length, &remaining);
        out.resize(length);
        if (rc != 0) {
            cxiReleaseMsg(s, nullptr);
            return rc;
        }
        EXPECT_EQ(remaining, 0);
        return cxiReleaseMsg(s, nullptr);
    }

    // Sends `message` until the send ring stays full: the peer reads nothing,
    // so once both ends' socket buffers are full no FD_WRITE brings room
    // back. A first refusal is not enough, since the buffers still drain into
    // each other for a while. Returns how many messages were accepted; the
    // last refusal's code is in `*refusal`.
    static int blockSocket(TransportStream* s, const Bytes& message, ResultCode* refusal) {
        SendPiece p{message.data(), static_cast<uint16_t>(message.size())};
        int sent = 0;
        for (int round = 0; round < 200; ++round) {
            ResultCode rc;
            while ((rc = cxiSend(s, &p, 1)) == 0) ++sent;
            *refusal = rc;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if ((rc = cxiSend(s, &p, 1)) != 0) {
                *refusal = rc;
                return sent;
            }
            ++sent;
        }
        ADD_FAILURE() << "the socket never stayed blocked";
        return sent;
    }

    std::unique_ptr<spxserver::SpxListener> listener_;
    std::vector<TransportStream*> open_;

private:
    static inline int ownerTag_ = 0;
};

}  // namespace cxitest
