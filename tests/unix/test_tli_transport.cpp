// The transport over TLI against a bare SPX peer: messages in several
// packets, the partial read and the rewind, the time-out, the cap on what a
// peer may send, and the lost connection.
#include "unix/cxi_records.h"

#include <spxserver/server.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

class TliTransport : public ::testing::Test {
protected:
    void SetUp() override {
        ipxnet::Settings settings;
        listener = spxserver::SpxListener::open_at_free_offset(settings, 0x5100);
        ASSERT_TRUE(listener);
        setenv("QL_IPX_PORT_OFFSET", std::to_string(settings.port_offset).c_str(), 1);
        const ipxnet::IpxAddress address = listener->address();
        std::thread accepting([&] {
            int error = 0;
            peer = listener->accept(5000, error);
        });
        ASSERT_EQ(cxiOpen(&stream, nullptr, reinterpret_cast<const uint8_t*>(&address), 0, 0, 0, 0), 0);
        accepting.join();
        ASSERT_TRUE(peer);
        cxiSetAppStream(stream);
    }
    void TearDown() override {
        if (stream) cxiClose(stream);
    }

    // Sends `total` bytes as one message, in packets of at most `piece`.
    void sendMessage(size_t total, size_t piece) {
        std::vector<uint8_t> bytes(total);
        for (size_t i = 0; i < total; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
        for (size_t at = 0; at < total; at += piece) {
            const size_t n = std::min(piece, total - at);
            ASSERT_EQ(peer->send(bytes.data() + at, n, at + n == total), 0);
        }
    }

    std::unique_ptr<spxserver::SpxListener> listener;
    std::unique_ptr<spxserver::SpxConnection> peer;
    TransportStream* stream = nullptr;
};

TEST_F(TliTransport, AMessageInSeveralPacketsIsReadWholeAndAgainAfterARewind) {
    EXPECT_EQ(cxiSelect(stream, nullptr, 0), noMessage);
    sendMessage(10000, 3000);
    ASSERT_EQ(cxiSelect(stream, nullptr, 5000), 0);
    uint8_t buf[10000];
    uint16_t length = 100, remaining = 0;
    ASSERT_EQ(cxiReceive(stream, buf, &length, &remaining), 0);
    EXPECT_EQ(length, 100);
    EXPECT_EQ(remaining, 9900);

    uint16_t count = 0;
    cxiRewindMsg(stream, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(cxiSelect(stream, nullptr, 0), 0);  // the rewound message needs no wait
    length = sizeof buf;
    ASSERT_EQ(cxiReceive(stream, buf, &length, &remaining), 0);
    EXPECT_EQ(length, 10000);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(buf[9999], static_cast<uint8_t>(9999 * 7));
    length = 100;  // nothing is left to read
    ASSERT_EQ(cxiReceive(stream, buf, &length, &remaining), 0);
    EXPECT_EQ(length, 0);
    uint16_t pending = 9;
    cxiReleaseMsg(stream, &pending);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(cxiSelect(stream, nullptr, 0), noMessage);
}

TEST_F(TliTransport, APeerCannotSendMoreThanAHeaderCanAnnounce) {
    sendMessage(18 + 65535 + 65535, 65535);  // the largest: delivered
    ASSERT_EQ(cxiSelect(stream, nullptr, 5000), 0);
    uint16_t length = 18, remaining = 0;
    uint8_t head[18];
    ASSERT_EQ(cxiReceive(stream, head, &length, &remaining), 0);
    cxiReleaseMsg(stream, nullptr);

    sendMessage(18 + 65535 + 65535 + 1, 65535);  // one byte more: the stream is broken
    ASSERT_EQ(cxiSelect(stream, nullptr, 5000), 0);
    EXPECT_EQ(cxiReceive(stream, head, &length, &remaining), streamFailed);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(cxiIsLossMsg(stream));
    const SendPiece piece{head, sizeof head};
    EXPECT_EQ(cxiSend(stream, &piece, 1), streamFailed);
}

TEST_F(TliTransport, ALostConnectionWakesTheWaitAndReadsAsFailed) {
    peer->abort();
    ScStream* owner = reinterpret_cast<ScStream*>(1);
    ASSERT_EQ(cxiSelect(nullptr, &owner, 5000), 0);
    EXPECT_EQ(owner, nullptr);  // this stream's owner
    uint8_t buf[18];
    uint16_t length = sizeof buf;
    EXPECT_EQ(cxiReceive(stream, buf, &length, nullptr), streamFailed);
    EXPECT_EQ(cxiClose(stream), 0);
    EXPECT_EQ(cxiClose(stream), badHandle);
    stream = nullptr;
    EXPECT_EQ(cxiSelect(nullptr, nullptr, 0), badHandle);  // no application stream is left
}

}  // namespace
