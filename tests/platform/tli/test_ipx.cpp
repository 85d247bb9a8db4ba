// IPX endpoints: the nearest-server query and its answer, datagrams longer
// than the caller's buffer, readiness, and refused arguments.
#include "tli_fixture.h"

#include <fcntl.h>

#include <cstring>
#include <functional>

#include <ipxnet/address.h>

namespace tlitest {
namespace {

constexpr uint16_t kSapSocket = 0x0452;

class IpxTest : public TliNetwork {
protected:
    void SetUp() override {
        // The base class goes first, because opening the server's endpoint uses settings_.
        TliNetwork::SetUp();
        int error = 0;
        server_ = spxserver::IpxEndpoint::open(settings_, kSapSocket, error);
        ASSERT_TRUE(server_) << error;
    }

    // Opens and binds an endpoint for a test, and gives its address through bound if asked. The
    // descriptor is noted in endpoints_ before the bind, so it is on record even if the bind
    // fails.
    int open_ipx(bool non_blocking, ipxnet::IpxAddress *bound = nullptr) {
        const int fd = t_open("/dev/ipx", O_RDWR | (non_blocking ? O_NONBLOCK : 0), nullptr);
        EXPECT_GE(fd, 0);
        // EXPECT_GE reports a failure but goes on, so the return is needed to keep a bad
        // descriptor out of t_bind.
        if (fd < 0) return fd;
        endpoints_.push_back(fd);
        ipxnet::IpxAddress address{};
        struct t_bind ret{};
        ret.addr = out_buffer(&address, sizeof address);
        // A null request leaves the choice of address to the provider, and ret brings it back. Its
        // 12 bytes are 4 of network, 6 of node and 2 of socket.
        EXPECT_EQ(t_bind(fd, nullptr, &ret), 0) << t_errno;
        EXPECT_EQ(ret.addr.len, 12u);
        if (bound != nullptr) *bound = address;
        return fd;
    }

    // A datagram from the server to `to`, of `length` bytes 0, 1, 2...
    void answer(const ipxnet::IpxAddress &to, size_t length, uint8_t packet_type) {
        std::vector<uint8_t> data(length);
        // Each byte tells its own offset, so a test can see where a piece begins: byte 65 holds
        // 65, and the piece that starts at 132 begins with 132.
        for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i);
        ASSERT_EQ(server_->send_to(to, data.data(), data.size(), packet_type), 0);
    }

    std::unique_ptr<spxserver::IpxEndpoint> server_;
};

TEST_F(IpxTest, BroadcastQueryAndItsAnswer) {
    ipxnet::IpxAddress bound{};
    const int fd = open_ipx(false, &bound);
    t_info info{};
    // Opened only to read the provider's description, then closed without a bind. T_CLTS means
    // datagrams without a connection.
    const int other = t_open("/dev/ipx", O_RDWR, &info);
    EXPECT_EQ(info.servtype, T_CLTS);
    EXPECT_EQ(info.addr, 12);
    t_close(other);

    // Network 0 with a node of all ones is the broadcast address on the local network. Only the
    // socket number decides who hears the query.
    ipxnet::IpxAddress everyone{};
    std::memset(everyone.node, 0xFF, sizeof everyone.node);
    ipxnet::set_socket_number(everyone, kSapSocket);
    const uint8_t query[4] = {0x00, 0x03, 0x05, 0x5B};
    const uint8_t type = 0;
    t_unitdata out{};
    out.addr = in_buffer(&everyone, sizeof everyone);
    // The option is a single byte, the packet type. The answer's type comes back the same way in
    // in.opt.
    out.opt = in_buffer(&type, 1);
    out.udata = in_buffer(query, sizeof query);
    ASSERT_EQ(t_sndudata(fd, &out), 0) << t_errno;

    uint8_t got[16] = {};
    spxserver::IpxEndpoint::Received seen;
    ASSERT_EQ(server_->receive(got, sizeof got, 5000, seen), 0);
    EXPECT_EQ(seen.bytes, 4u);
    EXPECT_EQ(std::memcmp(got, query, 4), 0);
    // The server must see the very address that t_bind reported, since the answer goes to
    // seen.from.
    EXPECT_EQ(std::memcmp(&seen.from, &bound, sizeof bound), 0);

    // Nothing is waiting yet, so the readiness seen after the answer comes from the answer itself
    // and not from the endpoint's own broadcast.
    EXPECT_FALSE(readable(fd, 0));
    answer(seen.from, 66, 4);
    ASSERT_TRUE(readable(fd, 5000));
    // t_look only reports the event. The datagram is still there for t_rcvudata.
    EXPECT_EQ(t_look(fd), T_DATA);
    ipxnet::IpxAddress from{};
    // 0xEE here and -1 in flags are values the call would not give, so a field left unwritten
    // shows up in the checks.
    uint8_t options = 0xEE;
    uint8_t reply[66] = {};
    t_unitdata in{};
    in.addr = out_buffer(&from, sizeof from);
    in.opt = out_buffer(&options, 1);
    in.udata = out_buffer(reply, sizeof reply);
    int flags = -1;
    ASSERT_EQ(t_rcvudata(fd, &in, &flags), 0) << t_errno;
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(in.udata.len, 66u);
    EXPECT_EQ(reply[65], 65);
    EXPECT_EQ(in.opt.len, 1u);
    EXPECT_EQ(options, 4);
    const ipxnet::IpxAddress server = server_->address();
    EXPECT_EQ(std::memcmp(&from, &server, sizeof from), 0);
    EXPECT_FALSE(readable(fd, 0));
}

TEST_F(IpxTest, LongDatagramComesInPiecesAndStaysReadable) {
    ipxnet::IpxAddress bound{};
    const int fd = open_ipx(true, &bound);
    // The address and option buffers stay at size 0, which says that the caller doesn't want them.
    // That is not refused, unlike a buffer that is present but too short.
    t_unitdata in{};
    uint8_t reply[66] = {};
    int flags = 0;
    in.udata = out_buffer(reply, sizeof reply);
    EXPECT_EQ(t_rcvudata(fd, &in, &flags), -1);
    EXPECT_EQ(t_errno, TNODATA);
    EXPECT_EQ(t_look(fd), 0);

    // 150 bytes read through a buffer of 66 come as 66, 66 and 18. The second datagram waits
    // behind them and must not be joined to the last piece.
    answer(bound, 150, 0);
    answer(bound, 3, 0);
    ASSERT_TRUE(readable(fd, 5000));
    const unsigned expected[] = {66, 66, 18};
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        in.udata = out_buffer(reply, sizeof reply);
        ASSERT_EQ(t_rcvudata(fd, &in, &flags), 0);
        EXPECT_EQ(in.udata.len, expected[i]);
        // The pieces begin at bytes 0, 66 and 132, so nothing is lost or repeated between them.
        EXPECT_EQ(reply[0], static_cast<uint8_t>(66 * i));
        // T_MORE stands on every piece but the last. A reader goes by this flag, not by the
        // length, to know that a datagram is complete.
        EXPECT_EQ(flags, i < 2 ? T_MORE : 0);
        EXPECT_TRUE(readable(fd, 0));  // the rest, then the next datagram
    }
    ASSERT_EQ(t_rcvudata(fd, &in, &flags), 0);
    EXPECT_EQ(in.udata.len, 3u);
    EXPECT_EQ(flags, 0);
    EXPECT_FALSE(readable(fd, 0));
}

