// Start-up and clean-up, version negotiation and error numbers.
#include <gtest/gtest.h>

#include <cstdlib>

#include <ipxnet/settings.h>
#include <winsock/ipx.h>

namespace {

// The version asked for, major number in the low byte as MAKEWORD(major, minor) puts it, and what
// WSAStartup returns for it.
struct VersionCase {
    WORD requested;
    int result;
};

class StartupVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(StartupVersionTest, OffersVersionOneOne) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(GetParam().requested, &data), GetParam().result);
    // A refused start-up is not counted, so only a successful one is paired with a clean-up. A
    // request for 2.2 succeeds but is answered with 1.1.
    if (GetParam().result == 0) {
        EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
        EXPECT_EQ(data.wHighVersion, MAKEWORD(1, 1));
        EXPECT_EQ(WSACleanup(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, StartupVersionTest,
                         ::testing::Values(VersionCase{MAKEWORD(1, 1), 0},
                                           VersionCase{MAKEWORD(2, 2), 0},
                                           VersionCase{MAKEWORD(1, 0), WSAVERNOTSUPPORTED},
                                           VersionCase{MAKEWORD(0, 9), WSAVERNOTSUPPORTED}));

// Follows the count from 2 to 1, where the socket still works, to 0, where calls fail with
// WSANOTINITIALISED and one more clean-up is an error.
TEST(Startup, IsCountedAndTheLastCleanupClosesSockets) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    SOCKET s = socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX);
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_EQ(WSACleanup(), 0);
    u_long bytes = 0;
    EXPECT_EQ(ioctlsocket(s, FIONREAD, &bytes), 0) << "one start-up is still in force";
    ASSERT_EQ(WSACleanup(), 0);
    EXPECT_EQ(ioctlsocket(s, FIONREAD, &bytes), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    // Starting again does not revive the old socket: the error changes from WSANOTINITIALISED to
    // WSAENOTSOCK.
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(WSACleanup(), 0);
}

// A closed socket's number stays dead: the next socket (which may get the
// same descriptor) has another number, and the old one reaches nothing.
TEST(Startup, ClosedSocketNumbersAreNeverGivenAgain) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    SOCKET first = socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX);
    ASSERT_NE(first, INVALID_SOCKET);
    ASSERT_EQ(closesocket(first), 0);
    SOCKET second = socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX);
    ASSERT_NE(second, INVALID_SOCKET);
    EXPECT_NE(second, first);
    u_long bytes = 0;
    EXPECT_EQ(ioctlsocket(first, FIONREAD, &bytes), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(closesocket(first), SOCKET_ERROR);
    // The failed second close of the old number must not have touched the new socket, even if both
    // had the same descriptor.
    EXPECT_EQ(ioctlsocket(second, FIONREAD, &bytes), 0);
    EXPECT_EQ(closesocket(second), 0);
    EXPECT_EQ(WSACleanup(), 0);
}

TEST(Startup, MalformedSettingsRefuseToStart) {
    const char *names[] = {ipxnet::kEnvPortOffset, ipxnet::kEnvBroadcast, ipxnet::kEnvLocalAddress};
    // Paired with the names by index: 70000 is above 65535, the second value has three parts
    // instead of four, and the third is a host name instead of a numeric address.
    const char *bad[] = {"70000", "127.255.255", "localhost"};
    for (int i = 0; i < 3; ++i) {
        setenv(names[i], bad[i], 1);
        WSADATA data;
        EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), WSASYSNOTREADY) << names[i];
        // Each setting is removed again so that the next round fails through its own value alone
        // and later tests in this process can start.
        unsetenv(names[i]);
    }
}

struct RefusedSocket {
    int family, type, protocol, error;
};

TEST(Startup, SocketRefusalsUseTheWinsockNumbers) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    // The errors are written as plain numbers, so a wrong value behind a WSAE name is caught too.
    // NSPROTO_IPX + 256 has the same low byte as NSPROTO_IPX and would pass if the protocol were
    // cut to eight bits.
    const RefusedSocket cases[] = {
        {99, SOCK_DGRAM, 0, 10047},                        // WSAEAFNOSUPPORT
        {AF_IPX, SOCK_SEQPACKET, NSPROTO_IPX, 10043},      // WSAEPROTONOSUPPORT
        {AF_IPX, SOCK_STREAM, NSPROTO_SPX, 10044},         // WSAESOCKTNOSUPPORT
        {AF_IPX, SOCK_DGRAM, NSPROTO_IPX + 256, 10043},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(socket(c.family, c.type, c.protocol), INVALID_SOCKET);
        EXPECT_EQ(WSAGetLastError(), c.error) << c.family << " " << c.type << " " << c.protocol;
    }
    EXPECT_EQ(closesocket(12345), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), 10038);  // WSAENOTSOCK
    SOCKET s = socket(AF_IPX, SOCK_SEQPACKET, NSPROTO_SPX);
    char byte = 0;
    EXPECT_EQ(send(s, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), 10057);  // WSAENOTCONN
    // The socket above is left open on purpose of no close call: as the last clean-up, this one
    // closes it.
    EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
