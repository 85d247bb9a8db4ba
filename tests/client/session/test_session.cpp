// The session layer end to end: real transport and socket-window thread on
// the emulated IPX network, with a raw SPX peer in the Qserver's place.
#include "client/session/sc.h"

#include "client/asn1/modules.h"
#include "raw_peer.h"
#include "tests/platform/winsock/free_port.h"

#include <quillon/acs.h>

#include <ipxnet/settings.h>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The IPX socket the peer listens on; each test puts it on a free port of
// its own through the port offset, so suites can run side by side.
constexpr uint16_t kPeerSocket = 0x8123;

const ql::asn1::Module& acs = ql::asn1::acs_asn_tbl;
constexpr uint16_t kKeyRequest = 8;  // a PDU of the acs module
constexpr uint16_t kNoSuchPdu = 99;  // outside the acs module

// The tests only compare this made-up address with what the session layer hands back; no AcsStream
// stands behind it, so nothing here may read through it.
AcsStream* const kOwner = reinterpret_cast<AcsStream*>(uintptr_t{0x5a5a5a50});

// What the notification routine saw: announcements of messages, of losses,
// and whether each came with the stream's owner.
std::atomic<int> announced{0};
// These counters are atomic because a test polls them through eventually while the notification
// routine may be counting on another thread.
std::atomic<int> lossesAnnounced{0};
std::atomic<bool> foreignOwner{false};

// A null messageStart counts as a loss, any other as a message. The word is handed back unchanged.
// A wrong owner is only noted in foreignOwner, for the test body to check.
uint16_t countAnnouncements(AcsStream* owner, const uint8_t* messageStart, uint16_t word) {
    if (owner != kOwner) foreignOwner = true;
    ++(messageStart ? announced : lossesAnnounced);
    return word;
}

// Polls the condition every millisecond for up to ten seconds. The condition is tested before the
// clock, so one that already holds returns at once without a sleep.
template <class Pred>
bool eventually(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// All fields not set here stay zero, the two lengths included. Tests on libraryAssigned streams
// leave invokeID at 0 and look at what scSend puts there.
MessageHeader request(uint32_t invokeID = 0) {
    MessageHeader h{};
    h.invokeID = invokeID;
    h.messageClass = acsRequest;
    h.messageType = kKeyRequest;
    return h;
}

// The thread started by cxiStartThread is shared by the whole suite, while each call of open gives
// the test a new peer and a new stream.
class Session : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cxiStartThread(GetModuleHandleA(nullptr))); }
    static void TearDownTestSuite() { cxiStopThread(); }

    // Closes whatever stream the test left open and expects that to succeed. A test that closes
    // its own stream has to set stream_ back to null, or it would be closed a second time here.
    void TearDown() override {
        if (stream_) {
            EXPECT_EQ(scClose(stream_), 0);
        }
    }

    // Opens a stream to a fresh peer; every announcement goes to
    // countAnnouncements.
    void open(InvokeIDType type, uint16_t sendQueue = 8, uint16_t sendSpare = 4,
              uint16_t recvQueue = 8, uint16_t recvSpare = 4) {
        // The offset is read when the stream's open starts Winsock.
        settings_.port_offset = static_cast<uint16_t>(wstest::free_port() - kPeerSocket);
        // The peer gets the offset through settings_, the client side through the environment, so
        // both must carry the same value, and before scOpen. The subtraction may wrap: for free
        // port 20000 it gives 20000 - 33059 = 52477 in 16 bits, and adding 33059 again in 16 bits
        // returns to 20000.
        setenv(ipxnet::kEnvPortOffset, std::to_string(settings_.port_offset).c_str(), 1);
        peer_ = std::make_unique<RawPeer>(settings_, kPeerSocket);
        uint8_t address[12];
        peer_->address(address);
        ASSERT_EQ(scOpen(&stream_, kOwner, type, address, sendQueue, sendSpare, recvQueue,
                         recvSpare),
                  0);
        ASSERT_NE(peer_->waitAccepted(), nullptr);
        // Reset before the routine is installed, so that a test which opens several streams in
        // turn counts from zero for each.
        announced = 0;
        lossesAnnounced = 0;
        foreignOwner = false;
        scSetNotify(stream_, countAnnouncements);
        ASSERT_EQ(scSetNotifyAll(stream_, TRUE), 0);
    }

    // Sends the same key request every time, so tests vary only the header and the private block.
    // The header is passed by pointer because scSend writes the identifier it assigned into it.
    ResultCode sendKeyRequest(MessageHeader* h, const PrivateData* pd = nullptr) {
        std::strcpy(key_.loginID, "operator");
        return scSend(stream_, h, &key_, pd, acs);
    }

    // The invoke identifier the peer finds in the next message it receives.
    uint32_t peerReceivesInvokeID() {
        // A missing or short message is recorded as a failure, but the test goes on with 0. A
        // caller that expects identifier 0 therefore relies on that recorded failure, not on the
        // returned value.
        const Bytes m = peer_->receive();
        if (m.size() < QL_HEADER_SIZE) {
            ADD_FAILURE() << "the peer received no message";
            return 0;
        }
        return ql::frame::unpackHeader(m.data()).invokeID;
    }

    ipxnet::Settings settings_;
    std::unique_ptr<RawPeer> peer_;
    ScStream* stream_ = nullptr;
    ACSKeyRequest key_{};
};