TEST_F(IpxTest, RefusedArgumentsLeaveTheDatagramQueued) {
    ipxnet::IpxAddress bound{};
    const int fd = open_ipx(true, &bound);
    const int unbound = t_open("/dev/ipx", O_RDWR, nullptr);
    endpoints_.push_back(unbound);
    // Ten bytes are queued before the refused calls, so the end of the test can tell whether one
    // of them took anything.
    answer(bound, 10, 0);
    ASSERT_TRUE(readable(fd, 5000));

    uint8_t small[4];
    uint8_t data[16];
    const uint8_t two_options[2] = {};
    ipxnet::IpxAddress foreign = server_->address();
    // Changes one byte of a good address, so the node is the only reason for the refusal.
    foreign.node[4] = 1;  // not an IPv4 node of this network
    ipxnet::IpxAddress to = server_->address();
    t_unitdata short_addr{};
    // Four bytes can't hold the 12 of an address. The data buffer is large enough, so TBUFOVFLW
    // can only be about the address.
    short_addr.addr = out_buffer(small, sizeof small);
    short_addr.udata = out_buffer(data, sizeof data);
    t_unitdata bad_node{};
    bad_node.addr = in_buffer(&foreign, sizeof foreign);
    t_unitdata bad_options{};
    bad_options.addr = in_buffer(&to, sizeof to);
    bad_options.opt = in_buffer(two_options, sizeof two_options);
    t_unitdata plain{};
    plain.addr = in_buffer(&to, sizeof to);
    int flags = 0;
    char byte = 0;
    struct Case {
        const char *what;
        std::function<int()> call;
        int code;
    };
    // The stream calls are refused for the kind of endpoint, whatever their arguments, so
    // t_connect can be given null pointers here.
    const Case cases[] = {
        {"address buffer too small", [&] { return t_rcvudata(fd, &short_addr, &flags); }, TBUFOVFLW},
        {"foreign node", [&] { return t_sndudata(fd, &bad_node); }, TBADADDR},
        {"two option bytes", [&] { return t_sndudata(fd, &bad_options); }, TBADOPT},
        {"send unbound", [&] { return t_sndudata(unbound, &plain); }, TOUTSTATE},
        {"stream call", [&] { return t_snd(fd, &byte, 1, 0); }, TNOTSUPPORT},
        {"connect", [&] { return t_connect(fd, nullptr, nullptr); }, TNOTSUPPORT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each call, so a code left by the row before can't pass for this one's.
        t_errno = 0;
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(t_errno, c.code);
    }
    t_unitdata in{};
    in.udata = out_buffer(data, sizeof data);
    ASSERT_EQ(t_rcvudata(fd, &in, &flags), 0);
    // The whole datagram is still there: the receive refused for its address buffer neither
    // dropped it nor took part of it.
    EXPECT_EQ(in.udata.len, 10u);
}

}  // namespace
}  // namespace tlitest
