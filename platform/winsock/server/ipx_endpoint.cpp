/*
 * Carries IPX datagrams over a UDP/IPv4 socket. open binds a descriptor to the address that the
 * settings give for an IPX socket number, and the resulting object closes it on destruction.
 * send_to and receive translate peer addresses with those settings and return 0 or an errno
 * number.
 */
#include <spxserver/server.h>

#include <ipxnet/address.h>
#include <ipxnet/wire.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <ipxnet/wire.h>

namespace spxserver {

IpxEndpoint::IpxEndpoint(int fd, const Settings &settings) : fd_(fd), settings_(settings) {}

IpxEndpoint::~IpxEndpoint() { ::close(fd_); }

std::unique_ptr<IpxEndpoint> IpxEndpoint::open(const Settings &settings, uint16_t ipx_socket,
                                               int &error) {
    const auto local = ipxnet::bind_address_of(ipxnet::local_ipx_address(ipx_socket, settings),
                                               settings);
    if (!local) {
        error = EADDRNOTAVAIL;
        return nullptr;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    const int on = 1;
    // Without SO_BROADCAST the kernel refuses a datagram to a broadcast address with EACCES.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // On Linux SO_REUSEPORT lets several descriptors share one address and port, provided each
    // sets it before bind.
    if (ipx_socket != 0) {
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&*local), sizeof *local) != 0) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<IpxEndpoint>(new IpxEndpoint(fd, settings));
}

IpxAddress IpxEndpoint::address() const {
    // The port is read back from the kernel, since the object does not keep the number given to
    // open.
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(fd_, reinterpret_cast<sockaddr *>(&local), &length);
    return ipxnet::local_ipx_address(ipxnet::socket_of_port(ntohs(local.sin_port), settings_),
                                     settings_);
}

int IpxEndpoint::send_to(const IpxAddress &to, const void *data, size_t length,
                         uint8_t packet_type) {
    const auto destination = ipxnet::destination_of(to, settings_);
    if (!destination) return EADDRNOTAVAIL;
    if (ipxnet::send_datagram(fd_, &*destination, packet_type, data, length, 0) < 0) return errno;
    return 0;
}

int IpxEndpoint::receive(void *buffer, size_t capacity, int timeout_ms, Received &out) {
    if (!ipxnet::wait_readable(fd_, timeout_ms)) return ETIMEDOUT;
    ipxnet::Datagram datagram{};
    // A descriptor reported readable may have nothing left by now, for example when a bad checksum
    // dropped the datagram; MSG_DONTWAIT then gives EAGAIN instead of blocking past the timeout.
    if (ipxnet::receive_datagram(fd_, buffer, capacity, MSG_DONTWAIT, datagram) != 0) return errno;
    out.bytes = datagram.length;
    out.truncated = datagram.truncated;
    out.packet_type = datagram.packet_type;
    out.from = ipxnet::ipx_of(datagram.from, settings_);
    return 0;
}

}  // namespace spxserver
