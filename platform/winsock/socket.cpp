/*
 * Turns descriptor readiness into Winsock window messages and keeps the state shared by the socket
 * kinds. async_select stores a registration and posts what already holds. Later the Watcher calls
 * on_ready, whose evaluate methods ask the kind for data, room or the peer's end and post FD_READ
 * or FD_WRITE once until it is re-enabled. shut drops the registration, but the Watcher may keep
 * the socket until held bytes are out.
 */
#include "socket.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <win32/windows.h>
#include <winsock/codes.h>

#include "runtime.h"
#include "watcher.h"

namespace qlws {

namespace {

// Serials start at 1 because the Watcher uses key 0 for its wake-up descriptor.
std::atomic<uint64_t> g_next_serial{1};

constexpr long kKnownEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

}  // namespace

Socket::Socket(int fd, Kind kind, const ipxnet::Settings &settings)
    : settings_(settings), fd_(fd), kind_(kind), serial_(g_next_serial.fetch_add(1)) {}

Socket::~Socket() { ::close(fd_); }

int Socket::set_packet_type(uint8_t) { return fail(WSAENOPROTOOPT); }
int Socket::get_packet_type(uint8_t &) { return fail(WSAENOPROTOOPT); }
int Socket::spx_status(SpxStatus &) { return fail(WSAENOPROTOOPT); }

int Socket::set_broadcast(bool on) {
    if (kind_ == Kind::spx || kind_ == Kind::tcp) return fail(WSAENOPROTOOPT);
    const int value = on ? 1 : 0;
    if (setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0)
        return fail_errno(errno);
    return 0;
}

int Socket::get_broadcast(bool &on) {
    if (kind_ == Kind::spx || kind_ == Kind::tcp) return fail(WSAENOPROTOOPT);
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &value, &length) != 0) return fail_errno(errno);
    on = value != 0;
    return 0;
}

int Socket::set_nonblocking(bool on) {
    std::scoped_lock lock(read_mutex_, send_mutex_);
    // A socket under asynchronous selection stays non-blocking.
    if (!on && events_.load() != 0) return fail(WSAEINVAL);
    // Only this flag changes, not the descriptor's own O_NONBLOCK; the data path has to consult
    // nonblocking().
    nonblocking_.store(on);
    return 0;
}

int Socket::async_select(void *window, unsigned message, long events) {
    if ((events & ~kKnownEvents) != 0) return fail(WSAEINVAL);
    if (events != 0 && !IsWindow(static_cast<HWND>(window))) return fail(WSAEINVAL);
    nonblocking_.store(true);
    if (events != 0) watch(window);
    std::scoped_lock lock(read_mutex_, send_mutex_);
    window_ = events != 0 ? window : nullptr;
    message_ = events != 0 ? message : 0;
    events_.store(events);
    // Without this, pull_locked in spx_socket.cpp could skip the kernel read once read events are
    // registered.
    kernel_pending_ = true;
    // A new registration starts with every event enabled: what is already
    // true (data waiting, room to send, the peer gone) is posted at once.
    read_armed_ = true;
    close_posted_ = false;
    // Before the stream is up no FD_WRITE is owed; connected_locked sets that later.
    write_owed_ = up_;
    evaluate_write_locked();
    evaluate_read_locked();
    return 0;
}

void Socket::watch(void *window) {
    if (window != nullptr) {
        watched_.store(true);
        // The Watcher is given a shared reference, which keeps the socket alive while it is
        // watched.
        Watcher::instance().watch(shared_from_this(), window);
    } else if (!watched_.exchange(true)) {
        Watcher::instance().watch(shared_from_this(), nullptr);
    }
}

void Socket::shut() {
    shut_.store(true);
    // Wakes threads blocked on the descriptor; the peer sees the end only
    // once what is still held for it has gone (lingering_locked).
    ::shutdown(fd_, SHUT_RD);
    bool linger;
    {
        std::scoped_lock lock(read_mutex_, send_mutex_);
        window_ = nullptr;
        events_.store(0);
        linger = lingering_locked();
    }
    // With bytes still held, the write side stays open and watched, and on_ready finishes the job
    // once they are gone or sending has failed.
    if (!linger) {
        ::shutdown(fd_, SHUT_WR);
        if (watched_.load()) Watcher::instance().unwatch(serial_);
    }
}

void Socket::on_ready(uint32_t events) {
    if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) && registered(FD_READ | FD_CLOSE)) {
        std::lock_guard lock(read_mutex_);
        kernel_pending_ = true;
        if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) hangup_seen_ = true;
        evaluate_read_locked();
    }
    if (events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) {
        bool done_lingering = false;
        {
            std::lock_guard lock(send_mutex_);
            // This must come before the lingering check, because room_locked pushes out the held
            // bytes that the check looks at.
            evaluate_write_locked();
            done_lingering = shut_.load() && !lingering_locked();
        }
        if (done_lingering) {
            ::shutdown(fd_, SHUT_WR);
            Watcher::instance().unwatch(serial_);
        }
    }
}

void Socket::rearm_read_locked() {
    read_armed_ = true;
    evaluate_read_locked();
}

void Socket::evaluate_read_locked() {
    if (!read_watched_locked()) return;
    const bool data = data_ready_locked();
    if (data && read_armed_ && registered(FD_READ)) {
        read_armed_ = false;
        post(FD_READ, 0);
    }
    int error = 0;
    // FD_CLOSE waits until no data is left. data_ready_locked has to run first, because its read
    // may be the one that finds the end.
    if (!data && !close_posted_ && registered(FD_CLOSE) && peer_closed_locked(error)) {
        close_posted_ = true;
        post(FD_CLOSE, error);
    }
}

void Socket::want_write_locked() {
    write_owed_ = true;
    if (registered(FD_WRITE) || lingering_locked()) watch();
}

void Socket::evaluate_write_locked() {
    // Called even when no FD_WRITE is owed, since it also flushes what the socket holds.
    const bool room = room_locked();
    if (room && write_owed_ && registered(FD_WRITE)) {
        write_owed_ = false;
        post(FD_WRITE, 0);
    }
}

void Socket::connected_locked() {
    up_ = true;
    if (registered(FD_CONNECT)) post(FD_CONNECT, 0);
    if (registered(FD_WRITE)) {
        write_owed_ = true;
        evaluate_write_locked();
    }
}

void Socket::post(long event, int error) {
    // The event goes in the low word and the error in the high word: FD_CLOSE (0x20) with
    // WSAECONNRESET (10054, 0x2746) gives 0x27460020.
    const LPARAM reply = static_cast<LPARAM>(static_cast<DWORD>(event) |
                                             (static_cast<DWORD>(error) << 16));
    PostMessageA(static_cast<HWND>(window_), message_, static_cast<WPARAM>(handle()), reply);
}

}  // namespace qlws