// --- sending ---------------------------------------------------------------

TEST_F(Session, LibraryAssignedIdentifiersRunTo32767ThenStartAgainAt1) {
    open(libraryAssigned, 64, 0);
    // Two sends beyond the wrap: identifiers 1 to 32767, then 1 and 2.
    constexpr int kSends = 32767 + 2;
    std::vector<uint32_t> onWire;
    // The peer has to read while the sends go on, since the stream has 64 send blocks and no
    // spares for more than 32000 messages. Only this thread touches onWire until the join.
    std::thread drain([&] {
        for (int i = 0; i < kSends; ++i) {
            const Bytes m = peer_->receive();
            if (m.size() < QL_HEADER_SIZE) return;
            onWire.push_back(ql::frame::unpackHeader(m.data()).invokeID);
        }
    });
    std::vector<ResultCode> returned;
    for (int i = 0; i < kSends; ++i) {
        MessageHeader h = request();
        returned.push_back(sendKeyRequest(&h));
        // On success the return value and the identifier written into the header are the same
        // number. The first send where they differ ends the loop, and the size check below then
        // reports it.
        if (returned.back() != static_cast<ResultCode>(h.invokeID)) break;
    }
    drain.join();
    ASSERT_EQ(returned.size(), size_t{kSends});
    ASSERT_EQ(onWire.size(), size_t{kSends});
    for (int i = 0; i < kSends; ++i) {
        // Send 32766 expects 32767, send 32767 expects 32767 - 32767 + 1 = 1, and send 32768
        // expects 2. Zero is never expected.
        const uint32_t expected = i < 32767 ? i + 1 : i - 32767 + 1;
        ASSERT_EQ(returned[i], static_cast<ResultCode>(expected)) << "send " << i;
        ASSERT_EQ(onWire[i], expected) << "message " << i;
    }
}

TEST_F(Session, CallerAssignedSendCarriesTheCallersIdentifierAndReturnsZero) {
    open(callerAssigned);
    // Both ends of the 32-bit range are included: a caller's 0 is not replaced by a generated
    // identifier, and 0xFFFFFFFF is neither cut nor taken for an error.
    for (uint32_t id : {0u, 77u, 0xFFFFFFFFu}) {
        MessageHeader h = request(id);
        EXPECT_EQ(sendKeyRequest(&h), 0);
        EXPECT_EQ(peerReceivesInvokeID(), id);
    }
}

TEST_F(Session, FailedEncodingKeepsTheIdentifierAFailedTransportSendUsesIt) {
    // Two send blocks and no spares: a message of three blocks has no room.
    open(libraryAssigned, 2, 0);
    MessageHeader h = request();
    ASSERT_EQ(sendKeyRequest(&h), 1);

    h = request();
    // The type is outside the module, so encoding fails before an identifier is used up: 2 is
    // still the next one.
    h.messageType = kNoSuchPdu;
    EXPECT_EQ(sendKeyRequest(&h), streamError);

    // The block takes 34 + 9000 = 9034 bytes, which is more than the two send blocks can hold.
    // This send gets as far as the transport and so uses up identifier 2.
    std::vector<uint8_t> big(QL_PRIVATE_HEAD_SIZE + 9000);
    auto* pd = reinterpret_cast<PrivateData*>(big.data());
    pd->length = 9000;
    h = request();
    EXPECT_EQ(sendKeyRequest(&h, pd), noSendBuffer);

    // Identifier 3 shows both halves of the rule at once: 2 would mean the transport failure gave
    // its identifier back, 4 that the encoding failure had taken one as well.
    h = request();
    EXPECT_EQ(sendKeyRequest(&h), 3);
    EXPECT_EQ(peerReceivesInvokeID(), 1u);
    EXPECT_EQ(peerReceivesInvokeID(), 3u);  // nothing of the failed sends went out
}

