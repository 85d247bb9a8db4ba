// The SPX packet parser on its own, fed from a socket pair: what a hostile
// peer can make of the packet framing.
#include <ipxnet/spx_stream.h>
#include <ipxnet/wire.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// A peer's control packet longer than the receive buffer can never be
// skipped whole: the connection fails instead of standing still with a full
// buffer and nothing to read.
TEST(SpxReceiver, ControlPacketLongerThanTheBufferFailsTheConnection) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::vector<uint8_t> bytes(3 + 20000, 0);
    bytes[0] = 0xFF, bytes[1] = 0xFF, bytes[2] = ipxnet::kControl;
    ASSERT_EQ(write(pair[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ipxnet::SpxReceiver receiver;
    auto fill = ipxnet::SpxReceiver::Fill::data;
    for (int i = 0; i < 10 && fill == ipxnet::SpxReceiver::Fill::data; ++i) fill = receiver.fill(pair[1], false);
    EXPECT_EQ(fill, ipxnet::SpxReceiver::Fill::failed);
    EXPECT_EQ(receiver.error(), EPROTO);
    EXPECT_FALSE(receiver.deliverable());
    close(pair[0]);
    close(pair[1]);
}

}  // namespace
