// SPX over TCP: message boundaries, partial reads and sends, what a flood of
// small messages costs in reads of the kernel, connection identifiers and
// the end of a connection.
#include <numeric>
#include <string>
#include <vector>

#include "kernel_reads.h"
#include "network_fixture.h"

namespace wstest {
namespace {

// Byte i depends on its position and the seed: with seed 5 the bytes run 5, 12, 19 and so on,
// wrapping at 256. The row repeats only every 256 bytes and two small seeds differ at every
// position, so a lost piece or one from another message shows up, unless the shift is a multiple
// of 256.
std::vector<char> pattern(size_t length, int seed) {
    std::vector<char> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return bytes;
}

// Reads one whole message on the server side.
std::vector<char> read_message(spxserver::SpxConnection &server) {
    std::vector<char> message;
    // At 3000 bytes a time, a message of 5000 needs at least two receives, which the loop joins
    // until the end mark.
    char chunk[3000];
    for (;;) {
        const auto got = server.receive(chunk, sizeof chunk, 5000);
        EXPECT_FALSE(got.closed || got.timed_out || got.error) << "no whole message";
        // EXPECT only records the failure, so this return is what ends the loop; the caller then
        // compares whatever had come so far.
        if (got.closed || got.timed_out || got.error) return message;
        message.insert(message.end(), chunk, chunk + got.bytes);
        if (got.end_of_message) return message;
    }
}

// Gives each test a live connection with both ends in one process: client_ is the Winsock socket
// and server_ the accepted end. One thread drives both, so a send has to return before the other
// end is read.
class SpxTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        client_ = connect_spx(server_);
        // A fatal failure in SetUp keeps the test body from running, so tests may use server_
        // without a check.
        ASSERT_TRUE(server_);
    }
    void TearDown() override {
        closesocket(client_);
        // A test may already have dropped server_ to end the connection; resetting an empty
        // pointer does nothing.
        server_.reset();
        NetworkTest::TearDown();
    }
    // Waits until FIONREAD reports `bytes` (the data is on its way).
    u_long wait_readable(u_long bytes) {
        // Polls up to 2000 times, a millisecond apart, because the bytes may still be crossing the
        // connection. The last count is returned even when it never matched, so the caller's
        // comparison shows the real number.
        u_long now = 0;
        for (int i = 0; i < 2000 && now != bytes; ++i) {
            EXPECT_EQ(ioctlsocket(client_, FIONREAD, &now), 0);
            if (now != bytes) Sleep(1);
        }
        return now;
    }

    SOCKET client_ = INVALID_SOCKET;
    std::unique_ptr<spxserver::SpxConnection> server_;
};

TEST_F(SpxTest, EachReceiveReturnsOneMessageAtMost) {
    const std::vector<size_t> lengths = {1, 100, 4272, 4273, 3};
    for (size_t i = 0; i < lengths.size(); ++i) {
        const auto message = pattern(lengths[i], static_cast<int>(i));
        ASSERT_EQ(server_->send(message.data(), message.size()), 0);
    }
    // The buffer holds more than all five messages together (8649 bytes), so a receive that joined
    // two of them would return too large a count.
    std::vector<char> buffer(20000);
    for (size_t i = 0; i < lengths.size(); ++i) {
        const int got = recv(client_, buffer.data(), static_cast<int>(buffer.size()), 0);
        ASSERT_EQ(got, static_cast<int>(lengths[i])) << "message " << i;
        EXPECT_EQ(std::vector<char>(buffer.begin(), buffer.begin() + got),
                  pattern(lengths[i], static_cast<int>(i)));
    }
}

TEST_F(SpxTest, ClientMessagesArriveWhole) {
    const auto first = pattern(5000, 1);
    const auto second = pattern(20, 2);
    ASSERT_EQ(send(client_, first.data(), 5000, 0), 5000);
    ASSERT_EQ(send(client_, second.data(), 20, 0), 20);
    EXPECT_EQ(read_message(*server_), first);
    EXPECT_EQ(read_message(*server_), second);
}

// A 10000-byte message read 4272 bytes at a time, whether it came as one
// packet or as the three packets of partial sends.
struct SplitCase {
    const char *name;
    // The lengths must add up to 10000, since the test cuts that message at their running sum.
    std::vector<size_t> packets;
};

class SpxPartialTest : public SpxTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SpxPartialTest, TenThousandBytesReadInPartsWithMsgPartial) {
    const auto message = pattern(10000, 5);
    size_t at = 0;
    for (size_t i = 0; i < GetParam().packets.size(); ++i) {
        const size_t length = GetParam().packets[i];
        // Only the last packet ends the message. With {4272, 5728, 0} the first two carry all the
        // bytes and the empty third brings nothing but the end.
        const bool last = i + 1 == GetParam().packets.size();
        ASSERT_EQ(server_->send(message.data() + at, length, last), 0);
        at += length;
    }
    const auto next = pattern(50, 6);
    ASSERT_EQ(server_->send(next.data(), next.size()), 0);

    // FIONREAD counts the current message only, not the one behind it.
    EXPECT_EQ(wait_readable(10000), 10000u);

    std::vector<char> received;
    // The sizes follow the reader's buffer and not the packets: 4272 + 4272 leaves 1456 of 10000,
    // also when the second packet held 5728.
    const int expected[] = {4272, 4272, 1456};
    for (int i = 0; i < 3; ++i) {
        char part[4272];
        int flags = 0;
        const int got = WSARecvEx(client_, part, sizeof part, &flags);
        ASSERT_EQ(got, expected[i]) << "read " << i;
        // The flag stays set while more of the message is to come and is clear on the read that
        // finishes it, even if the end came in an empty packet of its own.
        EXPECT_EQ(flags, i < 2 ? MSG_PARTIAL : 0) << "read " << i;
        received.insert(received.end(), part, part + got);
    }
    EXPECT_EQ(received, message);

