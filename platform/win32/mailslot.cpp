// The mailslot calls: CreateMailslotA, GetMailslotInfo, and CreateFileA,
// WriteFile and ReadFile on mailslots.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <win32/mailslot.h>
#include <win32/sync.h>

#include "handles.h"
#include "mailslot_path.h"
#include "mailslot_receiver.h"

namespace win32 {

namespace {

// Room for several 64 KiB messages before a writer has to wait (the
// system caps it at its own limit).
constexpr int kWriterBuffer = 1 << 20;
// Bounds a whole write, not each wait inside it: write() turns it into one deadline and fails with
// ERROR_NO_DATA once that has passed.
constexpr int kWriteWaitMs = 1000;

// The writing end: one connection to the receiver.
class MailslotWriter : public KernelObject {
public:
    // Takes ownership of `fd`: the destructor closes it, so whoever passes it in must not.
    explicit MailslotWriter(int fd) : fd_(fd) {}
    ~MailslotWriter() override { ::close(fd_); }

    bool write(const void *data, DWORD bytes, DWORD &error);

private:
    const int fd_;
};

bool MailslotWriter::write(const void *data, DWORD bytes, DWORD &error)
{
    // The tag gives even an empty message one byte on the wire. The receiver subtracts it again
    // and treats a zero-length receive as a closed connection: 5 bytes travel as 6, 0 bytes as 1.
    unsigned char tag = kMailslotTag;
    iovec parts[2] = {{&tag, 1}, {const_cast<void *>(data), bytes}};
    msghdr msg{};
    msg.msg_iov = parts;
    msg.msg_iovlen = 2;
    // Fixed before the loop, so retries after EINTR or after losing the freed room to another
    // writer do not extend the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
    for (;;) {
        // MSG_DONTWAIT makes a full buffer return EAGAIN, leaving the waiting to the poll below.
        // MSG_NOSIGNAL turns a vanished receiver into an error code where SIGPIPE would end the
        // process.
        if (::sendmsg(fd_, &msg, MSG_DONTWAIT | MSG_NOSIGNAL) >= 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN) {
            error = errno == EMSGSIZE ? ERROR_INVALID_PARAMETER : ERROR_BROKEN_PIPE;
            return false;
        }
        // A sequenced packet is sent whole or not at all: wait for room.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                                std::chrono::steady_clock::now());
        // The time left is rounded up, so 0.3 ms polls for 1 ms instead of spinning with a zero
        // timeout. When poll times out, the loop tries one more send before the deadline check
        // gives up.
        pollfd p{fd_, POLLOUT, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) < 0) {
            error = ERROR_NO_DATA;
            return false;
        }
    }
}

// Connects at once, so a missing receiver is reported on opening and not at the first write.
// Failure is INVALID_HANDLE_VALUE with `error` set, never null.
HANDLE openWriter(const char *name, DWORD &error)
{
    std::string directory;
    std::string path = mailslotSocketPath(name, directory, error);
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return INVALID_HANDLE_VALUE;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kWriterBuffer, sizeof kWriterBuffer);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The copy includes the terminating null and fits, because mailslotSocketPath refuses any path
    // that would fill sun_path without it.
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // The receiver need not have accepted yet: a connection waits in its listen backlog. EAGAIN
    // means that backlog is full, so the mailslot exists but is busy.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        // No socket, or one left by a receiver that has gone.
        error = errno == EAGAIN ? ERROR_NO_DATA : ERROR_FILE_NOT_FOUND;
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    // The writer owns `fd` from here on, which is why the failure branch below does not close it.
    HANDLE handle = insertHandle(std::make_shared<MailslotWriter>(fd));
    if (!handle)
        error = ERROR_NOT_ENOUGH_MEMORY;
    return handle ? handle : INVALID_HANDLE_VALUE;
}

// Reports failure through the last error and the Win32 result convention.
BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}  // namespace

}  // namespace win32

using win32::MailslotReceiver;

extern "C" {

HANDLE WINAPI CreateMailslotA(LPCSTR name, DWORD maxMessageSize, DWORD readTimeout,
                              LPSECURITY_ATTRIBUTES)
{
    DWORD error = ERROR_SUCCESS;
    auto receiver = MailslotReceiver::create(name, maxMessageSize, readTimeout, error);
    HANDLE handle = receiver ? win32::insertHandle(receiver) : nullptr;
    if (!handle) {
        // Without a receiver, create() has already set the reason; with one, only the handle could
        // not be made.
        SetLastError(receiver ? ERROR_NOT_ENOUGH_MEMORY : error);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

BOOL WINAPI GetMailslotInfo(HANDLE mailslot, LPDWORD maxMessageSize, LPDWORD nextSize,
                            LPDWORD messageCount, LPDWORD readTimeout)
{
    auto receiver = win32::lookupAs<MailslotReceiver>(mailslot);
    if (!receiver)
        return win32::fail(ERROR_INVALID_HANDLE);
    if (maxMessageSize)
        *maxMessageSize = receiver->maxMessageSize();
    if (readTimeout)
        *readTimeout = receiver->readTimeout();
    // Asking for the count moves waiting messages into the receiver's read-ahead, which stops at
    // 4096, so a larger backlog is reported as 4096. Later reads take from there first, and either
    // pointer may be null.
    receiver->info(nextSize, messageCount);
    return TRUE;
}

// Opens only the writing end of an existing mailslot; sharing, disposition and the other unnamed
// arguments are ignored. A null name counts as not a mailslot.
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                          HANDLE)
{
    DWORD error = ERROR_NOT_SUPPORTED;
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (!win32::isMailslotName(name))
        error = ERROR_NOT_SUPPORTED;
    else if (!(access & GENERIC_WRITE))
        error = ERROR_ACCESS_DENIED;  // a mailslot is read only by its receiver
    else
        handle = win32::openWriter(name, error);
    if (handle == INVALID_HANDLE_VALUE)
        SetLastError(error);
    return handle;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written,
                      LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    if (overlapped || (!buffer && bytes))
        return win32::fail(ERROR_INVALID_PARAMETER);
    auto writer = win32::lookupAs<win32::MailslotWriter>(file);
    // A valid handle of another kind, such as the mailslot's own receiver, gives
    // ERROR_ACCESS_DENIED; an unknown one gives ERROR_INVALID_HANDLE.
    if (!writer)
        return win32::fail(win32::lookupHandle(file) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
    DWORD error = ERROR_SUCCESS;
    if (!writer->write(buffer, bytes, error))
        return win32::fail(error);
    // A packet goes whole or not at all, so success means the full count.
    if (written)
        *written = bytes;
    return TRUE;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    if (overlapped || (!buffer && bytes))
        return win32::fail(ERROR_INVALID_PARAMETER);
    auto receiver = win32::lookupAs<MailslotReceiver>(file);
    if (!receiver)
        return win32::fail(win32::lookupHandle(file) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
    DWORD error = ERROR_SUCCESS;
    DWORD got = 0;
    // Blocks for up to the receiver's read timeout. A message larger than `bytes` fails with
    // ERROR_INSUFFICIENT_BUFFER but stays first in line, so a retry with a bigger buffer gets that
    // same message.
    if (!receiver->read(buffer, bytes, got, error))
        return win32::fail(error);
    // Zero with a TRUE result is an empty message, not an end of file.
    if (read)
        *read = got;
    return TRUE;
}

}  // extern "C"
