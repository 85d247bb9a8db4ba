// Sending: block boundaries, the limits of the send ring, resuming after the
// socket would block, and senders racing for the last slots.
#include "transport_fixture.h"

namespace cxitest {
namespace {

TEST_F(TransportTest, MessagesOfEverySizeArriveWholeAsOneMessage) {
    Peer peer;
    TransportStream* s = open(peer, 2, 14);
    ASSERT_TRUE(s);
    EXPECT_EQ(cxiGetServerConnectionID(s), peer.connection->connection_id());
    for (size_t size : {size_t{0}, size_t{1}, size_t{4272}, size_t{4273}, size_t{8544}, size_t{10000},
                        size_t{65535}}) {
        const Bytes msg = pattern(size, static_cast<uint8_t>(size));
        // Header, body and trailer as three pieces, as the session layer hands them.
        const uint16_t a = static_cast<uint16_t>(std::min<size_t>(size, 18));
        const uint16_t b = static_cast<uint16_t>((size - a) / 2);
        SendPiece pieces[3] = {{msg.data(), a}, {msg.data() + a, b},
                               {msg.data() + a + b, static_cast<uint16_t>(size - a - b)}};
        ASSERT_EQ(cxiSend(s, pieces, 3), 0) << size;
        EXPECT_EQ(peer.receive(), msg) << size;
    }
}

TEST_F(TransportTest, MessageLongerThanTheFrameIsRefusedBeforeAnythingIsTaken) {
    Peer peer;
    TransportStream* s = open(peer);
    ASSERT_TRUE(s);
    const Bytes half = pattern(40000, 3);
    SendPiece pieces[2] = {{half.data(), 40000}, {half.data(), 25536}};  // 65536 bytes
    EXPECT_EQ(cxiSend(s, pieces, 2), badParameter);
    SendPiece one{half.data(), 100};
    ASSERT_EQ(cxiSend(s, &one, 1), 0);  // the ring is as it was
    EXPECT_EQ(peer.receive(), Bytes(half.begin(), half.begin() + 100));
}

TEST_F(TransportTest, FullRingRefusesThenDrainsInOrderAfterTheSocketAcceptsAgain) {
    Peer peer;
    TransportStream* s = open(peer, 2, 14);  // two slots, sixteen blocks
    ASSERT_TRUE(s);
    std::vector<Bytes> sent;
    // Big messages until one is stuck behind the full socket; the next big
    // one finds too few free blocks.
    const Bytes big = pattern(60000, 1);
    ResultCode rc = 0;
    for (int i = 0; i < 3000 && rc == 0; ++i) {
        SendPiece p{big.data(), 60000};
        if ((rc = cxiSend(s, &p, 1)) == 0) sent.push_back(big);
    }
    ASSERT_EQ(rc, noSendBuffer);
    // A small one still finds a block and the second slot; a third message
    // finds every slot taken and nothing is copied.
    const Bytes small = pattern(100, 9);
    SendPiece p{small.data(), 100};
    ASSERT_EQ(cxiSend(s, &p, 1), 0);
    sent.push_back(small);
    EXPECT_EQ(cxiSend(s, &p, 1), sendQueueFull);

    // The peer reads; FD_WRITE resumes the pump and everything arrives in order.
    for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(peer.receive(), sent[i]) << "message " << i;
    ASSERT_TRUE(eventually([&] { return cxiSend(s, &p, 1) == 0; }));
    EXPECT_EQ(peer.receive(), small);
}

TEST_F(TransportTest, TwoBlocksHoldOneMessageOfUpTo8544Bytes) {
    Peer peer;
    TransportStream* s = open(peer);  // two slots, two blocks
    ASSERT_TRUE(s);
    const Bytes msg = pattern(8544, 5);
    SendPiece p{msg.data(), 8544};
    ResultCode rc = 0;
    int sent = 0;
    for (; sent < 20000 && (rc = cxiSend(s, &p, 1)) == 0; ++sent) {
    }
    // The stuck message holds both blocks, or one once its first part has
    // gone: no further two-block message fits.
    ASSERT_EQ(rc, noSendBuffer);
    SendPiece twoBlocks{msg.data(), 4273};
    EXPECT_EQ(cxiSend(s, &twoBlocks, 1), noSendBuffer);
    for (int i = 0; i < sent; ++i) ASSERT_EQ(peer.receive(), msg) << i;
}

TEST_F(TransportTest, RacingSendersNeverQueueMoreMessagesThanSlots) {
    Peer peer;
    TransportStream* s = open(peer, 4, 14);
    ASSERT_TRUE(s);
    const Bytes big = pattern(60000, 1);
    int bigs = 0;
    for (SendPiece p{big.data(), 60000}; bigs < 3000 && cxiSend(s, &p, 1) == 0;) ++bigs;

    // One slot holds the stuck message: of many concurrent senders exactly
    // three more get in.
    const Bytes small = pattern(100, 2);
    std::atomic<int> accepted{0}, full{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t)
        senders.emplace_back([&] {
            SendPiece p{small.data(), 100};
            const ResultCode rc = cxiSend(s, &p, 1);
            if (rc == 0) ++accepted;
            if (rc == sendQueueFull) ++full;
        });
    for (auto& t : senders) t.join();
    EXPECT_EQ(accepted.load(), 3);
    EXPECT_EQ(full.load(), 5);
    for (int i = 0; i < bigs; ++i) peer.receive();
    for (int i = 0; i < accepted.load(); ++i) EXPECT_EQ(peer.receive(), small);
}

}  // namespace
}  // namespace cxitest
