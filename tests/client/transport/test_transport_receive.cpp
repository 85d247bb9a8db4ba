// Receiving: long messages, flow control, announcements, rewinding, the lost
// connection, waits on all streams, and calls made from inside the
// notification routine.
#include "transport_fixture.h"

namespace cxitest {
namespace {

uint16_t queued(TransportStream* s) {
    EnterCriticalSection(&s->receiveLock);
    const uint16_t n = s->receive.count;
    LeaveCriticalSection(&s->receiveLock);
    return n;
}

class ReceiveTest : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        announcements = &seen;
    }
    void TearDown() override {
        TransportTest::TearDown();
        announcements = nullptr;
    }
    Announcements seen;
};

TEST_F(ReceiveTest, LongMessageIsChainedCountedAndAnnouncedOnce) {
    Peer peer;
    TransportStream* s = open(peer, 0, 0, 0, 1);  // three receive blocks
    ASSERT_TRUE(s);
    ASSERT_EQ(cxiSetNotify(s, record), 0);
    const Bytes msg = pattern(10000, 4);
    peer.send(msg);
    ASSERT_TRUE(eventually([&] { return queued(s) == 1; }));
    EXPECT_EQ(seen.count(), 1u);
    Bytes got;
    ASSERT_EQ(readMessage(s, got), 0);
    EXPECT_EQ(got, msg);

    // The same in parts that the peer sends apart: still one message.
    peer.sendPart(Bytes(msg.begin(), msg.begin() + 10), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.sendPart(Bytes(msg.begin() + 10, msg.end()), true);
    ASSERT_EQ(readMessage(s, got), 0);
    EXPECT_EQ(got, msg);
    EXPECT_EQ(seen.count(), 2u);
}

TEST_F(ReceiveTest, ThirdMessageWaitsInTheSocketUntilASlotIsReleased) {
    Peer peer;
    TransportStream* s = open(peer);  // two receive slots, no spares
    ASSERT_TRUE(s);
    const Bytes m[3] = {pattern(100, 1), pattern(200, 2), pattern(300, 3)};
    for (const auto& b : m) peer.send(b);
    ASSERT_TRUE(eventually([&] { return queued(s) == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(queued(s), 2);
    Bytes got;
    ASSERT_EQ(readMessage(s, got), 0);
    EXPECT_EQ(got, m[0]);
    ASSERT_TRUE(eventually([&] { return queued(s) == 2; }));  // reading resumed
    ASSERT_EQ(readMessage(s, got), 0);
    EXPECT_EQ(got, m[1]);
    ASSERT_EQ(readMessage(s, got), 0);
    EXPECT_EQ(got, m[2]);
}

TEST_F(ReceiveTest, AnnouncementsWithAndWithoutNotifyAll) {
    Peer peer;
    TransportStream* s = open(peer, 0, 0, 8, 0);
    ASSERT_TRUE(s);
    ASSERT_EQ(cxiSetNotify(s, record), 0);
    for (uint8_t i = 0; i < 3; ++i) peer.send(pattern(50, i));
    ASSERT_TRUE(eventually([&] { return queued(s) == 3; }));
    EXPECT_EQ(seen.count(), 1u);  // only the one that found the ring empty

    // Asking for every message announces all that wait, head first.
    ASSERT_EQ(cxiSetNotifyAll(s, TRUE), 0);
    EXPECT_EQ(seen.count(), 4u);
    peer.send(pattern(50, 9));
    ASSERT_TRUE(eventually([&] { return seen.count() == 5u; }));

    // Back to the first-message rule: only the head is announced again.
    ASSERT_EQ(cxiSetNotifyAll(s, FALSE), 0);
    EXPECT_EQ(seen.count(), 6u);
    peer.send(pattern(50, 10));
    ASSERT_TRUE(eventually([&] { return queued(s) == 5; }));
    EXPECT_EQ(seen.count(), 6u);
}

TEST_F(ReceiveTest, RewindMakesTheSameMessageReadAgainFromItsStart) {
    Peer peer;
    TransportStream* s = open(peer);
    ASSERT_TRUE(s);
    const Bytes msg = pattern(5000, 7);
    peer.send(msg);
    ASSERT_EQ(cxiSelect(s, nullptr, 3000), 0);
    uint8_t head[18];
    uint16_t length = sizeof head, remaining = 0;
    ASSERT_EQ(cxiReceive(s, head, &length, &remaining), 0);
    EXPECT_EQ(length, 18);
    EXPECT_EQ(remaining, 5000 - 18);
    uint16_t count = 0;
    ASSERT_EQ(cxiRewindMsg(s, &count), 0);
    EXPECT_EQ(count, 1);
    Bytes got;
    ASSERT_EQ(readMessage(s, got, 0), 0);
    EXPECT_EQ(got, msg);
    EXPECT_EQ(cxiSelect(s, nullptr, 0), noMessage);  // nothing left, nothing held
}

// The selected message belongs to its reader alone, so reading it takes no
// lock: the reader is not held up while the socket-window thread holds the
// receive lock to read the next messages off the socket.
TEST_F(ReceiveTest, TheSelectedMessageIsReadWhileTheReceiveLockIsHeld) {
    Peer peer;
    TransportStream* s = open(peer);
    ASSERT_TRUE(s);
    const Bytes msg = pattern(300, 3);
    peer.send(msg);
    ASSERT_EQ(cxiSelect(s, nullptr, 3000), 0);

    std::promise<void> held, readDone;
    std::atomic<bool> letGo{false};
    std::thread holder([&] {
        EnterCriticalSection(&s->receiveLock);
        held.set_value();
        // Bounded, so that a reader that waits for the lock fails the test
        // instead of hanging it.
        readDone.get_future().wait_for(std::chrono::seconds(5));
        letGo = true;
        LeaveCriticalSection(&s->receiveLock);
    });
    held.get_future().wait();
    Bytes got(msg.size() + 10);
    uint16_t length = static_cast<uint16_t>(got.size()), remaining = 1;
    const ResultCode rc = cxiReceive(s, got.data(), &length, &remaining);
    const bool readWhileHeld = !letGo;
    readDone.set_value();
    holder.join();

    EXPECT_TRUE(readWhileHeld) << "the reader waited for the receive lock";
    ASSERT_EQ(rc, 0);
    got.resize(length);
    EXPECT_EQ(got, msg);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(cxiReleaseMsg(s, nullptr), 0);
    EXPECT_EQ(queued(s), 0);
}

TEST_F(ReceiveTest, LostConnectionComesAfterEveryMessageEvenWhenTheRingWasFull) {
    Peer peer;
    TransportStream* s = open(peer);  // two slots: the third message and the loss must wait
    ASSERT_TRUE(s);
    ASSERT_EQ(cxiSetNotify(s, record), 0);
    const Bytes m[3] = {pattern(10, 1), pattern(20, 2), pattern(30, 3)};
    for (const auto& b : m) peer.send(b);
    ASSERT_TRUE(eventually([&] { return queued(s) == 2; }));
    peer.connection.reset();  // the peer goes away
    ASSERT_TRUE(eventually([&] { return cxiSend(s, nullptr, 0) == streamFailed; }));

    Bytes got;
    for (const auto& b : m) {
        ASSERT_EQ(readMessage(s, got), 0);
        EXPECT_EQ(got, b);
    }
    ASSERT_EQ(cxiSelect(s, nullptr, 3000), 0);
    EXPECT_TRUE(cxiIsLossMsg(s));
    uint16_t length = 100, remaining = 7;
    uint8_t buf[100];
    EXPECT_EQ(cxiReceive(s, buf, &length, &remaining), streamFailed);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(remaining, 0);
    uint16_t pending = 9;
    EXPECT_EQ(cxiReleaseMsg(s, &pending), 0);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(cxiSelect(s, nullptr, 50), noMessage);
}

TEST_F(ReceiveTest, MessageBiggerThanEveryReceiveBlockFailsTheConnection) {
    Peer peer;
    TransportStream* s = open(peer);  // two blocks: 8544 bytes at most
    ASSERT_TRUE(s);
    ASSERT_EQ(cxiSetNotify(s, record), 0);
    peer.send(pattern(10000, 1));
    ASSERT_EQ(cxiSelect(s, nullptr, 3000), 0);
    EXPECT_TRUE(cxiIsLossMsg(s));
    EXPECT_TRUE(seen.lastWasLoss());  // into an empty ring: announced
    EXPECT_EQ(cxiReleaseMsg(s, nullptr), 0);
    const Bytes b = pattern(10, 1);
    SendPiece p{b.data(), 10};
    EXPECT_EQ(cxiSend(s, &p, 1), streamFailed);
}

TEST_F(ReceiveTest, OnlyTheSelectingThreadReleases) {
    Peer peer;
    TransportStream* s = open(peer);
    ASSERT_TRUE(s);
    peer.send(pattern(10, 1));
    ASSERT_TRUE(eventually([&] { return queued(s) == 1; }));
    EXPECT_EQ(cxiReleaseMsg(s, nullptr), noMessage);  // not selected: nothing is dropped
    ASSERT_EQ(cxiSelect(s, nullptr, 0), 0);
    std::thread other([&] { EXPECT_EQ(cxiReleaseMsg(s, nullptr), noMessage); });
    other.join();
    EXPECT_EQ(queued(s), 1);
    EXPECT_EQ(cxiReleaseMsg(s, nullptr), 0);
    EXPECT_EQ(queued(s), 0);
}

TEST_F(ReceiveTest, WaitOnAllStreams) {
    // No stream at all: the process is unknown.
    EXPECT_EQ(cxiSelect(nullptr, nullptr, 1000), badHandle);
    EXPECT_EQ(cxiReleaseMsg(nullptr, nullptr), badHandle);

    Peer pa, pb;
    ScStream* ownerA = reinterpret_cast<ScStream*>(0x1000);
    ScStream* ownerB = reinterpret_cast<ScStream*>(0x2000);
    TransportStream* a = open(pa, 0, 0, 4, 0, ownerA);
    TransportStream* b = open(pb, 0, 0, 4, 0, ownerB);
    ASSERT_TRUE(a && b);
    // Streams, but none an application stream: the full time-out, then -8.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(cxiSelect(nullptr, nullptr, 100), noMessage);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(90));

    cxiSetAppStream(a);
    cxiSetAppStream(b);
    pb.send(pattern(10, 1));
    ASSERT_TRUE(eventually([&] { return queued(b) == 1; }));
    pa.send(pattern(10, 2));
    ASSERT_TRUE(eventually([&] { return queued(a) == 1; }));
    // The oldest message first, whichever stream it came on.
    for (ScStream* want : {ownerB, ownerA}) {
        ScStream* owner = nullptr;
        ASSERT_EQ(cxiSelect(nullptr, &owner, 1000), 0);
        EXPECT_EQ(owner, want);
        EXPECT_EQ(cxiReleaseMsg(nullptr, nullptr), 0);
    }
    EXPECT_EQ(cxiSelect(nullptr, nullptr, 0), noMessage);
}

TEST_F(ReceiveTest, ClosingAStreamTakesBackTheCountsOfItsQueuedMessages) {
    Peer pa, pb;
    TransportStream* a = open(pa, 0, 0, 4, 0);
    TransportStream* b = open(pb, 0, 0, 4, 0);
    ASSERT_TRUE(a && b);
    cxiSetAppStream(a);
    cxiSetAppStream(b);
    pa.send(pattern(10, 1));
    pa.send(pattern(10, 2));
    ASSERT_TRUE(eventually([&] { return queued(a) == 2; }));
    ASSERT_EQ(cxiClose(a), 0);
    forget(a);
    // Nothing is left to find: the wait times out instead of failing on a
    // count without a message.
    EXPECT_EQ(cxiSelect(nullptr, nullptr, 100), noMessage);
    pb.send(pattern(10, 3));
    ASSERT_EQ(cxiSelect(nullptr, nullptr, 3000), 0);
    EXPECT_EQ(cxiReleaseMsg(nullptr, nullptr), 0);
}

TEST_F(ReceiveTest, TheNotificationMayReadOrCloseItsOwnStream) {
    Peer peer;
    TransportStream* s = open(peer);
    ASSERT_TRUE(s);
    ASSERT_EQ(cxiSetNotify(s, record), 0);
    std::atomic<int> read{0};
    seen.setInside([&] {
        Bytes got;
        if (readMessage(s, got, 0) == 0) ++read;
    });
    peer.send(pattern(10, 1));
    ASSERT_TRUE(eventually([&] { return read.load() == 1; }));

    std::atomic<bool> closed{false};
    seen.setInside([&] {
        if (!closed.exchange(true)) {
            EXPECT_EQ(cxiClose(s), 0);
        }
    });
    peer.send(pattern(10, 2));
    ASSERT_TRUE(eventually([&] { return closed.load(); }));
    forget(s);

    // The socket-window thread lives on and serves other streams.
    seen.setInside(nullptr);
    Peer again;
    TransportStream* t = open(again);
    ASSERT_TRUE(t);
    again.send(pattern(10, 3));
    Bytes got;
    EXPECT_EQ(readMessage(t, got), 0);
}

}  // namespace
}  // namespace cxitest
