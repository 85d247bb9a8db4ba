// The receiving end of a mailslot (see mailslot_receiver.h).
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <win32/mailslot.h>

#include "mailslot_path.h"
#include "mailslot_receiver.h"

namespace win32 {

namespace {

constexpr int64_t kNoMessage = -1;
constexpr int64_t kClosed = -2;
// Read-ahead for a message count stops here, so a flood of writers cannot
// make it take unbounded memory.
constexpr size_t kMaxReadAhead = 4096;

sockaddr_un addressOf(const std::string &path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

// True when a live receiver listens at path; a socket file left by a
// receiver that died refuses connections.
bool receiverAlive(const std::string &path)
{
    int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un addr = addressOf(path);
    bool alive = probe >= 0 &&
                 (::connect(probe, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 ||
                  errno == EAGAIN);
    if (probe >= 0)
        ::close(probe);
    return alive;
}

bool bindListening(int fd, const std::string &path, DWORD &error)
{
    sockaddr_un addr = addressOf(path);
    auto *sa = reinterpret_cast<sockaddr *>(&addr);
    int rc = ::bind(fd, sa, sizeof addr);
    if (rc != 0 && errno == EADDRINUSE) {
        if (receiverAlive(path)) {
            error = ERROR_ALREADY_EXISTS;
            return false;
        }
        ::unlink(path.c_str());
        rc = ::bind(fd, sa, sizeof addr);
    }
    if (rc != 0 || ::listen(fd, SOMAXCONN) != 0) {
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    return true;
}

// Receives one message (tag byte, then `size` bytes into buffer).
ssize_t receiveMessage(int fd, void *buffer, size_t size)
{
    unsigned char tag;
    iovec parts[2] = {{&tag, 1}, {buffer, size}};
    msghdr msg{};
    msg.msg_iov = parts;
    msg.msg_iovlen = 2;
    ssize_t n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
    return n > 0 ? n - 1 : -1;
}

}  // namespace

std::shared_ptr<MailslotReceiver> MailslotReceiver::create(const char *name, DWORD maxMessageSize,
                                                           DWORD readTimeout, DWORD &error)
{
    std::string directory;
    std::string path = mailslotSocketPath(name, directory, error);
    if (path.empty())
        return nullptr;
    // Receivers are made one at a time per directory, so two of them can
    // never both take a stale socket file for their own.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::flock(dirFd, LOCK_EX) != 0) {
        if (dirFd >= 0)
            ::close(dirFd);
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    int listenFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    bool bound = listenFd >= 0 && bindListening(listenFd, path, error);
    ::close(dirFd);
    int epollFd = bound ? ::epoll_create1(EPOLL_CLOEXEC) : -1;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listenFd;
    if (epollFd < 0 || ::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev) != 0) {
        if (bound)
            ::unlink(path.c_str());
        if (listenFd >= 0)
            ::close(listenFd);
        if (epollFd >= 0)
            ::close(epollFd);
        if (bound || listenFd < 0)
            error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    return std::shared_ptr<MailslotReceiver>(
        new MailslotReceiver(listenFd, epollFd, std::move(path), maxMessageSize, readTimeout));
}

MailslotReceiver::MailslotReceiver(int listenFd, int epollFd, std::string path,
                                   DWORD maxMessageSize, DWORD readTimeout)
    : listenFd_(listenFd), epollFd_(epollFd), path_(std::move(path)),
      maxMessageSize_(maxMessageSize), readTimeout_(readTimeout)
{
}

MailslotReceiver::~MailslotReceiver()
{
    // Unlink while still listening: until the socket closes, no new
    // receiver can take the name, so the file removed is surely ours.
    ::unlink(path_.c_str());
    ::close(listenFd_);
    for (int fd : connections_)
        ::close(fd);
    ::close(epollFd_);
}

bool MailslotReceiver::read(void *buffer, DWORD bytes, DWORD &read, DWORD &error)
{
    using Clock = std::chrono::steady_clock;
    bool forever = readTimeout_ == MAILSLOT_WAIT_FOREVER;
    auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : readTimeout_);
    for (;;) {
        Take taken;
        {
            std::lock_guard<std::mutex> guard(lock_);
            taken = takeLocked(buffer, bytes, read);
        }
        if (taken == Take::Message)
            return true;
        if (taken == Take::TooSmall) {
            error = ERROR_INSUFFICIENT_BUFFER;
            return false;
        }
        int waitMs = -1;
        if (!forever) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                error = ERROR_SEM_TIMEOUT;
                return false;
            }
            waitMs = static_cast<int>(std::min<int64_t>(left, 1 << 30));
        }
        // Waits without the lock; whatever became ready is taken above.
        epoll_event ev;
        ::epoll_wait(epollFd_, &ev, 1, waitMs);
    }
}

void MailslotReceiver::info(DWORD *nextSize, DWORD *messageCount)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (messageCount) {
        drainLocked();
        *messageCount = static_cast<DWORD>(readAhead_.size());
    }
    if (!nextSize)
        return;
    int64_t size = 0;
    if (!readAhead_.empty())
        *nextSize = static_cast<DWORD>(readAhead_.front().size());
    else if ((current_ = readyConnectionLocked(size)) >= 0)
        *nextSize = static_cast<DWORD>(size);
    else
        *nextSize = MAILSLOT_NO_MESSAGE;
}

