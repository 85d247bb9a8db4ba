#include "watcher.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <win32/window.h>

#include "socket.h"

namespace qlws {

namespace {

constexpr uint64_t kWakeKey = 0;  // socket serials start at 1
constexpr int kBatch = 64;

// Edge-triggered: one event per arrival of data or return of room; the
// socket keeps its own state of what has been posted. A window thread
// watches the read side only: pushing out a kept packet must go on while
// that thread does something else, so the write side stays with the
// watcher thread.
constexpr uint32_t kReadEvents = EPOLLIN | EPOLLRDHUP | EPOLLET;
constexpr uint32_t kWriteEvents = EPOLLOUT | EPOLLET;

void add(int epoll_fd, int fd, uint64_t key, uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &event);
}

}  // namespace

// The sockets one window thread watches in its message waits. The hook is
// the first member, so the queue's pointer to it is a pointer to this.
struct Watcher::Poller {
    QlQueueHook hook;
    // Cleared when the watcher goes (the library is unloaded, the process
    // ends) while the thread still waits: the hook then does nothing more.
    std::atomic<Watcher *> watcher{nullptr};
    DWORD thread = 0;
    int epoll_fd = -1;
    int wake_fd = -1;  // the queue's, once added to epoll_fd
    int ready = 0;
    epoll_event events[kBatch];
};

Watcher &Watcher::instance() {
    static Watcher watcher;
    return watcher;
}

Watcher::~Watcher() {
    stop();
    std::lock_guard lock(mutex_);
    for (auto &[thread, poller] : pollers_) poller->watcher.store(nullptr);
}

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

// The epoll set of the window's thread, made (and its hook attached) on
// first need; the watcher thread's when there is no window or its thread
// takes no hook. -1 when not even the watcher thread can start.
int Watcher::epoll_for_locked(void *window) {
    const HWND hwnd = static_cast<HWND>(window);
    const DWORD thread = hwnd != nullptr ? GetWindowThreadProcessId(hwnd, nullptr) : 0;
    if (thread != 0) {
        const auto found = pollers_.find(thread);
        if (found != pollers_.end()) return found->second->epoll_fd;
        const int epoll_fd = epoll_create1(EPOLL_CLOEXEC);
        if (epoll_fd >= 0) {
            auto *poller = new Poller;
            poller->hook = QlQueueHook{hook_wait, hook_dispatch, hook_detach};
            poller->watcher.store(this);
            poller->thread = thread;
            poller->epoll_fd = epoll_fd;
            if (QlAttachQueueHook(hwnd, &poller->hook)) {
                pollers_.emplace(thread, poller);
                return epoll_fd;
            }
            ::close(epoll_fd);
            delete poller;
        }
    }
    return start_locked() ? epoll_fd_ : -1;
}

// Watched in `epoll_fd`: the read side there and the write side in the
// watcher thread's set (both there when they are the same).
void Watcher::add_locked(const std::shared_ptr<Socket> &socket, int epoll_fd) {
    if (epoll_fd == epoll_fd_) {
        add(epoll_fd, socket->fd(), socket->serial(), kReadEvents | kWriteEvents);
    } else {
        add(epoll_fd, socket->fd(), socket->serial(), kReadEvents);
        if (start_locked()) add(epoll_fd_, socket->fd(), socket->serial(), kWriteEvents);
    }
    sockets_[socket->serial()] = Entry{socket, epoll_fd};
}

void Watcher::remove_locked(const Entry &entry) {
    epoll_ctl(entry.epoll_fd, EPOLL_CTL_DEL, entry.socket->fd(), nullptr);
    if (entry.epoll_fd != epoll_fd_ && epoll_fd_ >= 0)
        epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, entry.socket->fd(), nullptr);
}

void Watcher::watch(const std::shared_ptr<Socket> &socket, void *window) {
    std::lock_guard lock(mutex_);
    const auto found = sockets_.find(socket->serial());
    if (found != sockets_.end() && window == nullptr) return;
    const int epoll_fd = epoll_for_locked(window);
    if (epoll_fd < 0) return;
    if (found != sockets_.end()) {
        if (found->second.epoll_fd == epoll_fd) return;
        remove_locked(found->second);
    }
    // Adding reports at once what is already true, so nothing is missed
    // in the move.
    add_locked(socket, epoll_fd);
}