TEST_F(Session, PrivateDataThatCannotBeReadOrFramedIsRefusedAndNothingSent) {
    // The oversized cases below expect badParameter, so the stream gets plenty of spare blocks to
    // keep a lack of room from being the reason for a refusal.
    open(callerAssigned, 8, 20);
    // Two pages, the second inaccessible: blocks that run into it.
    const long page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<uint8_t*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    // The head ends exactly at the page boundary, so its length can be read while the first data
    // byte already lies in the inaccessible page.
    auto* dataUnreadable = reinterpret_cast<PrivateData*>(pages + page - QL_PRIVATE_HEAD_SIZE);
    dataUnreadable->length = 100;
    // Only the first 16 bytes of the head are readable. The length field, at offset 32, is in the
    // inaccessible page, which is why no length is stored here: the test itself would fault.
    auto* headUnreadable = reinterpret_cast<PrivateData*>(pages + page - 16);

    std::vector<uint8_t> big(QL_PRIVATE_HEAD_SIZE + 65535);
    auto* tooLongForItsField = reinterpret_cast<PrivateData*>(big.data());
    // The length is 65502, and 34 + 65502 = 65536, which would be 0 if kept in 16 bits.
    tooLongForItsField->length = 65535 - QL_PRIVATE_HEAD_SIZE + 1;  // 34 + length needs 17 bits
    std::vector<uint8_t> big2(big.size());
    auto* tooLongForAMessage = reinterpret_cast<PrivateData*>(big2.data());
    // The length is 65501, and 34 + 65501 = 65535 just fits the field. The message header and the
    // PDU then take the total over the limit.
    tooLongForAMessage->length = 65535 - QL_PRIVATE_HEAD_SIZE;  // fits, but not with the header

    const struct {
        const char* what;
        const PrivateData* block;
    } cases[] = {
        {"data unreadable", dataUnreadable},
        {"head unreadable", headUnreadable},
        {"34 + length over 16 bits", tooLongForItsField},
        {"message over 65535 bytes", tooLongForAMessage},
    };
    for (const auto& c : cases) {
        MessageHeader h = request(1);
        EXPECT_EQ(sendKeyRequest(&h, c.block), badParameter) << c.what;
    }
    // The refused sends all carried identifier 1, so finding 42 in the first message to arrive
    // proves that none of them was sent.
    MessageHeader h = request(42);
    ASSERT_EQ(sendKeyRequest(&h), 0);
    EXPECT_EQ(peerReceivesInvokeID(), 42u);  // the refused ones never went out
    munmap(pages, 2 * page);
}

TEST_F(Session, PrivateDataTravelsAfterThePdu) {
    open(callerAssigned);
    // Five data bytes behind the 34-byte head make the 39 expected in privateLength.
    const Bytes block = privateBlock("ACME", 5, 0x33);
    MessageHeader h = request(9);
    ASSERT_EQ(sendKeyRequest(&h, reinterpret_cast<const PrivateData*>(block.data())), 0);
    const Bytes m = peer_->receive();
    ASSERT_GE(m.size(), QL_HEADER_SIZE);
    const MessageHeader got = ql::frame::unpackHeader(m.data());
    EXPECT_EQ(got.headerMark, 1);
    EXPECT_EQ(got.privateLength, 39);
    // The size must be exactly the sum of the three parts. Only then do the last 39 bytes hold the
    // whole private block and nothing else.
    ASSERT_EQ(m.size(), QL_HEADER_SIZE + got.pduLength + got.privateLength);
    EXPECT_EQ(Bytes(m.end() - 39, m.end()), block);
}

// --- receiving -------------------------------------------------------------

