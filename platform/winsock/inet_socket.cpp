// Datagram sockets (IPX over UDP, and plain UDP) and plain TCP sockets.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include <ipxnet/wire.h>
#include <winsock/codes.h>

#include "runtime.h"
#include "socket.h"

namespace qlws {

namespace {

// Nothing is byte-swapped, because Endpoint already holds network byte order: port 80 stays the
// two bytes 0x00 0x50. The braces zero the padding as well.
sockaddr_in inet_of(const Endpoint &endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = endpoint.ipv4;
    address.sin_port = endpoint.port;
    return address;
}

// `ipx` keeps its default of false, which marks the result as an IPv4 address.
Endpoint endpoint_of(const sockaddr_in &address) {
    Endpoint endpoint;
    endpoint.ipv4 = address.sin_addr.s_addr;
    endpoint.port = address.sin_port;
    return endpoint;
}

// The zero timeout makes poll return at once. It also counts error and hang-up conditions, so a
// broken socket answers true and the next send reports the error; a failed poll answers false.
bool can_write_now(int fd) {
    pollfd entry{fd, POLLOUT, 0};
    return poll(&entry, 1, 0) > 0;
}

// MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a SIGPIPE that
// could end the process. MSG_DONTWAIT is chosen anew for each call from the socket's current mode.
int send_flags(bool nonblocking) { return MSG_NOSIGNAL | (nonblocking ? MSG_DONTWAIT : 0); }

// One class serves IPX and plain UDP. The kind given at construction decides, through ipx(),
// whether addresses are mapped, whether the ipxnet datagram functions are used and whether a
// packet type exists.
class DatagramSocket final : public Socket {
public:
    DatagramSocket(int fd, Kind kind, uint8_t packet_type, const ipxnet::Settings &settings)
        : Socket(fd, kind, settings), packet_type_(packet_type) {}

    int bind(const Endpoint &address) override;
    int connect(const Endpoint &address) override;
    long send(const void *data, size_t length, bool end_of_message) override;
    long receive(void *buffer, size_t length, bool *partial) override;
    long send_to(const void *data, size_t length, const Endpoint &to) override;
    long receive_from(void *buffer, size_t length, Endpoint *from) override;
    int readable(uint32_t &bytes) override;
    int set_packet_type(uint8_t type) override;
    int get_packet_type(uint8_t &type) override;

    // A datagram socket needs no handshake, so it is marked connected at creation.
    // connected_locked() must run with send_mutex_ held.
    void start() {
        std::lock_guard lock(send_mutex_);
        connected_locked();
    }

protected:
    bool data_ready_locked() override;
    // UDP has no closing exchange, so there is never a peer close to report.
    bool peer_closed_locked(int &) override { return false; }
    bool room_locked() override { return can_write_now(fd()); }

private:
    bool ipx() const { return kind() == Kind::ipx_datagram; }
    // The UDP endpoint for an address of the caller's family.
    bool destination(const Endpoint &to, sockaddr_in &out, int &error) const;
    // A null `to` sends to the peer set by connect().
    long transmit(const void *data, size_t length, const sockaddr_in *to);
    long finish_receive(long result, int error);

