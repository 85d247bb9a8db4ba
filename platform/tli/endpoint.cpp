/*
 * Keeps the process-wide table from descriptor to Endpoint and the error, socket and netbuf
 * helpers that the t_ calls share. A call looks its endpoint up with find(), works on the shared
 * record and reports failure through fail() or fail_system(). The mutex guards the table alone,
 * not the fields of an Endpoint.
 */
#include "endpoint.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace tli {

namespace {

thread_local int t_error = 0;

struct Table {
    std::mutex lock;
    std::unordered_map<int, std::shared_ptr<Endpoint>> endpoints;
};

Table &table() {
    static Table instance;
    return instance;
}

}  // namespace

// The pointer is copied under the lock, so a concurrent remove() cannot free the record in the
// caller's hands.
std::shared_ptr<Endpoint> find(int fd) {
    Table &t = table();
    {
        std::lock_guard<std::mutex> hold(t.lock);
        const auto it = t.endpoints.find(fd);
        if (it != t.endpoints.end()) return it->second;
    }
    fail(TBADF);
    return nullptr;
}

// A null endpoint passes through with the t_errno that find() left. The raw pointer lives only as
// long as a shared_ptr to the record is held.
Endpoint *of_provider(const std::shared_ptr<Endpoint> &endpoint, Provider provider) {
    if (!endpoint) return nullptr;
    if (endpoint->provider != provider) {
        fail(TNOTSUPPORT);
        return nullptr;
    }
    return endpoint.get();
}

void enter(int fd, std::shared_ptr<Endpoint> endpoint) {
    Table &t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    // Assignment replaces a record left under a number the kernel has since reused.
    t.endpoints[fd] = std::move(endpoint);
}

std::shared_ptr<Endpoint> remove(int fd) {
    Table &t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    const auto it = t.endpoints.find(fd);
    if (it == t.endpoints.end()) return nullptr;
    auto endpoint = std::move(it->second);
    t.endpoints.erase(it);
    return endpoint;
}

int fail(int code) {
    t_error = code;
    return -1;
}

int fail_system(int error) {
    errno = error;
    return fail(TSYSERR);
}

bool non_blocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

int new_socket(Provider provider, bool nonblock) {
    const int type = (provider == Provider::spx ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC |
                     (nonblock ? SOCK_NONBLOCK : 0);
    const int fd = socket(AF_INET, type, 0);
    if (fd < 0) return -1;
    const int on = 1;
    // SPX packets go out at once; the IPX provider may always broadcast.
    const int set = provider == Provider::spx
                        ? setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on)
                        : setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (set != 0) {
        // close() may change errno, and the caller needs the setsockopt() error.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int renew_socket(int fd, const Endpoint &endpoint) {
    const int fresh = new_socket(endpoint.provider, non_blocking(fd));
    if (fresh < 0) return errno;
    // dup2 keeps the descriptor number the caller holds (and polls).
    const int error = dup3(fresh, fd, O_CLOEXEC) < 0 ? errno : 0;
    // After dup3 `fd` refers to the new socket itself, so the spare descriptor is closed on
    // success and failure alike.
    close(fresh);
    return error;
}

// All or nothing: 12 bytes into a maxlen of 8 gives false and writes nothing, not even len.
bool put_result(netbuf &out, const void *data, unsigned length) {
    if (out.maxlen == 0) return true;
    if (out.maxlen < length || (length > 0 && out.buf == nullptr)) return false;
    if (length > 0) std::memcpy(out.buf, data, length);
    out.len = length;
    return true;
}

// The length must match exactly; memcpy also copes with a buffer that is not aligned.
bool get_address(const netbuf &in, ipxnet::IpxAddress &out) {
    if (in.len != sizeof out || in.buf == nullptr) return false;
    std::memcpy(&out, in.buf, sizeof out);
    return true;
}

}  // namespace tli

extern "C" int *ql_t_errno_location(void) { return &tli::t_error; }
