// One socket of the stand-in. The base class keeps what every kind shares:
// the descriptor, blocking mode, and the asynchronous selection with
// Winsock's re-enabling rules. The kinds (spx_socket.cpp, inet_socket.cpp)
// supply the data path.
//
// Locks: read_mutex_ guards the read side and notification state, send_mutex_
// the write side; the registration is written under both and read under
// either. Neither is held across a wait for the peer on a non-blocking
// socket, so the watcher thread never waits long for one.
#ifndef QL_WINSOCK_SOCKET_H
#define QL_WINSOCK_SOCKET_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <ipxnet/address.h>
#include <winsock/codes.h>

#include "core.h"

namespace qlws {

class Socket : public std::enable_shared_from_this<Socket> {
public:
    Socket(int fd, Kind kind, const ipxnet::Settings &settings);
    virtual ~Socket();
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    // The number callers and notifications know the socket by. Unlike the
    // descriptor it is never given to another socket (it counts up with the
    // serial), so a notification still queued for a closed socket, or a
    // stale number in a caller's hands, can never reach a newer socket.
    Handle handle() const { return static_cast<Handle>(serial_); }
    int fd() const { return fd_; }
    Kind kind() const { return kind_; }
    uint64_t serial() const { return serial_; }

    virtual int bind(const Endpoint &address) = 0;
    virtual int connect(const Endpoint &address) = 0;
    virtual long send(const void *data, size_t length, bool end_of_message) = 0;
    virtual long receive(void *buffer, size_t length, bool *partial) = 0;
    virtual long send_to(const void *data, size_t length, const Endpoint &to) = 0;
    virtual long receive_from(void *buffer, size_t length, Endpoint *from) = 0;
    virtual int readable(uint32_t &bytes) = 0;
    virtual int set_packet_type(uint8_t type);
    virtual int get_packet_type(uint8_t &type);
    virtual int spx_status(SpxStatus &status);
    int set_broadcast(bool on);
    int get_broadcast(bool &on);

    int set_nonblocking(bool on);
    int async_select(void *window, unsigned message, long events);

    // closesocket: no call reaches the socket after this.
    void shut();
    // Its watcher: the descriptor became ready (epoll bits).
    void on_ready(uint32_t events);

protected:
    bool nonblocking() const { return nonblocking_.load(std::memory_order_relaxed); }

    // Read side, under read_mutex_. A receive call re-enables FD_READ.
    void rearm_read_locked();
    // Something a receive would return now (data, or an empty message)?
    // May read from the kernel into the socket's own buffer.
    virtual bool data_ready_locked() = 0;
    // The peer ended the connection and everything before it has been read:
    // true, with the error for FD_CLOSE (0 for an orderly end).
    virtual bool peer_closed_locked(int &error) = 0;

    // Write side, under send_mutex_. A send that failed with WSAEWOULDBLOCK
    // calls want_write_locked(); FD_WRITE follows once room returns.
    void want_write_locked();
    // Pushes out what the socket still holds; true when a send could go now.
    virtual bool room_locked() = 0;
    // The descriptor stays watched for writability after closesocket until
    // what it holds has gone (see SpxSocket).
    virtual bool lingering_locked() { return false; }
    // Called once the stream is up (connect returned).
    void connected_locked();
    // Watched by the thread of `window` (see watcher.h), or by whoever
    // watches it already, else the watcher thread.
    void watch(void *window = nullptr);
    bool read_watched_locked() const { return registered(FD_READ | FD_CLOSE); }

    std::mutex read_mutex_;
    std::mutex send_mutex_;
    const ipxnet::Settings settings_;
    // Set by the watcher when the kernel may hold data not yet read, and when
    // it has reported the peer's end (which a short read does not show).
    bool kernel_pending_ = true;
    bool hangup_seen_ = false;

private:
    void evaluate_read_locked();
    void evaluate_write_locked();
    void post(long event, int error);
    bool registered(long event) const { return (events_.load(std::memory_order_relaxed) & event) != 0; }

    const int fd_;
    const Kind kind_;
    const uint64_t serial_;
    std::atomic<bool> nonblocking_{false};
    std::atomic<bool> watched_{false};
    std::atomic<bool> shut_{false};

    // Registration (both locks to write, either to read).
    void *window_ = nullptr;
    unsigned message_ = 0;
    // Atomic so that the watcher can see without a lock that a socket wants
    // no read notifications (a blocking reader may hold read_mutex_).
    std::atomic<long> events_{0};
    // Re-enabling state: FD_READ may be posted (read side), FD_WRITE is owed
    // (write side), FD_CLOSE has been posted (read side).
    bool read_armed_ = true;
    bool write_owed_ = false;
    bool close_posted_ = false;
    bool up_ = false;  // write side: the stream is connected
};

std::shared_ptr<Socket> make_spx_socket(const ipxnet::Settings &settings, int &error);
std::shared_ptr<Socket> make_inet_socket(Kind kind, uint8_t packet_type,
                                         const ipxnet::Settings &settings, int &error);

}  // namespace qlws

#endif
