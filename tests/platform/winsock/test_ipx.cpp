// IPX datagrams over UDP: broadcast, address mapping, packet types and the
// isolation of networks with different port offsets.
#include <string>

#include "free_port.h"
#include "network_fixture.h"

namespace wstest {
namespace {

constexpr uint16_t kGroupSocket = 0x8123;  // the fixture's kServerSocket, whose port is free

// Sockets opened through open_ipx are kept in sockets_ and closed in TearDown, before Winsock is
// shut down, so a test that stops at a failed assertion leaves none open.
class IpxTest : public NetworkTest {
protected:
    void TearDown() override {
        for (SOCKET s : sockets_) closesocket(s);
        NetworkTest::TearDown();
    }
    // Number 0 leaves the choice of socket number to the system, which suits senders and clients
    // that await replies; a receiver of broadcasts passes a fixed one. The socket is made
    // non-blocking, so its reads have to poll.
    SOCKET open_ipx(uint16_t ipx_socket, int protocol = NSPROTO_IPX) {
        SOCKET s = socket(AF_IPX, SOCK_DGRAM, protocol);
        EXPECT_NE(s, INVALID_SOCKET);
        SOCKADDR_IPX local{};
        local.sa_family = AF_IPX;
        local.sa_socket = htons(ipx_socket);
        EXPECT_EQ(bind(s, as_sockaddr(local), sizeof local), 0) << WSAGetLastError();
        u_long on = 1;
        EXPECT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
        sockets_.push_back(s);
        return s;
    }
    SOCKET open_sender() {
        SOCKET s = open_ipx(0);
        const int on = 1;
        EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&on),
                             sizeof on), 0);
        return s;
    }
    // Waits for one datagram on a non-blocking socket; the text, or "" when
    // none came within `ms`.
    std::string receive_text(SOCKET s, int ms, SOCKADDR_IPX *from = nullptr) {
        char buffer[600];
        // Tries ms + 1 times with a 1 ms sleep after each miss, so 0 still reads once. An empty
        // datagram would also give "", so the tests that use this send some text.
        for (int waited = 0; waited <= ms; ++waited) {
            SOCKADDR_IPX sender{};
            int length = sizeof sender;
            const int got = recvfrom(s, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr *>(&sender), &length);
            if (got >= 0) {
                if (from) *from = sender;
                return std::string(buffer, static_cast<size_t>(got));
            }
            EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
            Sleep(1);
        }
        return "";
    }
    std::vector<SOCKET> sockets_;
};

TEST_F(IpxTest, BroadcastReachesEveryReceiverOfTheSocket) {
    // Three receivers share one socket number, two through Winsock and one through the server
    // library, and a single sendto must reach them all.
    SOCKET first = open_ipx(kGroupSocket);
    SOCKET second = open_ipx(kGroupSocket);
    int error = 0;
    auto server = spxserver::IpxEndpoint::open(settings_, kGroupSocket, error);
    ASSERT_TRUE(server);
    SOCKET sender = open_sender();

    const SOCKADDR_IPX everyone = broadcast_to(kGroupSocket);
    ASSERT_EQ(sendto(sender, "query", 5, 0, as_sockaddr(everyone), sizeof everyone), 5);

    SOCKADDR_IPX from{};
    EXPECT_EQ(receive_text(first, 2000, &from), "query");
    EXPECT_EQ(receive_text(second, 2000), "query");
    char buffer[16];
    spxserver::IpxEndpoint::Received got;
    ASSERT_EQ(server->receive(buffer, sizeof buffer, 2000, got), 0);
    EXPECT_EQ(std::string(buffer, got.bytes), "query");
    // The sender shows as this host's node (127.0.0.1, 0, 0) and its socket.
    const unsigned char node[6] = {127, 0, 0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(from.sa_nodenum, node, 6), 0);
    EXPECT_EQ(from.sa_family, AF_IPX);
    EXPECT_EQ(std::memcmp(got.from.node, node, 6), 0);
    // Both addresses hold the socket number in network byte order, so the raw bytes can be
    // compared without conversion.
    EXPECT_EQ(std::memcmp(got.from.socket, &from.sa_socket, 2), 0);
}

TEST_F(IpxTest, BroadcastNeedsSoBroadcast) {
    // Comes from open_ipx and not from open_sender, so SO_BROADCAST was never set on it.
    SOCKET plain = open_ipx(0);
    const SOCKADDR_IPX everyone = broadcast_to(kGroupSocket);
    EXPECT_EQ(sendto(plain, "x", 1, 0, as_sockaddr(everyone), sizeof everyone), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEACCES);
}

