// Who watches the sockets under asynchronous selection (and sockets still
// pushing out a kept packet) and posts their notifications.
//
// The read side of a socket selected for a window is watched by the thread
// that owns the window, inside that thread's message waits
// (win32/queue_hook.h): the notification is posted by the thread that will
// read it, so no other thread has to wake it for every message. Everything
// else (the write side, a socket not selected for a window, one whose
// window thread takes no hook or has ended) is watched by the one watcher
// thread of the process. Neither ever
// waits for a sender: they only take a socket's lock for the short,
// non-blocking work of one readiness event.
#ifndef QL_WINSOCK_WATCHER_H
#define QL_WINSOCK_WATCHER_H

#include <sys/epoll.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <win32/queue_hook.h>

namespace qlws {

class Socket;

class Watcher {
public:
    static Watcher &instance();

    // Watches the socket in the thread of `window` (nullptr: where it is
    // watched already, else on the watcher thread), moving it there if it
    // is watched elsewhere. The watcher keeps the socket alive until
    // unwatch (or stop).
    void watch(const std::shared_ptr<Socket> &socket, void *window);
    void unwatch(uint64_t serial);
    // Ends the thread and forgets every socket (the last WSACleanup).
    void stop();

private:
    struct Poller;
    struct Entry {
        std::shared_ptr<Socket> socket;
        int epoll_fd;
    };

    Watcher() = default;
    ~Watcher();
    bool start_locked();
    int epoll_for_locked(void *window);
    void add_locked(const std::shared_ptr<Socket> &socket, int epoll_fd);
    void remove_locked(const Entry &entry);
    void run(int epoll_fd);
    // Handles one readiness event of a socket; without the lock.
    void ready(uint64_t key, uint32_t events);

    static int hook_wait(QlQueueHook *hook, int wake_fd, DWORD milliseconds);
    static void hook_dispatch(QlQueueHook *hook);
    static void hook_detach(QlQueueHook *hook);

    std::mutex mutex_;
    std::unordered_map<uint64_t, Entry> sockets_;
    std::unordered_map<DWORD, Poller *> pollers_;  // by window thread
    std::thread thread_;
    int epoll_fd_ = -1;
    int wake_fd_ = -1;
};

}  // namespace qlws

#endif
