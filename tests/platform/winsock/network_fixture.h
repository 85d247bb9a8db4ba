// A test's own emulated IPX network: a port offset no other test uses (so
// suites run in parallel), Winsock started with it, and the server side on
// the same offset, plus a window that collects socket notifications.
#ifndef QL_TESTS_WINSOCK_NETWORK_FIXTURE_H
#define QL_TESTS_WINSOCK_NETWORK_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <ipxnet/ipx_address.h>
#include <ipxnet/settings.h>
#include <spxserver/server.h>
#include <win32/windows.h>
#include <winsock/ipx.h>

namespace wstest {

inline SOCKADDR_IPX sockaddr_of(const ipxnet::IpxAddress &address) {
    SOCKADDR_IPX out{};
    out.sa_family = AF_IPX;
    std::memcpy(out.sa_netnum, address.network, 4);
    std::memcpy(out.sa_nodenum, address.node, 6);
    std::memcpy(&out.sa_socket, address.socket, 2);
    return out;
}

inline const sockaddr *as_sockaddr(const SOCKADDR_IPX &address) {
    return reinterpret_cast<const sockaddr *>(&address);
}

// The IPX broadcast address of socket `ipx_socket`.
SOCKADDR_IPX broadcast_to(uint16_t ipx_socket);

// One socket notification as posted to the window.
struct Notice {
    SOCKET socket;
    int event;
    int error;
};

// A hidden window of the test thread that receives socket notifications.
class NoticeWindow {
public:
    static constexpr UINT kMessage = WM_USER + 7;
    NoticeWindow();
    ~NoticeWindow();
    HWND handle() const { return window_; }
    // The next notice within `timeout_ms`.
    std::optional<Notice> next(int timeout_ms);
    // Every notice that arrives within `ms`.
    std::vector<Notice> collect(int ms);

private:
    HWND window_;
};

class NetworkTest : public ::testing::Test {
protected:
    // The IPX socket the test's servers listen on.
    static constexpr uint16_t kServerSocket = 0x8123;

    void SetUp() override;
    void TearDown() override;

    // Starts Winsock with this test's offset (SetUp does it once).
    void start_winsock();

    // An SPX connection from a client socket to the test's listener; the
    // server's end goes to `server`.
    SOCKET connect_spx(std::unique_ptr<spxserver::SpxConnection> &server);

    ipxnet::Settings settings_;
    std::unique_ptr<spxserver::SpxListener> listener_;
};

}  // namespace wstest

#endif