MailslotReceiver::Take MailslotReceiver::takeLocked(void *buffer, DWORD bytes, DWORD &read)
{
    if (!readAhead_.empty()) {
        std::vector<unsigned char> &front = readAhead_.front();
        if (front.size() > bytes)
            return Take::TooSmall;
        std::memcpy(buffer, front.data(), front.size());
        read = static_cast<DWORD>(front.size());
        readAhead_.pop_front();
        return Take::Message;
    }
    int64_t size = 0;
    int fd = readyConnectionLocked(size);
    if (fd < 0)
        return Take::Empty;
    // The next read must be of this same message, whichever else arrives.
    current_ = fd;
    if (size > static_cast<int64_t>(bytes))
        return Take::TooSmall;
    ssize_t n = receiveMessage(fd, buffer, static_cast<size_t>(size));
    current_ = -1;
    if (n < 0) {
        dropConnectionLocked(fd);
        return Take::Empty;
    }
    read = static_cast<DWORD>(n);
    return Take::Message;
}

// A connection with a whole message waiting (its size in `size`), or -1.
// Connections whose writer has gone are closed on the way.
int MailslotReceiver::readyConnectionLocked(int64_t &size)
{
    acceptPendingLocked();
    if (current_ >= 0) {
        size = peekSize(current_);
        if (size >= 0)
            return current_;
        if (size == kClosed)
            dropConnectionLocked(current_);
        current_ = -1;
    }
    // Level-triggered epoll moves each connection it reports to the back of
    // its ready list, so one pass over the set visits every ready one.
    for (size_t pass = 0; pass < connections_.size() + 2; ++pass) {
        epoll_event ev;
        if (::epoll_wait(epollFd_, &ev, 1, 0) <= 0)
            return -1;
        if (ev.data.fd == listenFd_) {
            acceptPendingLocked();
            continue;
        }
        size = peekSize(ev.data.fd);
        if (size >= 0)
            return ev.data.fd;
        if (size == kClosed)
            dropConnectionLocked(ev.data.fd);
    }
    return -1;
}

int64_t MailslotReceiver::peekSize(int fd)
{
    unsigned char tag;
    ssize_t n = ::recv(fd, &tag, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (n > 0)
        return n - 1;
    return n < 0 && (errno == EAGAIN || errno == EINTR) ? kNoMessage : kClosed;
}

void MailslotReceiver::acceptPendingLocked()
{
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            return;
        }
        connections_.push_back(fd);
    }
}

void MailslotReceiver::dropConnectionLocked(int fd)
{
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    connections_.erase(std::remove(connections_.begin(), connections_.end(), fd), connections_.end());
    if (current_ == fd)
        current_ = -1;
}

void MailslotReceiver::drainLocked()
{
    while (readAhead_.size() < kMaxReadAhead) {
        int64_t size = 0;
        int fd = readyConnectionLocked(size);
        if (fd < 0)
            return;
        std::vector<unsigned char> message(static_cast<size_t>(size));
        ssize_t n = receiveMessage(fd, message.data(), message.size());
        current_ = -1;
        if (n < 0) {
            dropConnectionLocked(fd);
            continue;
        }
        readAhead_.push_back(std::move(message));
    }
}

}  // namespace win32
