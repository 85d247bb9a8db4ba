// A test's own emulated IPX network: a port offset no other test uses, given
// to the endpoints through the environment and to the server side directly.
#ifndef QL_TESTS_TLI_FIXTURE_H
#define QL_TESTS_TLI_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <ipxnet/ipx_address.h>
#include <ipxnet/settings.h>
#include <spxserver/server.h>
#include <tli/tli.h>

namespace tlitest {

inline netbuf in_buffer(const void *data, unsigned length) {
    return netbuf{length, length, static_cast<char *>(const_cast<void *>(data))};
}

inline netbuf out_buffer(void *data, unsigned capacity) {
    return netbuf{capacity, 0, static_cast<char *>(data)};
}

// Whether `fd` turns readable within `timeout_ms`.
bool readable(int fd, int timeout_ms);

void set_blocking(int fd, bool blocking);

class TliNetwork : public ::testing::Test {
protected:
    static constexpr uint16_t kServerSocket = 0x8123;

    void SetUp() override;
    void TearDown() override;

    // An IPX socket whose port nothing uses now.
    uint16_t unused_socket() const;
    // An open, bound SPX endpoint (t_errno checked).
    int open_spx(bool non_blocking);
    // A connected SPX endpoint (made blocking) and the server's end of it.
    int connect_spx(std::unique_ptr<spxserver::SpxConnection> &server,
                    uint16_t *connection_id = nullptr);

    // The server's next whole message, or what there was of it when the
    // connection ended (`closed` then set).
    std::vector<uint8_t> server_message(spxserver::SpxConnection &server, bool *closed = nullptr);

    ipxnet::Settings settings_;
    std::unique_ptr<spxserver::SpxListener> listener_;
    std::vector<int> endpoints_;
};

}  // namespace tlitest

#endif