TEST_F(Session, MalformedMessageIsDroppedAndTheNextOneIsRead) {
    open(callerAssigned);
    auto header = [](uint16_t pduLength, uint16_t privateLength) {
        MessageHeader h{};
        h.messageClass = acsConf;
        h.pduLength = pduLength;
        h.privateLength = privateLength;
        return h;
    };
    // `b` with the length field of a private block's head set to `length`,
    // and `trailing` bytes appended.
    auto withLengthField = [](Bytes b, uint16_t length, size_t trailing = 0) {
        // The length sits at offset 32, behind the vendor, low byte first. The given bytes must
        // therefore number at least 34.
        b[32] = static_cast<uint8_t>(length);
        b[33] = static_cast<uint8_t>(length >> 8);
        b.insert(b.end(), trailing, 0x09);
        return b;
    };
    // The odd length values are wrapped differences: 1 - 34 = -33 is 0xFFDF in 16 bits and 33 - 34
    // = -1 is 0xFFFF. In the last two cases the true value would be 60 - 34 = 26, and the field
    // says 10 or 30.
    const struct {
        const char* what;
        Bytes message;
    } cases[] = {
        {"header cut short", Bytes(10, 0x01)},
        {"PDU longer than the message", wireMessage(header(100, 0), Bytes(50, 0x02))},
        {"private data longer than the message", wireMessage(header(4, 40), Bytes(30, 0x03))},
        // Shorter than a block's head, with bytes enough behind it for one
        // whose length field is what privateLength - 34 gives in 16 bits.
        {"privateLength 1", wireMessage(header(0, 1), withLengthField(Bytes(400, 0x04), 0xFFDF))},
        {"privateLength 33", wireMessage(header(0, 33), withLengthField(Bytes(400, 0x05), 0xFFFF))},
        // A 60-byte block whose length field says otherwise; bytes beyond
        // the stated lengths would let a wrong field be believed.
        {"block length short of privateLength",
         wireMessage(header(0, 60), withLengthField(privateBlock("ACME", 26, 0x06), 10))},
        {"block length beyond privateLength",
         wireMessage(header(0, 60), withLengthField(privateBlock("ACME", 26, 0x07), 30, 20))},
    };
    uint32_t next = 1;
    for (const auto& c : cases) {
        peer_->send(c.message);
        // A good message follows each bad one. Its identifier differs per case, so a message left
        // over from an earlier round cannot pass for it.
        peer_->send(framedMessage(acsConf, 9, next, {0x30, 0x00}, privateBlock("OK", 3, 0x08)));
        // Room for 100 data bytes, and a guard behind it that must stay.
        std::vector<uint8_t> room(QL_PRIVATE_HEAD_SIZE + 100 + 512, 0xEE);
        auto* pd = reinterpret_cast<PrivateData*>(room.data());
        MessageHeader h{};
        const uint8_t* pdu = nullptr;
        // On the way in, length states the room for data; on the way out it holds the size of the
        // block received. It has to be set again before each call.
        pd->length = 100;
        EXPECT_EQ(scReceive(stream_, nullptr, &h, &pdu, pd, 5000), streamError) << c.what;
        EXPECT_EQ(Bytes(room.end() - 512, room.end()), Bytes(512, 0xEE)) << c.what;
        pd->length = 100;
        ASSERT_EQ(scReceive(stream_, nullptr, &h, &pdu, pd, 5000), 0) << c.what;
        EXPECT_EQ(h.invokeID, next) << c.what;
        EXPECT_EQ(pd->length, 3) << c.what;
        // Only the good message is released. The malformed one was dropped by the call that
        // reported it, and the next receive moved on without a release.
        EXPECT_EQ(scReleaseMsg(stream_, nullptr), 0);
        ++next;
    }
}

