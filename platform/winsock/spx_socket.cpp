// SPX sockets: one TCP connection each, framed by ipxnet's SpxSender and
// SpxReceiver.
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <ipxnet/spx_stream.h>
#include <ipxnet/wire.h>
#include <winsock/codes.h>

#include "runtime.h"
#include "socket.h"

namespace qlws {

namespace {

// How long connect waits for the accepting side's connection identifier.
constexpr int kControlTimeoutMs = 10000;
// A blocked sender looks again this often, so that closesocket from another
// thread ends its wait.
constexpr int kSendWaitSliceMs = 100;

std::atomic<uint16_t> g_next_connection_id{1};

uint16_t next_connection_id() {
    uint16_t id;
    do {
        id = g_next_connection_id.fetch_add(1);
    } while (id == 0 || id == 0xFFFF);
    return id;
}

ipxnet::IpxAddress ipx_of(const Endpoint &endpoint) {
    ipxnet::IpxAddress address;
    std::memcpy(&address, endpoint.ipx_address, sizeof address);
    return address;
}

class SpxSocket final : public Socket {
public:
    SpxSocket(int fd, const ipxnet::Settings &settings) : Socket(fd, Kind::spx, settings) {}

    int bind(const Endpoint &address) override;
    int connect(const Endpoint &address) override;
    long send(const void *data, size_t length, bool end_of_message) override;
    long receive(void *buffer, size_t length, bool *partial) override;
    long send_to(const void *, size_t, const Endpoint &) override { return fail(WSAEOPNOTSUPP); }
    long receive_from(void *buffer, size_t length, Endpoint *from) override;
    int readable(uint32_t &bytes) override;
    int spx_status(SpxStatus &status) override;

protected:
    bool data_ready_locked() override;
    bool peer_closed_locked(int &error) override;
    bool room_locked() override;
    bool lingering_locked() override { return !sender_.idle() && send_error_ == 0; }

private:
    void pull_locked(bool force);
    int await_control_packet();
    int wait_for_room(std::unique_lock<std::mutex> &lock);

    // Read side (read_mutex_).
    ipxnet::SpxReceiver receiver_;
    // Write side (send_mutex_).
    ipxnet::SpxSender sender_;
    int send_error_ = 0;
    // Written once by connect under both locks.
    std::atomic<bool> connecting_{false};
    bool connected_ = false;
    uint16_t local_id_ = 0;
    uint16_t remote_id_ = 0;
    ipxnet::IpxAddress remote_{};
};

int SpxSocket::bind(const Endpoint &address) {
    if (!address.ipx) return fail(WSAEAFNOSUPPORT);
    const auto local = ipxnet::bind_address_of(ipx_of(address), settings_);
    if (!local) return fail(WSAEADDRNOTAVAIL);
    const int on = 1;
    setsockopt(fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd(), reinterpret_cast<const sockaddr *>(&*local), sizeof *local) != 0)
        return fail_errno(errno);
    return 0;
}

int SpxSocket::connect(const Endpoint &address) {
    if (!address.ipx) return fail(WSAEAFNOSUPPORT);
    const ipxnet::IpxAddress remote = ipx_of(address);
    const auto destination = ipxnet::destination_of(remote, settings_);
    if (!destination || ipxnet::is_broadcast_node(remote)) return fail(WSAEADDRNOTAVAIL);
    // The wait for the peer runs without the locks: until connected_ is set
    // no other call touches the receiver, and the watcher is never held up.
    if (connecting_.exchange(true)) {
        std::lock_guard lock(read_mutex_);
        return fail(connected_ ? WSAEISCONN : WSAEALREADY);
    }
    int result;
    do {
        result = ::connect(fd(), reinterpret_cast<const sockaddr *>(&*destination),
                           sizeof *destination);
    } while (result != 0 && errno == EINTR);
    int error = result != 0 ? error_from_errno(errno) : await_control_packet();
    if (error != 0) {
        connecting_.store(false);
        return fail(error);
    }
    std::scoped_lock lock(read_mutex_, send_mutex_);
    connected_ = true;
    local_id_ = next_connection_id();
    remote_id_ = *receiver_.control_id();
    remote_ = remote;
    connected_locked();
    return 0;
}

int SpxSocket::await_control_packet() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kControlTimeoutMs);
    while (!receiver_.control_id()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return WSAETIMEDOUT;
        if (!ipxnet::wait_readable(fd(), static_cast<int>(left.count()))) continue;
        const auto fill = receiver_.fill(fd(), false);
        if (fill == ipxnet::SpxReceiver::Fill::closed) return WSAECONNREFUSED;
        if (fill == ipxnet::SpxReceiver::Fill::failed) return error_from_errno(receiver_.error());
    }
    return 0;
}

long SpxSocket::send(const void *data, size_t length, bool end_of_message) {
    if (length > ipxnet::kMaxFramePayload) return fail(WSAEMSGSIZE);
    std::unique_lock lock(send_mutex_);
    if (!connected_) return fail(WSAENOTCONN);
    if (send_error_ != 0) return fail(error_from_errno(send_error_));
    if (const int error = wait_for_room(lock)) return fail(error);
    const uint8_t flags = end_of_message ? ipxnet::kEndOfMessage : 0;
    if (const int error = sender_.send_packet(fd(), data, length, flags)) {
        send_error_ = error;
        return fail(error_from_errno(error));
    }
    if (!sender_.idle()) {
        // The kernel took part of the packet: the rest goes out by itself on
        // a non-blocking socket (the watcher pushes it); a blocking send waits.
        if (nonblocking()) {
            watch();
        } else if (const int error = wait_for_room(lock)) {
            return fail(error);
        }
    }
    return static_cast<long>(length);
}

