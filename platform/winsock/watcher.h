// The one thread per process that watches sockets under asynchronous
// selection (and sockets still pushing out a kept packet) and posts their
// notifications. It never waits for a sender: it only takes a socket's lock
// for the short, non-blocking work of one readiness event.
#ifndef QL_WINSOCK_WATCHER_H
#define QL_WINSOCK_WATCHER_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace qlws {

class Socket;

class Watcher {
public:
    static Watcher &instance();

    // Starts the thread on first use; the watcher keeps the socket alive
    // until unwatch (or stop).
    void watch(const std::shared_ptr<Socket> &socket);
    void unwatch(uint64_t serial);
    // Ends the thread and forgets every socket (the last WSACleanup).
    void stop();

private:
    Watcher() = default;
    ~Watcher();
    bool start_locked();
    void run(int epoll_fd);

    std::mutex mutex_;
    std::unordered_map<uint64_t, std::shared_ptr<Socket>> sockets_;
    std::thread thread_;
    int epoll_fd_ = -1;
    int wake_fd_ = -1;
};

}  // namespace qlws

#endif