void Watcher::unwatch(uint64_t serial) {
    std::shared_ptr<Socket> released;
    std::lock_guard lock(mutex_);
    const auto found = sockets_.find(serial);
    if (found == sockets_.end()) return;
    remove_locked(found->second);
    released = std::move(found->second.socket);
    sockets_.erase(found);
    // `released` is destroyed after the lock: the last reference closes the
    // descriptor, which must not happen under the lock of the map.
}

void Watcher::stop() {
    std::thread thread;
    std::unordered_map<uint64_t, Entry> sockets;
    int epoll_fd, wake_fd;
    {
        std::lock_guard lock(mutex_);
        for (const auto &[serial, entry] : sockets_) remove_locked(entry);
        sockets.swap(sockets_);
        if (!thread_.joinable()) return;
        thread = std::move(thread_);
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

void Watcher::ready(uint64_t key, uint32_t events) {
    std::shared_ptr<Socket> socket;
    {
        std::lock_guard lock(mutex_);
        const auto found = sockets_.find(key);
        if (found != sockets_.end()) socket = found->second.socket;
    }
    if (socket) socket->on_ready(events);
}

void Watcher::run(int epoll_fd) {
    epoll_event events[kBatch];
    for (;;) {
        const int ready = epoll_wait(epoll_fd, events, kBatch, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        for (int i = 0; i < ready; ++i) {
            // epoll_event is packed on x86_64: its key is copied out rather
            // than bound to a reference at an unaligned address.
            const uint64_t key = events[i].data.u64;
            if (key == kWakeKey) return;
            this->ready(key, events[i].events);
        }
    }
}

int Watcher::hook_wait(QlQueueHook *hook, int wake_fd, DWORD milliseconds) {
    auto *poller = reinterpret_cast<Poller *>(hook);
    if (poller->wake_fd != wake_fd) {
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.u64 = kWakeKey;
        epoll_ctl(poller->epoll_fd, EPOLL_CTL_ADD, wake_fd, &wake);
        poller->wake_fd = wake_fd;
    }
    const int timeout = milliseconds == INFINITE ? -1 : static_cast<int>(milliseconds);
    int ready = epoll_wait(poller->epoll_fd, poller->events, kBatch, timeout);
    if (ready < 0) ready = 0;  // EINTR: the queue looks again
    int woken = 0;
    int kept = 0;
    for (int i = 0; i < ready; ++i) {
        if (poller->events[i].data.u64 == kWakeKey)
            woken = 1;
        else
            poller->events[kept++] = poller->events[i];
    }
    poller->ready = kept;
    return woken;
}

void Watcher::hook_dispatch(QlQueueHook *hook) {
    auto *poller = reinterpret_cast<Poller *>(hook);
    if (Watcher *watcher = poller->watcher.load())
        for (int i = 0; i < poller->ready; ++i)
            watcher->ready(poller->events[i].data.u64, poller->events[i].events);
    poller->ready = 0;
}

// The window thread has ended: its sockets go to the watcher thread.
void Watcher::hook_detach(QlQueueHook *hook) {
    auto *poller = reinterpret_cast<Poller *>(hook);
    std::vector<std::shared_ptr<Socket>> moved;  // let go after the lock
    if (Watcher *alive = poller->watcher.load(); alive != nullptr) {
        Watcher &watcher = *alive;
        std::lock_guard lock(watcher.mutex_);
        watcher.pollers_.erase(poller->thread);
        for (auto &[serial, entry] : watcher.sockets_)
            if (entry.epoll_fd == poller->epoll_fd) moved.push_back(entry.socket);
        for (const auto &socket : moved) {
            watcher.remove_locked(watcher.sockets_.at(socket->serial()));
            watcher.sockets_.erase(socket->serial());
            const int epoll_fd = watcher.start_locked() ? watcher.epoll_fd_ : -1;
            if (epoll_fd >= 0) watcher.add_locked(socket, epoll_fd);
        }
    }
    ::close(poller->epoll_fd);
    delete poller;
}

}  // namespace qlws
