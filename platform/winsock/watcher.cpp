#include "watcher.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "socket.h"

namespace qlws {

namespace {

constexpr uint64_t kWakeKey = 0;  // socket serials start at 1

}  // namespace

Watcher &Watcher::instance() {
    static Watcher watcher;
    return watcher;
}

Watcher::~Watcher() { stop(); }

bool Watcher::start_locked() {
    if (thread_.joinable()) return true;
    epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
    wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_fd_ < 0 || wake_fd_ < 0) {
        if (epoll_fd_ >= 0) ::close(epoll_fd_);
        if (wake_fd_ >= 0) ::close(wake_fd_);
        epoll_fd_ = wake_fd_ = -1;
        return false;
    }
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = kWakeKey;
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &wake);
    thread_ = std::thread(&Watcher::run, this, epoll_fd_);
    return true;
}

void Watcher::watch(const std::shared_ptr<Socket> &socket) {
    std::lock_guard lock(mutex_);
    if (!start_locked()) return;
    sockets_[socket->serial()] = socket;
    // Edge-triggered: one event per arrival of data or return of room; the
    // socket keeps its own state of what has been posted.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.u64 = socket->serial();
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, socket->fd(), &event);
}

void Watcher::unwatch(uint64_t serial) {
    std::shared_ptr<Socket> released;
    std::lock_guard lock(mutex_);
    const auto found = sockets_.find(serial);
    if (found == sockets_.end()) return;
    released = std::move(found->second);
    sockets_.erase(found);
    epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, released->fd(), nullptr);
    // `released` is destroyed after the lock: the last reference closes the
    // descriptor, which must not happen under the lock of the map.
}

void Watcher::stop() {
    std::thread thread;
    std::unordered_map<uint64_t, std::shared_ptr<Socket>> sockets;
    int epoll_fd, wake_fd;
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        thread = std::move(thread_);
        sockets.swap(sockets_);
        epoll_fd = epoll_fd_;
        wake_fd = wake_fd_;
        epoll_fd_ = wake_fd_ = -1;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd, &one, sizeof one);
    thread.join();
    ::close(epoll_fd);
    ::close(wake_fd);
}

void Watcher::run(int epoll_fd) {
    epoll_event events[64];
    for (;;) {
        const int ready = epoll_wait(epoll_fd, events, 64, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        for (int i = 0; i < ready; ++i) {
            // epoll_event is packed on x86_64: its key is copied out rather
            // than bound to a reference at an unaligned address.
            const uint64_t key = events[i].data.u64;
            if (key == kWakeKey) return;
            std::shared_ptr<Socket> socket;
            {
                std::lock_guard lock(mutex_);
                const auto found = sockets_.find(key);
                if (found != sockets_.end()) socket = found->second;
            }
            if (socket) socket->on_ready(events[i].events);
        }
    }
}

}  // namespace qlws
