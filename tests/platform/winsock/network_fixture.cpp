/*
 * Builds the network a test runs on: a free port becomes an offset that the server side takes from
 * its settings and Winsock from the environment, and an SPX listener is opened on it. Teardown
 * undoes these steps in the opposite order. Socket notices arrive as window messages and are
 * polled with a deadline, so they must be read on the thread that created the window.
 */
#include "network_fixture.h"

#include <cstdlib>
#include <string>
#include <thread>

#include "free_port.h"

namespace wstest {

namespace {

const char *kClassName = "WinsockTestNotices";

// The address of a static object serves as a non-null instance value that is unique in the
// process.
HINSTANCE test_module() { return reinterpret_cast<HINSTANCE>(&kClassName); }

void register_class_once() {
    WNDCLASSA existing;
    if (GetClassInfoA(test_module(), kClassName, &existing)) return;
    WNDCLASSA cls{};
    cls.lpfnWndProc = DefWindowProcA;
    cls.hInstance = test_module();
    cls.lpszClassName = kClassName;
    RegisterClassA(&cls);
}

}  // namespace

SOCKADDR_IPX broadcast_to(uint16_t ipx_socket) {
    SOCKADDR_IPX out{};
    out.sa_family = AF_IPX;
    std::memset(out.sa_nodenum, 0xFF, sizeof out.sa_nodenum);
    out.sa_socket = htons(ipx_socket);
    return out;
}

NoticeWindow::NoticeWindow() {
    register_class_once();
    window_ = CreateWindowExA(0, kClassName, "notices", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              test_module(), nullptr);
    EXPECT_NE(window_, nullptr);
}

NoticeWindow::~NoticeWindow() { DestroyWindow(window_); }

std::optional<Notice> NoticeWindow::next(int timeout_ms) {
    const DWORD start = GetTickCount();
    MSG msg;
    for (;;) {
        // The queue is looked at before the clock, so a timeout of 0 still returns a notice that
        // is already waiting.
        if (PeekMessageA(&msg, window_, kMessage, kMessage, PM_REMOVE)) {
            return Notice{static_cast<SOCKET>(msg.wParam), WSAGETSELECTEVENT(msg.lParam),
                          WSAGETSELECTERROR(msg.lParam)};
        }
        if (GetTickCount() - start >= static_cast<DWORD>(timeout_ms)) return std::nullopt;
        Sleep(1);
    }
}

std::vector<Notice> NoticeWindow::collect(int ms) {
    std::vector<Notice> notices;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(ms)) {
        if (auto notice = next(1)) notices.push_back(*notice);
    }
    return notices;
}

void NetworkTest::SetUp() {
    // The difference is kept modulo 65536: for port 30000 and socket 33059 (0x8123) the offset is
    // 62477, and 33059 + 62477 wraps back to 30000.
    settings_.port_offset = static_cast<uint16_t>(free_port() - kServerSocket);
    start_winsock();
    int error = 0;
    listener_ = spxserver::SpxListener::open(settings_, kServerSocket, error);
    ASSERT_TRUE(listener_) << "listen failed: " << error;
}

void NetworkTest::start_winsock() {
    setenv(ipxnet::kEnvPortOffset, std::to_string(settings_.port_offset).c_str(), 1);
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
}

void NetworkTest::TearDown() {
    listener_.reset();
    EXPECT_EQ(WSACleanup(), 0);
    unsetenv(ipxnet::kEnvPortOffset);
}

SOCKET NetworkTest::connect_spx(std::unique_ptr<spxserver::SpxConnection> &server) {
    SOCKET s = socket(AF_IPX, SOCK_SEQPACKET, NSPROTO_SPX);
    EXPECT_NE(s, INVALID_SOCKET);
    // The accept runs on its own thread so that it can answer while connect waits here. The join
    // must come before server is read, because the thread writes it.
    std::thread acceptor([&] {
        int error = 0;
        server = listener_->accept(5000, error);
    });
    const SOCKADDR_IPX to = sockaddr_of(listener_->address());
    const int connected = connect(s, as_sockaddr(to), sizeof to);
    acceptor.join();
    EXPECT_EQ(connected, 0) << WSAGetLastError();
    EXPECT_TRUE(server);
    return s;
}

}  // namespace wstest
