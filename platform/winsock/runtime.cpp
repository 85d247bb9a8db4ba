/*
 * Counts start-ups and holds what lives between the first startup and the last cleanup: the
 * settings, the running flag and the table from handles to sockets. Two mutexes guard it, one for
 * the count and settings and one for the table; cleanup takes them in that order, so code holding
 * table_mutex must not take the other. Errors travel through fail, which stores the code for the
 * calling thread and returns -1.
 */
#include "runtime.h"

#include <winsock/codes.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "socket.h"
#include "watcher.h"

namespace qlws {

namespace {

thread_local int t_last_error = 0;

struct Runtime {
    std::mutex mutex;  // start-up count and settings
    int count = 0;
    std::atomic<bool> running{false};
    ipxnet::Settings settings;

    std::mutex table_mutex;
    std::unordered_map<Handle, std::shared_ptr<Socket>> table;
};

Runtime &runtime() {
    // Built on first use, with initialisation that C++ makes thread-safe.
    static Runtime instance;
    return instance;
}

constexpr uint16_t kOffered = 0x0101;  // 1.1: low byte major, high byte minor

// Puts the major version first so that versions compare as numbers: 1.0 (0x0001) ranks 256, below
// the 257 of 1.1, while 2.0 (0x0002) ranks 512.
unsigned version_rank(uint16_t version) { return (version & 0xFFu) * 256u + (version >> 8); }

void close_every_socket() {
    std::vector<Handle> handles;
    {
        std::lock_guard lock(runtime().table_mutex);
        for (const auto &entry : runtime().table) handles.push_back(entry.first);
    }
    // The handles were copied so that table_mutex is free here; close can then use the table
    // functions, which lock it themselves.
    for (Handle s : handles) close(s);
}

}  // namespace

int last_error() { return t_last_error; }

int fail(int error) {
    t_last_error = error;
    return -1;
}

// Failures are returned directly and leave the thread's last error alone. A caller asking for a
// higher version than 1.1 succeeds and is told 1.1.
int startup(uint16_t requested, uint16_t &version, uint16_t &high_version) {
    if (version_rank(requested) < version_rank(kOffered)) return WSAVERNOTSUPPORTED;
    Runtime &rt = runtime();
    std::lock_guard lock(rt.mutex);
    if (rt.count == 0) {
        const auto settings = ipxnet::settings_from_environment();
        // The count is still 0 here, so a later call reads the environment again.
        if (!settings) return WSASYSNOTREADY;
        rt.settings = *settings;
        rt.running.store(true);
    }
    ++rt.count;
    version = kOffered;
    high_version = kOffered;
    return 0;
}

int cleanup() {
    Runtime &rt = runtime();
    std::lock_guard lock(rt.mutex);
    if (rt.count == 0) return fail(WSANOTINITIALISED);
    if (--rt.count == 0) {
        // This runs with rt.mutex held, and that mutex is not recursive: nothing close or the
        // watcher's stop waits for may call current_settings.
        close_every_socket();
        rt.running.store(false);
        Watcher::instance().stop();
    }
    return 0;
}

// Reads the atomic flag without a lock, so it does not wait for a startup or cleanup in progress.
bool started() { return runtime().running.load(std::memory_order_relaxed); }

ipxnet::Settings current_settings() {
    std::lock_guard lock(runtime().mutex);
    return runtime().settings;
}

// The returned pointer shares ownership, so the socket outlives its removal from the table by
// another thread for as long as the caller holds it.
std::shared_ptr<Socket> find_socket(Handle s) {
    std::lock_guard lock(runtime().table_mutex);
    const auto found = runtime().table.find(s);
    return found == runtime().table.end() ? nullptr : found->second;
}

void add_socket(const std::shared_ptr<Socket> &socket) {
    std::lock_guard lock(runtime().table_mutex);
    runtime().table[socket->handle()] = socket;
}

std::shared_ptr<Socket> remove_socket(Handle s) {
    std::lock_guard lock(runtime().table_mutex);
    const auto found = runtime().table.find(s);
    if (found == runtime().table.end()) return nullptr;
    // Moving the pointer out before the erase hands the table's reference to the caller, so the
    // socket is not destroyed under table_mutex.
    auto socket = std::move(found->second);
    runtime().table.erase(found);
    return socket;
}

// Several errno values can share one code, as EPIPE does with ECONNRESET, and an unlisted one
// becomes WSAEINVAL. EWOULDBLOCK equals EAGAIN on Linux, so one case covers both.
int error_from_errno(int error) {
    switch (error) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

int fail_errno(int error) { return fail(error_from_errno(error)); }

}  // namespace qlws
