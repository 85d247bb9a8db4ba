// The simulator serves TLI endpoints as it serves the Winsock stand-in: the
// nearest name-server query by broadcast, then an SPX connection to the
// address its answer names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <tli/tli.h>

#include "sim/config.h"
#include "sim/simulator.h"

namespace {

// True once the descriptor has something to report within the time. A timeout (0) and a failed
// poll (-1) both count as not readable.
bool readable(int fd, int timeout_ms) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeout_ms) == 1;
}

TEST(TliSimulator, QueryFindsTheNameServerAndConnects) {
    std::string error;
    const auto config = qlsim::Config::parse("name-server name=NS1\n", error);
    ASSERT_TRUE(config) << error;
    auto sim = qlsim::Simulator::startOnFreeOffset(*config, error);
    ASSERT_TRUE(sim) << error;
    // The simulator picks its port offset as it starts, so it is passed on through the
    // environment, before the first endpoint is opened.
    setenv("QL_IPX_PORT_OFFSET", std::to_string(sim->portOffset()).c_str(), 1);

    const int ipx = t_open("/dev/ipx", O_RDWR, nullptr);
    ASSERT_GE(ipx, 0);
    ASSERT_EQ(t_bind(ipx, nullptr, nullptr), 0);
    // The address byte by byte: four zeros for the network, six 0xFF for a broadcast node, then
    // the socket 0x0452 with its high byte first.
    uint8_t everyone[12] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x52};
    uint8_t query[4] = {0x00, 0x03, 0x05, 0x5B};
    uint8_t type = 0;
    t_unitdata out{};
    // A netbuf holds the room, the length used and the pointer. Buffers to send have both numbers
    // set; those to fill, further down, start with a length of 0.
    out.addr = netbuf{sizeof everyone, sizeof everyone, reinterpret_cast<char *>(everyone)};
    out.opt = netbuf{1, 1, reinterpret_cast<char *>(&type)};
    out.udata = netbuf{sizeof query, sizeof query, reinterpret_cast<char *>(query)};
    ASSERT_EQ(t_sndudata(ipx, &out), 0);
    ASSERT_TRUE(readable(ipx, 5000));
    uint8_t from[12];
    uint8_t reply[66] = {};
    t_unitdata in{};
    in.addr = netbuf{sizeof from, 0, reinterpret_cast<char *>(from)};
    in.opt = netbuf{1, 0, reinterpret_cast<char *>(&type)};
    in.udata = netbuf{sizeof reply, 0, reinterpret_cast<char *>(reply)};
    int flags = -1;
    ASSERT_EQ(t_rcvudata(ipx, &in, &flags), 0);
    ASSERT_EQ(t_close(ipx), 0);
    EXPECT_EQ(in.udata.len, 66u);
    // The answer carries the server's 12-byte address at offset 52. The connection below uses
    // those bytes as they came, so a wrong address here would fail there too.
    const ipxnet::IpxAddress name_server = sim->nameServerAddress();
    ASSERT_EQ(std::memcmp(reply + 52, &name_server, 12), 0);

    const int spx = t_open("/dev/nspx", O_RDWR | O_NONBLOCK, nullptr);
    ASSERT_GE(spx, 0);
    ASSERT_EQ(t_bind(spx, nullptr, nullptr), 0);
    uint8_t options[4] = {};
    t_call call{};
    call.addr = netbuf{12, 12, reinterpret_cast<char *>(reply + 52)};
    call.opt = netbuf{sizeof options, sizeof options, reinterpret_cast<char *>(options)};
    // On a non-blocking endpoint -1 with TNODATA means that the connection is under way. It is
    // complete only when t_rcvconnect succeeds, which also fills options through the same call
    // structure.
    ASSERT_EQ(t_connect(spx, &call, &call), -1);
    ASSERT_EQ(t_errno, TNODATA);
    ASSERT_TRUE(readable(spx, 3000));
    ASSERT_EQ(t_rcvconnect(spx, &call), 0) << t_errno;
    uint16_t id = 0;
    // The connection's identifier is in the first two option bytes. They are copied as they lie,
    // with no change of byte order.
    std::memcpy(&id, options, sizeof id);
    // The simulator records the connection just after it sent the identifier.
    auto connections = sim->connections();
    // The wait has an end, so a connection that is never recorded fails the size check below
    // instead of hanging the test.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (connections.empty() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        connections = sim->connections();
    }
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].id, id);
    EXPECT_EQ(connections[0].source, qlsim::Source::nameServer);
    EXPECT_EQ(t_close(spx), 0);
}

}  // namespace