TEST_F(IpxTest, NetworksWithOtherOffsetsDoNotHearEachOther) {
    ipxnet::Settings other = settings_;
    // Keeps the socket number and changes only the offset, chosen so that kGroupSocket plus the
    // offset is the new free port modulo 65536.
    other.port_offset = static_cast<uint16_t>(free_port() - kGroupSocket);
    ASSERT_NE(other.port_offset, settings_.port_offset);
    int error = 0;
    auto ours = spxserver::IpxEndpoint::open(settings_, kGroupSocket, error);
    auto theirs = spxserver::IpxEndpoint::open(other, kGroupSocket, error);
    ASSERT_TRUE(ours && theirs);
    SOCKET client = open_ipx(kGroupSocket);
    SOCKET sender = open_sender();

    const SOCKADDR_IPX everyone = broadcast_to(kGroupSocket);
    ASSERT_EQ(sendto(sender, "ours", 4, 0, as_sockaddr(everyone), sizeof everyone), 4);
    char buffer[16];
    spxserver::IpxEndpoint::Received got;
    ASSERT_EQ(ours->receive(buffer, sizeof buffer, 2000, got), 0);
    // Asked only after ours has received the datagram, so a copy for the other network would have
    // had time to arrive as well.
    EXPECT_EQ(theirs->receive(buffer, sizeof buffer, 200, got), ETIMEDOUT);
    EXPECT_EQ(receive_text(client, 2000), "ours");

    // The network number stays zero; the six 0xFF bytes of the node are what make this a
    // broadcast.
    ipxnet::IpxAddress all{};
    std::memset(all.node, 0xFF, sizeof all.node);
    ipxnet::set_socket_number(all, kGroupSocket);
    ASSERT_EQ(theirs->send_to(all, "theirs", 6), 0);
    // The endpoint hears its own broadcast. This shows that the datagram went out, so the client's
    // silence below means something.
    ASSERT_EQ(theirs->receive(buffer, sizeof buffer, 2000, got), 0);
    EXPECT_EQ(std::string(buffer, got.bytes), "theirs");
    EXPECT_EQ(receive_text(client, 200), "");
}

TEST_F(IpxTest, RepliesReachTheSenderAndCarryThePacketType) {
    int error = 0;
    auto server = spxserver::IpxEndpoint::open(settings_, kGroupSocket, error);
    ASSERT_TRUE(server);
    // The protocol number carries the packet type as a distance from NSPROTO_IPX, so this socket
    // sends type 4 from the start.
    SOCKET client = open_ipx(0, NSPROTO_IPX + 4);
    const SOCKADDR_IPX to = sockaddr_of(server->address());
    ASSERT_EQ(sendto(client, "ping", 4, 0, as_sockaddr(to), sizeof to), 4);

    char buffer[16];
    spxserver::IpxEndpoint::Received got;
    ASSERT_EQ(server->receive(buffer, sizeof buffer, 2000, got), 0);
    EXPECT_EQ(got.packet_type, 4);
    // The client was bound with number 0, so the address that came with the ping is what the
    // server has to answer to.
    ASSERT_EQ(server->send_to(got.from, "pong", 4), 0);
    SOCKADDR_IPX from{};
    EXPECT_EQ(receive_text(client, 2000, &from), "pong");
    EXPECT_EQ(std::memcmp(&from.sa_socket, &to.sa_socket, 2), 0);

    // IPX_PTYPE changes the type of a socket already in use: the next datagram shows 17 where the
    // first showed 4.
    const int type = 17;
    ASSERT_EQ(setsockopt(client, NSPROTO_IPX, IPX_PTYPE, reinterpret_cast<const char *>(&type),
                         sizeof type), 0);
    ASSERT_EQ(sendto(client, "p", 1, 0, as_sockaddr(to), sizeof to), 1);
    ASSERT_EQ(server->receive(buffer, sizeof buffer, 2000, got), 0);
    EXPECT_EQ(got.packet_type, 17);
}

TEST_F(IpxTest, LongDatagramIsCutAndReported) {
    SOCKET receiver = open_ipx(kGroupSocket);
    SOCKET sender = open_sender();
    const SOCKADDR_IPX everyone = broadcast_to(kGroupSocket);
    ASSERT_EQ(sendto(sender, "0123456789", 10, 0, as_sockaddr(everyone), sizeof everyone), 10);
    char buffer[4];
    int result = SOCKET_ERROR;
    for (int i = 0; i < 2000; ++i) {
        result = recv(receiver, buffer, sizeof buffer, 0);
        // Any outcome but WSAEWOULDBLOCK ends the wait, so the error checked below belongs to the
        // recv that met the datagram.
        if (result != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK) break;
        Sleep(1);
    }
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    // The call fails, yet the first 4 of the 10 bytes are in the buffer; the test sends distinct
    // digits to show which part was kept.
    EXPECT_EQ(std::string(buffer, 4), "0123");
}

TEST_F(IpxTest, ForeignNodesAreRefused) {
    SOCKET s = open_ipx(0);
    SOCKADDR_IPX odd = broadcast_to(kGroupSocket);
    odd.sa_nodenum[5] = 0x01;  // neither broadcast nor an IPv4 node
    // This socket lacks SO_BROADCAST too, but the node FF FF FF FF FF 01 is not the broadcast
    // node, so the error concerns the address and is not WSAEACCES.
    EXPECT_EQ(sendto(s, "x", 1, 0, as_sockaddr(odd), sizeof odd), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRNOTAVAIL);
}

}  // namespace
}  // namespace wstest
