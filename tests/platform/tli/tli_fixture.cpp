/*
 * Gives each test a private server and the means to connect endpoints to it, all on one thread.
 * SetUp picks a free port and publishes the resulting offset in the environment before a test
 * opens an endpoint, so both sides map sockets to ports alike. Connecting starts without blocking,
 * accepts on the server side, then confirms and switches the endpoint to blocking. Opened
 * descriptors are remembered and closed in TearDown.
 */
#include "tli_fixture.h"

#include <fcntl.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <ipxnet/address.h>

#include "free_port.h"

namespace tlitest {

bool readable(int fd, int timeout_ms) {
    pollfd entry{fd, POLLIN, 0};
    // poll also counts an error or a hang-up, so a closed connection is readable too.
    return poll(&entry, 1, timeout_ms) == 1;
}

void set_blocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

void TliNetwork::SetUp() {
    // The subtraction may wrap: 0x8123 is 33059, so free port 20000 gives -13059, stored as 52477.
    settings_.port_offset = static_cast<uint16_t>(wstest::free_port() - kServerSocket);
    setenv(ipxnet::kEnvPortOffset, std::to_string(settings_.port_offset).c_str(), 1);
    int error = 0;
    listener_ = spxserver::SpxListener::open(settings_, kServerSocket, error);
    ASSERT_TRUE(listener_) << "listen failed: " << error;
}

void TliNetwork::TearDown() {
    for (const int fd : endpoints_) t_close(fd);
}

uint16_t TliNetwork::unused_socket() const {
    return ipxnet::socket_of_port(wstest::free_port(), settings_);
}

int TliNetwork::open_spx(bool non_blocking) {
    const int fd = t_open("/dev/nspx", O_RDWR | (non_blocking ? O_NONBLOCK : 0), nullptr);
    EXPECT_GE(fd, 0) << "t_errno " << t_errno;
    if (fd < 0) return fd;
    endpoints_.push_back(fd);
    EXPECT_EQ(t_bind(fd, nullptr, nullptr), 0) << "t_errno " << t_errno;
    return fd;
}

int TliNetwork::connect_spx(std::unique_ptr<spxserver::SpxConnection> &server,
                            uint16_t *connection_id) {
    const int fd = open_spx(true);
    const ipxnet::IpxAddress to = listener_->address();
    t_call call{};
    call.addr = in_buffer(&to, sizeof to);
    EXPECT_EQ(t_connect(fd, &call, nullptr), -1);
    EXPECT_EQ(t_errno, TNODATA);
    int error = 0;
    server = listener_->accept(5000, error);
    EXPECT_TRUE(server) << "accept failed: " << error;
    uint8_t options[4] = {};
    t_call confirmation{};
    confirmation.opt = out_buffer(options, sizeof options);
    EXPECT_TRUE(readable(fd, 5000));
    EXPECT_EQ(t_rcvconnect(fd, &confirmation), 0) << "t_errno " << t_errno;
    if (connection_id != nullptr) std::memcpy(connection_id, options, 2);
    set_blocking(fd, true);
    return fd;
}

std::vector<uint8_t> TliNetwork::server_message(spxserver::SpxConnection &server, bool *closed) {
    std::vector<uint8_t> message;
    uint8_t buffer[8192];
    for (;;) {
        const auto got = server.receive(buffer, sizeof buffer, 5000);
        message.insert(message.end(), buffer, buffer + got.bytes);
        if (closed != nullptr) *closed = got.closed;
        // Errors and timeouts also end the loop, so the result may be a partial message.
        if (got.end_of_message || got.closed || got.error != 0 || got.timed_out) return message;
    }
}

}  // namespace tlitest