    // Atomic, so that one thread may change the type while another sends; a send loads it once.
    std::atomic<uint8_t> packet_type_;
};

bool DatagramSocket::destination(const Endpoint &to, sockaddr_in &out, int &error) const {
    // The address family must match the socket: an IPX address on a UDP socket is refused, and so
    // is the reverse.
    if (to.ipx != ipx()) {
        error = WSAEAFNOSUPPORT;
        return false;
    }
    if (!ipx()) {
        out = inet_of(to);
        return true;
    }
    ipxnet::IpxAddress address;
    // Copied rather than cast, since a byte array promises no alignment for the address type.
    std::memcpy(&address, to.ipx_address, sizeof address);
    const auto mapped = ipxnet::destination_of(address, settings_);
    if (!mapped) {
        error = WSAEADDRNOTAVAIL;
        return false;
    }
    out = *mapped;
    return true;
}

int DatagramSocket::bind(const Endpoint &address) {
    if (address.ipx != ipx()) return fail(WSAEAFNOSUPPORT);
    // For IPX this value is only a placeholder, replaced by the mapped address below.
    sockaddr_in local = inet_of(address);
    if (ipx()) {
        ipxnet::IpxAddress requested;
        std::memcpy(&requested, address.ipx_address, sizeof requested);
        const auto mapped = ipxnet::bind_address_of(requested, settings_);
        if (!mapped) return fail(WSAEADDRNOTAVAIL);
        local = *mapped;
        // Every receiver of a fixed IPX socket gets its own copy of a
        // broadcast, so several may share the port.
        if (local.sin_port != 0) {
            // Both options have to be set before the bind to take effect. With port 0 the system
            // picks a free port, so there is nothing to share.
            const int on = 1;
            setsockopt(fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            setsockopt(fd(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        }
    }
    if (::bind(fd(), reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        return fail_errno(errno);
    return 0;
}

int DatagramSocket::connect(const Endpoint &address) {
    sockaddr_in to{};
    int error = 0;
    if (!destination(address, to, error)) return fail(error);
    // On a UDP socket this sends nothing. It records the default destination that send() relies on
    // and limits reception to that peer.
    if (::connect(fd(), reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0)
        return fail_errno(errno);
    return 0;
}

long DatagramSocket::transmit(const void *data, size_t length, const sockaddr_in *to) {
    ssize_t sent;
    if (ipx()) {
        sent = ipxnet::send_datagram(fd(), to, packet_type_.load(), data, length,
                                     send_flags(nonblocking()));
    } else {
        do {
            // Without an address the length must be 0 too, and the system then uses the connected
            // peer.
            sent = ::sendto(fd(), data, length, send_flags(nonblocking()),
                            reinterpret_cast<const sockaddr *>(to), to ? sizeof *to : 0);
        } while (sent < 0 && errno == EINTR);
    }
    if (sent >= 0) return static_cast<long>(sent);
    // errno is saved first, because the locking and the calls below may overwrite it.
    const int error = errno;
    // Only a full send buffer asks for a write notice; waiting for room would not cure any other
    // failure.
    if (error == EAGAIN || error == EWOULDBLOCK) {
        std::lock_guard lock(send_mutex_);
        want_write_locked();
    }
    // EDESTADDRREQ means a send without an address on a socket that was never connected, hence
    // WSAENOTCONN ahead of the general translation.
    return fail(error == EDESTADDRREQ ? WSAENOTCONN : error_from_errno(error));
}

long DatagramSocket::send(const void *data, size_t length, bool end_of_message) {
    // A datagram is a whole message, so one that is to be continued in the next send cannot be
    // expressed.
    if (!end_of_message) return fail(WSAEOPNOTSUPP);
    return transmit(data, length, nullptr);
}

long DatagramSocket::send_to(const void *data, size_t length, const Endpoint &to) {
    sockaddr_in address{};
    int error = 0;
    if (!destination(to, address, error)) return fail(error);
    return transmit(data, length, &address);
}

long DatagramSocket::receive(void *buffer, size_t length, bool *partial) {
    // A message that does not fit is reported as an error and not through `partial`, which is
    // therefore false here.
    if (partial) *partial = false;
    return receive_from(buffer, length, nullptr);
}

long DatagramSocket::receive_from(void *buffer, size_t length, Endpoint *from) {
    const int flags = nonblocking() ? MSG_DONTWAIT : 0;
    ipxnet::Datagram datagram{};
    long result = -1;
    if (ipx()) {
        // Zero means success here, not an empty datagram; the byte count comes back in
        // datagram.length.
        if (ipxnet::receive_datagram(fd(), buffer, length, flags, datagram) == 0)
            result = static_cast<long>(datagram.length);
    } else {
        socklen_t size = sizeof datagram.from;
        ssize_t got;
        do {
            // MSG_TRUNC makes the call return the datagram's full length. With a 512-byte buffer
            // and 700 bytes sent, `got` is 700, so the datagram is marked truncated and the count
            // is cut to 512.
            got = ::recvfrom(fd(), buffer, length, flags | MSG_TRUNC,
                             reinterpret_cast<sockaddr *>(&datagram.from), &size);
        } while (got < 0 && errno == EINTR);
        if (got >= 0) {
            datagram.truncated = static_cast<size_t>(got) > length;
            result = static_cast<long>(datagram.truncated ? length : static_cast<size_t>(got));
        }
    }
    // Taken before the address conversion and the locking, which may change errno.
    const int error = result < 0 ? errno : 0;
    // The sender is filled in before truncation is turned into a failure, so the caller learns it
    // even when the call ends with EMSGSIZE.
    if (result >= 0 && from) {
        if (ipx()) {
            const ipxnet::IpxAddress sender = ipxnet::ipx_of(datagram.from, settings_);
            // For IPX only these two fields are written; `ipv4` and `port` keep the caller's
            // values.
            from->ipx = true;
            std::memcpy(from->ipx_address, &sender, sizeof sender);
        } else {
            *from = endpoint_of(datagram.from);
        }
    }
    // A datagram longer than the buffer: its first part is returned, the
    // rest is lost, and the caller is told so.
    if (result >= 0 && datagram.truncated) result = finish_receive(-1, EMSGSIZE);
    else result = finish_receive(result, error);
    return result;
}

// Every receive re-enables FD_READ, whatever its outcome.
long DatagramSocket::finish_receive(long result, int error) {
    {
        std::lock_guard lock(read_mutex_);
        rearm_read_locked();
    }
    return result >= 0 ? result : fail_errno(error);
}

int DatagramSocket::readable(uint32_t &bytes) {
    if (!data_ready_locked()) {
        bytes = 0;
        return 0;
    }
    int size = 0;
    if (ioctl(fd(), FIONREAD, &size) != 0) return fail_errno(errno);
    // IPX datagrams carry a header inside the UDP payload, which the caller must not see counted.
    // A size no larger than the header gives 0, where a plain subtraction could wrap to a huge
    // unsigned number.
    const int header = ipx() ? static_cast<int>(ipxnet::kDatagramHeader) : 0;
    bytes = size > header ? static_cast<uint32_t>(size - header) : 0;
    return 0;
}

bool DatagramSocket::data_ready_locked() {
    char byte;
    // The peek leaves the datagram queued. Zero counts as ready, because an empty datagram is
    // still one to receive; on a TCP socket zero would mean end of stream.
    return ::recv(fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC) >= 0;
}

int DatagramSocket::set_packet_type(uint8_t type) {
    if (!ipx()) return fail(WSAENOPROTOOPT);
    packet_type_.store(type);
    return 0;
}

int DatagramSocket::get_packet_type(uint8_t &type) {
    if (!ipx()) return fail(WSAENOPROTOOPT);
    type = packet_type_.load();
    return 0;
}

// Unlike a datagram socket, this one is not marked connected at creation, only once connect()
// succeeds.
class StreamSocket final : public Socket {
public:
    StreamSocket(int fd, const ipxnet::Settings &settings) : Socket(fd, Kind::tcp, settings) {}

    int bind(const Endpoint &address) override {
        if (address.ipx) return fail(WSAEAFNOSUPPORT);
        const sockaddr_in local = inet_of(address);
        if (::bind(fd(), reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
            return fail_errno(errno);
        return 0;
    }
    int connect(const Endpoint &address) override;
    long send(const void *data, size_t length, bool end_of_message) override;
    long receive(void *buffer, size_t length, bool *partial) override;
    long send_to(const void *data, size_t length, const Endpoint &) override {
        // A stream has one peer, so the address is ignored and the data goes there.
        return send(data, length, true);
    }
    long receive_from(void *buffer, size_t length, Endpoint *) override {
        // The sender's address is not filled in.
        return receive(buffer, length, nullptr);
    }
    int readable(uint32_t &bytes) override {
        int size = 0;
        if (ioctl(fd(), FIONREAD, &size) != 0) return fail_errno(errno);
        // A stream has no header to take off, so the system's count is the answer.
        bytes = static_cast<uint32_t>(size);
        return 0;
    }

protected:
    bool data_ready_locked() override {
        char byte;
        // Strictly more than zero: a result of 0 is the peer's close, which peer_closed_locked()
        // reports instead.
        return ::recv(fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
    bool peer_closed_locked(int &error) override;
    bool room_locked() override { return can_write_now(fd()); }
};

int StreamSocket::connect(const Endpoint &address) {
    if (address.ipx) return fail(WSAEAFNOSUPPORT);
    const sockaddr_in to = inet_of(address);
    int result;
    do {
        result = ::connect(fd(), reinterpret_cast<const sockaddr *>(&to), sizeof to);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return fail_errno(errno);
    // Reached only after a successful connect; connected_locked() needs this lock.
    std::lock_guard lock(send_mutex_);
    connected_locked();
    return 0;
}

long StreamSocket::send(const void *data, size_t length, bool end_of_message) {
    if (!end_of_message) return fail(WSAEOPNOTSUPP);
    const char *bytes = static_cast<const char *>(data);
    size_t done = 0;
    // A blocking send hands over everything; a non-blocking one what fits.
    do {
        const ssize_t sent = ::send(fd(), bytes + done, length - done, send_flags(nonblocking()));
        if (sent < 0) {
            if (errno == EINTR) continue;
            // Bytes already handed over must not be hidden by a later error. If 600 of 1000 were
            // taken before the failure, 600 is returned.
            if (done > 0) break;
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK) {
                std::lock_guard lock(send_mutex_);
                want_write_locked();
            }
            return fail_errno(error);
        }
        // When 600 of 1000 bytes are taken, a blocking send goes round again with the remaining
        // 400, while a non-blocking one returns 600.
        done += static_cast<size_t>(sent);
    } while (done < length && !nonblocking());
    return static_cast<long>(done);
}

long StreamSocket::receive(void *buffer, size_t length, bool *partial) {
    if (partial) *partial = false;
    ssize_t got;
    do {
        got = ::recv(fd(), buffer, length, nonblocking() ? MSG_DONTWAIT : 0);
    } while (got < 0 && errno == EINTR);
    // Saved before the lock can disturb errno; it is used only when `got` is negative.
    const int error = errno;
    {
        // Done for data, end of stream and failure alike, so that a later arrival can be notified
        // again.
        std::lock_guard lock(read_mutex_);
        rearm_read_locked();
    }
    return got >= 0 ? static_cast<long>(got) : fail_errno(error);
}

bool StreamSocket::peer_closed_locked(int &error) {
    char byte;
    // Peeking consumes nothing. Unread data gives a positive result, so a close is not reported
    // until the reader has emptied the stream.
    const ssize_t got = ::recv(fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) {
        error = 0;
        return true;
    }
    // A would-block result means the connection is open but idle. Other failures, such as a reset,
    // count as closed and pass on their translated error.
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        error = error_from_errno(errno);
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<Socket> make_inet_socket(Kind kind, uint8_t packet_type,
                                         const ipxnet::Settings &settings, int &error) {
    const int type = kind == Kind::tcp ? SOCK_STREAM : SOCK_DGRAM;
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = error_from_errno(errno);
        return nullptr;
    }
    if (kind == Kind::tcp) return std::make_shared<StreamSocket>(fd, settings);
    auto socket = std::make_shared<DatagramSocket>(fd, kind, packet_type, settings);
    // Runs before the socket is returned and registered, so no other call can meet it in its
    // unstarted state.
    socket->start();
    return socket;
}

}  // namespace qlws