TEST_F(Session, SmallPrivateBlockLearnsTheSizeAndTheMessageStaysWhole) {
    open(callerAssigned);
    const Bytes pduBytes = {0xA1, 0x03, 0x02, 0x01, 0x07};
    const Bytes block = privateBlock("ACME", 26, 0x5C);  // privateLength 60
    peer_->send(framedMessage(cstaConf, 24, 1234, pduBytes, block));

    // Capacity 10, with a guard behind it that must stay untouched.
    constexpr uint8_t kGuard = 0xEE;
    // Behind the head come 10 bytes of room and 16 of guard. All 26 are checked after the call, so
    // not even the part that would have fitted may be copied.
    std::vector<uint8_t> small(QL_PRIVATE_HEAD_SIZE + 10 + 16, kGuard);
    auto* pd = reinterpret_cast<PrivateData*>(small.data());
    pd->length = 10;
    MessageHeader h{};
    const uint8_t* pdu = nullptr;
    ASSERT_EQ(scReceive(stream_, nullptr, &h, &pdu, pd, 5000), bufferTooSmall);
    EXPECT_EQ(pd->length, 26);
    EXPECT_EQ(Bytes(small.begin() + QL_PRIVATE_HEAD_SIZE, small.end()), Bytes(26, kGuard));

    // Room for exactly the 26 bytes just reported must be enough. The same message is then
    // delivered in full, which shows that the first call left it queued.
    std::vector<uint8_t> exact(QL_PRIVATE_HEAD_SIZE + 26 + 16, kGuard);
    pd = reinterpret_cast<PrivateData*>(exact.data());
    pd->length = 26;
    ASSERT_EQ(scReceive(stream_, nullptr, &h, &pdu, pd, 5000), 0);
    EXPECT_EQ(h.invokeID, 1234u);
    EXPECT_EQ(h.privateLength, 60);
    // The PDU is compared before scReleaseMsg, while the message is still held.
    EXPECT_EQ(Bytes(pdu, pdu + h.pduLength), pduBytes);
    EXPECT_EQ(Bytes(exact.begin(), exact.begin() + block.size()), block);
    EXPECT_EQ(Bytes(exact.begin() + block.size(), exact.end()), Bytes(16, kGuard));
    ASSERT_EQ(scReleaseMsg(stream_, nullptr), 0);
    EXPECT_EQ(scReceive(stream_, nullptr, &h, &pdu, pd, 0), noMessage);  // delivered once
}

TEST_F(Session, PrivateDataWithoutABlockIsPassedOverAndAnAbsentOneEmptiesTheBlock) {
    open(callerAssigned);
    const Bytes pduBytes(40, 0x42);
    peer_->send(framedMessage(cstaConf, 24, 1, pduBytes, privateBlock("ACME", 200, 0x11)));
    peer_->send(framedMessage(cstaConf, 24, 2, pduBytes));

    MessageHeader h{};
    const uint8_t* pdu = nullptr;
    // Without a block there is nothing to be too small: the 200 private bytes do not lead to
    // bufferTooSmall, and the PDU arrives as usual.
    ASSERT_EQ(scReceive(stream_, nullptr, &h, &pdu, nullptr, 5000), 0);
    EXPECT_EQ(h.invokeID, 1u);
    EXPECT_EQ(Bytes(pdu, pdu + h.pduLength), pduBytes);
    ASSERT_EQ(scReleaseMsg(stream_, nullptr), 0);

    // The fill makes the vendor and data nonzero beforehand, so an empty vendor afterwards must
    // have been written by the call.
    std::vector<uint8_t> room(QL_PRIVATE_HEAD_SIZE + 8, 0x77);
    auto* pd = reinterpret_cast<PrivateData*>(room.data());
    pd->length = 8;
    ASSERT_EQ(scReceive(stream_, nullptr, &h, &pdu, pd, 5000), 0);
    EXPECT_EQ(h.invokeID, 2u);
    EXPECT_EQ(pd->vendor[0], '\0');
    EXPECT_EQ(pd->length, 0);
    ASSERT_EQ(scReleaseMsg(stream_, nullptr), 0);
}

TEST_F(Session, ReceiveBufferGrowsForALargePduAndIsKeptForSmallerOnes) {
    open(callerAssigned);
    Bytes large(6000);
    // Neighbouring bytes differ by 7 modulo 256, so a piece lost or shifted by a few bytes while
    // the buffer grows shows up in the comparison.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7);
    peer_->send(framedMessage(cstaConf, 24, 1, large));
    peer_->send(framedMessage(cstaConf, 24, 2, Bytes(100, 0x09)));

    MessageHeader h{};
    const uint8_t* pdu = nullptr;
    ASSERT_EQ(scReceive(stream_, nullptr, &h, &pdu, nullptr, 5000), 0);
    EXPECT_GE(stream_->receiveSize, large.size());
    EXPECT_EQ(Bytes(pdu, pdu + h.pduLength), large);
    // Kept to show that the later 100-byte PDU neither replaces nor shrinks the memory that grew
    // for 6000 bytes.
    const HGLOBAL grown = stream_->receiveMemory;
    const SIZE_T size = stream_->receiveSize;
    ASSERT_EQ(scReleaseMsg(stream_, nullptr), 0);

    ASSERT_EQ(scReceive(stream_, nullptr, &h, &pdu, nullptr, 5000), 0);
    EXPECT_EQ(Bytes(pdu, pdu + h.pduLength), Bytes(100, 0x09));
    EXPECT_EQ(stream_->receiveMemory, grown);
    EXPECT_EQ(stream_->receiveSize, size);
    ASSERT_EQ(scReleaseMsg(stream_, nullptr), 0);
}