// Waits until nothing of an earlier packet is held back. Returns 0 or a
// WSAE* number (WSAEWOULDBLOCK on a non-blocking socket).
int SpxSocket::wait_for_room(std::unique_lock<std::mutex> &lock) {
    for (;;) {
        const int error = sender_.flush(fd());
        if (error == 0) return 0;
        if (error != EAGAIN) {
            send_error_ = error;
            return error_from_errno(error);
        }
        if (nonblocking()) {
            want_write_locked();
            watch();
            return WSAEWOULDBLOCK;
        }
        lock.unlock();
        ipxnet::wait_writable(fd(), kSendWaitSliceMs);
        lock.lock();
        if (send_error_ != 0) return error_from_errno(send_error_);
    }
}

long SpxSocket::receive(void *buffer, size_t length, bool *partial) {
    std::lock_guard lock(read_mutex_);
    if (!connected_) return fail(WSAENOTCONN);
    while (!receiver_.deliverable() && !receiver_.closed() && receiver_.error() == 0) {
        if (nonblocking()) {
            pull_locked(true);
            if (receiver_.deliverable() || receiver_.closed() || receiver_.error() != 0) break;
            rearm_read_locked();
            return fail(WSAEWOULDBLOCK);
        }
        receiver_.fill(fd(), true);
    }
    if (!receiver_.deliverable()) {
        // The end of the connection: 0 for an orderly end.
        const int error = receiver_.error();
        rearm_read_locked();
        if (partial) *partial = false;
        return error != 0 ? fail(error_from_errno(error)) : 0;
    }
    bool ended = false;
    const size_t taken = receiver_.take(static_cast<uint8_t *>(buffer), length, ended);
    if (partial) *partial = !ended;
    rearm_read_locked();
    return static_cast<long>(taken);
}

long SpxSocket::receive_from(void *buffer, size_t length, Endpoint *from) {
    const long got = receive(buffer, length, nullptr);
    if (got >= 0 && from) {
        from->ipx = true;
        std::memcpy(from->ipx_address, &remote_, sizeof remote_);
    }
    return got;
}

int SpxSocket::readable(uint32_t &bytes) {
    std::lock_guard lock(read_mutex_);
    if (!connected_) return fail(WSAENOTCONN);
    // A message already whole in the buffer is counted as it is: reading
    // the kernel here would cost a system call per message of a flood (and
    // a move of the buffer) for bytes no caller has asked for yet.
    auto current = receiver_.current();
    if (!current.complete) {
        pull_locked(false);
        current = receiver_.current();
    }
    bytes = static_cast<uint32_t>(current.bytes);
    return 0;
}

int SpxSocket::spx_status(SpxStatus &status) {
    std::lock_guard lock(read_mutex_);
    if (!connected_) return fail(WSAENOTCONN);
    status = SpxStatus{};
    status.state = 5;
    status.local_id = local_id_;
    status.remote_id = remote_id_;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(fd(), reinterpret_cast<sockaddr *>(&local), &length) == 0) {
        const ipxnet::IpxAddress self = ipxnet::ipx_of(local, settings_);
        std::memcpy(status.local_socket, self.socket, sizeof status.local_socket);
    }
    std::memcpy(status.remote, &remote_, sizeof remote_);
    return 0;
}

// Reads what the kernel has. Under asynchronous selection the watcher says
// when there may be something new, which saves a read on every notification.
// Packets that carry nothing to read are consumed by the fill: reading goes
// on until there is something to deliver or the kernel has nothing more, so
// that an end of the connection right behind them is seen now; its
// notification has already come and will not come again.
void SpxSocket::pull_locked(bool force) {
    if (receiver_.closed() || receiver_.error() != 0) return;
    if (!force && read_watched_locked() && !kernel_pending_ && !hangup_seen_) return;
    auto fill = receiver_.fill(fd(), false);
    while (fill == ipxnet::SpxReceiver::Fill::data && !receiver_.deliverable())
        fill = receiver_.fill(fd(), false);
    kernel_pending_ = fill == ipxnet::SpxReceiver::Fill::data && !receiver_.drained();
}

bool SpxSocket::data_ready_locked() {
    if (!connected_) return false;
    if (!receiver_.deliverable()) pull_locked(false);
    return receiver_.deliverable();
}

bool SpxSocket::peer_closed_locked(int &error) {
    if (!connected_) return false;
    if (receiver_.error() != 0) {
        error = error_from_errno(receiver_.error());
        return true;
    }
    error = 0;
    return receiver_.closed();
}

bool SpxSocket::room_locked() {
    if (!connected_ || send_error_ != 0) return false;
    const int error = sender_.flush(fd());
    if (error != 0 && error != EAGAIN) send_error_ = error;
    return error == 0;
}

}  // namespace

std::shared_ptr<Socket> make_spx_socket(const ipxnet::Settings &settings, int &error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = error_from_errno(errno);
        return nullptr;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return std::make_shared<SpxSocket>(fd, settings);
}

}  // namespace qlws
