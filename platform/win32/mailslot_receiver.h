// The receiving end of a mailslot.
//
// A listening SOCK_SEQPACKET socket: every writer is one connection, whose
// messages keep their boundaries and their order. Connections and the
// listening socket sit in one epoll set, so a reader waits on a single
// descriptor without holding the lock, and level-triggered epoll hands the
// ready connections out in turn. Each message carries one leading tag byte,
// so that a message of 0 bytes is told apart from a writer that closed.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <win32/types.h>

#include "handles.h"

namespace win32 {

// The byte in front of every message.
constexpr unsigned char kMailslotTag = 'M';

class MailslotReceiver : public KernelObject {
public:
    // nullptr with `error` set when the mailslot cannot be made.
    static std::shared_ptr<MailslotReceiver> create(const char *name, DWORD maxMessageSize,
                                                    DWORD readTimeout, DWORD &error);
    ~MailslotReceiver() override;

    // One whole message into buffer; false with `error` set.
    bool read(void *buffer, DWORD bytes, DWORD &read, DWORD &error);
    // The size of the next message, or MAILSLOT_NO_MESSAGE; with a count,
    // the waiting messages are also counted (read ahead into memory).
    void info(DWORD *nextSize, DWORD *messageCount);

    DWORD maxMessageSize() const { return maxMessageSize_; }
    DWORD readTimeout() const { return readTimeout_; }

private:
    MailslotReceiver(int listenFd, int epollFd, std::string path, DWORD maxMessageSize,
                     DWORD readTimeout);

    enum class Take { Message, Empty, TooSmall };
    Take takeLocked(void *buffer, DWORD bytes, DWORD &read);
    int readyConnectionLocked(int64_t &size);
    int64_t peekSize(int fd);
    void acceptPendingLocked();
    void dropConnectionLocked(int fd);
    void drainLocked();

    const int listenFd_;
    const int epollFd_;
    const std::string path_;
    const DWORD maxMessageSize_;
    const DWORD readTimeout_;

    std::mutex lock_;
    std::vector<int> connections_;
    int current_ = -1;  // the connection whose message `info` reported next
    std::deque<std::vector<unsigned char>> readAhead_;
};

}  // namespace win32
