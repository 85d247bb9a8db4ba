/*
 * Accepts SPX connections on a TCP port derived from an IPX socket number and the settings. open
 * binds and listens, open_at_free_offset repeats it with random port offsets, and accept wraps a
 * new descriptor in an SpxConnection. Before accept returns a connection, it sends the peer the
 * identifier that the connecting side waits for.
 */
#include <spxserver/server.h>

#include <ipxnet/address.h>
#include <ipxnet/wire.h>

#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace spxserver {

namespace {

std::atomic<uint16_t> g_next_id{0x4000};

uint16_t next_connection_id() {
    uint16_t id;
    // 0 and 0xFFFF are never handed out: after 0xFFFE the counter passes both and the next
    // identifier is 1.
    do {
        id = g_next_id.fetch_add(1);
    } while (id == 0 || id == 0xFFFF);
    return id;
}

}  // namespace

SpxListener::SpxListener(int fd, const Settings &settings, uint16_t ipx_socket)
    : fd_(fd), settings_(settings), ipx_socket_(ipx_socket) {}

SpxListener::~SpxListener() { ::close(fd_); }

std::unique_ptr<SpxListener> SpxListener::open_at_free_offset(Settings &settings, uint16_t ipx_socket) {
    std::mt19937 pick{std::random_device{}()};
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The offset runs from 13400 to 31999 (13400 + 18599). It is written to the caller's
        // settings, which on success hold the one in use.
        settings.port_offset = static_cast<uint16_t>(13400 + pick() % 18600);
        int error = 0;
        if (auto listener = open(settings, ipx_socket, error)) return listener;
        // Only a taken port leads to another draw; a different error ends the search.
        if (error != EADDRINUSE) return nullptr;
    }
    return nullptr;
}

std::unique_ptr<SpxListener> SpxListener::open(const Settings &settings, uint16_t ipx_socket,
                                               int &error) {
    IpxAddress wanted = ipxnet::local_ipx_address(ipx_socket, settings);
    const auto local = ipxnet::bind_address_of(wanted, settings);
    if (!local || ipx_socket == 0) {
        error = EADDRNOTAVAIL;
        return nullptr;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    const int on = 1;
    // Lets bind succeed while old connections on the port are in TIME_WAIT. On Linux a port with a
    // live listener still gives EADDRINUSE, which open_at_free_offset relies on.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&*local), sizeof *local) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        // Saved before close, which may change errno.
        error = errno;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SpxListener>(new SpxListener(fd, settings, ipx_socket));
}

IpxAddress SpxListener::address() const { return ipxnet::local_ipx_address(ipx_socket_, settings_); }

std::unique_ptr<SpxConnection> SpxListener::accept(int timeout_ms, int &error) {
    if (!ipxnet::wait_readable(fd_, timeout_ms)) {
        error = ETIMEDOUT;
        return nullptr;
    }
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(fd_, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The connection owns fd from here, so the failure return below closes it too.
    auto connection = std::make_unique<SpxConnection>(fd, next_connection_id(),
                                                      ipxnet::ipx_of(peer, settings_));
    ipxnet::SpxSender opener;
    if (const int failed = ipxnet::send_control_packet(fd, opener, connection->connection_id())) {
        error = failed;
        return nullptr;
    }
    return connection;
}

}  // namespace spxserver