    char rest[100];
    int flags = 0;
    // The next read gives the 50-byte message at once, so an empty last packet does not turn into
    // an empty message between the two.
    EXPECT_EQ(WSARecvEx(client_, rest, sizeof rest, &flags), 50);
    EXPECT_EQ(flags, 0);
}

INSTANTIATE_TEST_SUITE_P(Packets, SpxPartialTest,
                         ::testing::Values(SplitCase{"OnePacket", {10000}},
                                           SplitCase{"ThreePackets", {4272, 4272, 1456}},
                                           SplitCase{"EmptyLastPacket", {4272, 5728, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SpxTest, PartialSendsMakeOneMessageAtThePeer) {
    const auto message = pattern(10000, 9);
    ASSERT_EQ(send(client_, message.data(), 4272, MSG_PARTIAL), 4272);
    ASSERT_EQ(send(client_, message.data() + 4272, 4272, MSG_PARTIAL), 4272);
    // Leaving out MSG_PARTIAL closes the message: 8544 bytes went before, and these 1456 make it
    // 10000. The 7 bytes sent afterwards must not be joined to it.
    ASSERT_EQ(send(client_, message.data() + 8544, 1456, 0), 1456);
    const auto after = pattern(7, 1);
    ASSERT_EQ(send(client_, after.data(), 7, 0), 7);
    EXPECT_EQ(read_message(*server_), message);
    EXPECT_EQ(read_message(*server_), after);
}

// Far more than the socket's buffer holds, all in the kernel before the
// first read, each asked after with FIONREAD as the library's receive
// handler does.
TEST_F(SpxTest, AskingWhatIsReadableReadsTheKernelOnlyWhenTheBufferRunsShort) {
    constexpr int kMessages = 2000;
    constexpr size_t kLength = 40;
    for (int i = 0; i < kMessages; ++i) {
        const std::vector<char> message(kLength, static_cast<char>(i));
        ASSERT_EQ(server_->send(message.data(), message.size()), 0);
    }
    const unsigned long before = kernel_reads();
    char buffer[100];
    for (int i = 0; i < kMessages; ++i) {
        u_long readable = 0;
        ASSERT_EQ(ioctlsocket(client_, FIONREAD, &readable), 0);
        ASSERT_EQ(readable, kLength) << "message " << i;
        ASSERT_EQ(recv(client_, buffer, sizeof buffer, 0), static_cast<int>(kLength)) << "message " << i;
        ASSERT_EQ(buffer[0], static_cast<char>(i));
    }
    // 2000 packets of 43 bytes fill the socket's 16 KiB buffer six times.
    EXPECT_LE(kernel_reads() - before, 20u);
}

TEST_F(SpxTest, ConnectionStatusCarriesTheAcceptorsIdentifier) {
    unsigned char record[64];
    int length = sizeof record;
    ASSERT_EQ(getsockopt(client_, NSPROTO_IPX, IPX_SPXGETCONNECTIONSTATUS,
                         reinterpret_cast<char *>(record), &length), 0);
    EXPECT_EQ(length, 44);
    USHORT remote;
    // The two bytes at offset 4 are compared as they lie in memory, so connection_id() has to use
    // the same byte order as the record.
    std::memcpy(&remote, record + 4, sizeof remote);
    EXPECT_EQ(remote, server_->connection_id());

    // One byte less than the 44 of the record is refused with WSAEFAULT.
    length = 43;
    EXPECT_EQ(getsockopt(client_, NSPROTO_IPX, IPX_SPXGETCONNECTIONSTATUS,
                         reinterpret_cast<char *>(record), &length), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

TEST_F(SpxTest, SendRefusesWhatNoMessageCanHold) {
    std::vector<char> big(65536);
    EXPECT_EQ(send(client_, big.data(), 65536, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    // 65535 is the longest message accepted. Reading exactly that many bytes at the server also
    // shows that the refused send put nothing on the connection.
    EXPECT_EQ(send(client_, big.data(), 65535, 0), 65535);
    EXPECT_EQ(read_message(*server_).size(), 65535u);
}

TEST_F(SpxTest, PeerEndGivesZeroAfterTheLastMessage) {
    const auto message = pattern(30, 3);
    ASSERT_EQ(server_->send(message.data(), message.size()), 0);
    // The server end goes away while its message is still unread: the client must get the 30 bytes
    // first and only then the zero.
    server_.reset();
    char buffer[100];
    EXPECT_EQ(recv(client_, buffer, sizeof buffer, 0), 30);
    EXPECT_EQ(recv(client_, buffer, sizeof buffer, 0), 0);
}

TEST_F(SpxTest, ConnectWithoutListenerIsRefused) {
    // The address is taken before the listener is destroyed, as it can no longer be asked
    // afterwards.
    const SOCKADDR_IPX to = sockaddr_of(listener_->address());
    listener_.reset();
    SOCKET s = socket(AF_IPX, SOCK_SEQPACKET, NSPROTO_SPX);
    EXPECT_EQ(connect(s, as_sockaddr(to), sizeof to), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    char byte;
    // A refused connect leaves the socket open but unconnected, so receiving fails with
    // WSAENOTCONN and the socket still has to be closed.
    EXPECT_EQ(recv(s, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
    closesocket(s);
}

}  // namespace
}  // namespace wstest
