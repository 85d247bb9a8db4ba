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
    // Big messages until one is stuck behind the full socket; the next big
    // one finds too few free blocks.
    const Bytes big = pattern(60000, 1);
    ResultCode rc = 0;
    std::vector<Bytes> sent(blockSocket(s, big, &rc), big);
    ASSERT_EQ(rc, noSendBuffer);
    // Small messages still find blocks and the second slot, until every slot
    // is taken: then the message is refused and nothing is copied. (The
    // socket may still let a trickle through meanwhile.)
    const Bytes small = pattern(100, 9);
    SendPiece p{small.data(), 100};
    for (int i = 0; i < 100000 && (rc = cxiSend(s, &p, 1)) == 0; ++i) sent.push_back(small);
    ASSERT_EQ(rc, sendQueueFull);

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
    ResultCode rc = 0;
    const int sent = blockSocket(s, msg, &rc);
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
    ResultCode rc = 0;
    const int bigs = blockSocket(s, big, &rc);
    ASSERT_EQ(rc, noSendBuffer);

    // Many senders race for the last slots: the ring never holds more
    // messages than it has slots, and every message accepted arrives once,
    // whole and in its place.
    const Bytes small = pattern(100, 2);
    std::atomic<int> accepted{0};
    std::atomic<bool> overfilled{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t)
        senders.emplace_back([&] {
            SendPiece p{small.data(), 100};
            for (int i = 0; i < 200; ++i) {
                const ResultCode rc = cxiSend(s, &p, 1);
                if (rc == 0) ++accepted;
                EnterCriticalSection(&s->sendLock);
                if (s->send.count > s->send.slotCount) overfilled = true;
                LeaveCriticalSection(&s->sendLock);
            }
        });
    for (auto& t : senders) t.join();
    EXPECT_FALSE(overfilled.load());
    for (int i = 0; i < bigs; ++i) ASSERT_EQ(peer.receive(), big) << i;
    for (int i = 0; i < accepted.load(); ++i) ASSERT_EQ(peer.receive(), small) << i;
    uint8_t extra[16];
    EXPECT_TRUE(peer.connection->receive(extra, sizeof extra, 200).timed_out);
}

}  // namespace
}  // namespace cxitest