TEST_F(Session, TheOwnerIsHandedBackByNotificationReceiveAndEnumeration) {
    open(callerAssigned);
    scSetAppStream(stream_);
    peer_->send(framedMessage(cstaEvent, 3, 0, {0x05, 0x00}));
    // Waiting for the announcement first matters: foreignOwner is false from the start and says
    // something only once the routine has run.
    ASSERT_TRUE(eventually([] { return announced == 1; }));
    EXPECT_FALSE(foreignOwner);

    AcsStream* owner = nullptr;
    MessageHeader h{};
    const uint8_t* pdu = nullptr;
    ASSERT_EQ(scReceive(nullptr, &owner, &h, &pdu, nullptr, 5000), 0);  // any application stream
    EXPECT_EQ(owner, kOwner);
    EXPECT_EQ(h.messageClass, cstaEvent);
    ASSERT_EQ(scReleaseMsg(stream_, nullptr), 0);

    // The callback captures nothing, so the list it fills has to be static. It is cleared because
    // it would keep its entries if the test ran again in the same process.
    static std::vector<AcsStream*> listed;
    listed.clear();
    scEnumStreams([](AcsStream* o) { listed.push_back(o); });
    EXPECT_EQ(listed, std::vector<AcsStream*>{kOwner});
}

// --- flushing --------------------------------------------------------------

TEST_F(Session, FlushDropsEveryQueuedMessageThenFindsNothing) {
    for (bool allStreams : {false, true}) {
        SCOPED_TRACE(allStreams ? "all application streams" : "one stream");
        open(callerAssigned);
        if (allStreams) scSetAppStream(stream_);
        for (uint32_t i = 1; i <= 3; ++i) peer_->send(framedMessage(cstaEvent, 3, i, {0x05, 0x00}));
        // All three messages must have been announced before the flush, since one arriving later
        // would still be found by the receive below.
        ASSERT_TRUE(eventually([] { return announced == 3; }));

        ScStream* which = allStreams ? nullptr : stream_;
        EXPECT_EQ(scFlush(which), 0);
        MessageHeader h{};
        const uint8_t* pdu = nullptr;
        EXPECT_EQ(scReceive(stream_, nullptr, &h, &pdu, nullptr, 0), noMessage);
        EXPECT_EQ(scFlush(which), 0);  // nothing queued

        ASSERT_EQ(scClose(stream_), 0);
        // The next round's open overwrites stream_, so each round closes its own stream. The null
        // keeps TearDown from closing the last one again.
        stream_ = nullptr;
    }
}

TEST_F(Session, FlushLeavesALostConnectionToBeReported) {
    open(callerAssigned);
    for (uint32_t i = 1; i <= 2; ++i) peer_->send(framedMessage(cstaEvent, 3, i, {0x05, 0x00}));
    // The messages are waited for before the abort, so that they are queued ahead of the loss and
    // the flush has something to drop.
    ASSERT_TRUE(eventually([] { return announced == 2; }));
    peer_->abort();
    ASSERT_TRUE(eventually([] { return lossesAnnounced == 1; }));

    EXPECT_EQ(scFlush(stream_), 0);
    EXPECT_EQ(scFlush(stream_), 0);  // and again: the loss still stays
    MessageHeader h{};
    const uint8_t* pdu = nullptr;
    // With no wait allowed, streamFailed rather than noMessage proves that the loss was still
    // there after both flushes.
    EXPECT_EQ(scReceive(stream_, nullptr, &h, &pdu, nullptr, 0), streamFailed);
}

}  // namespace
