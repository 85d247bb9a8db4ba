// What the simulator needs of the system to hold thousands of connections
// at once: threads whose stacks are no larger than a connection needs, and
// descriptors (two a connection when the client runs in the same process).
#pragma once

#include <sys/resource.h>

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace qlsim {

// A thread with a stack of a chosen size. With the default (8 MiB) two
// threads a connection take all of a 32-bit process's address space at a
// few hundred connections.
class ConnectionThread {
public:
    ConnectionThread() = default;
    ConnectionThread(const ConnectionThread&) = delete;
    ConnectionThread& operator=(const ConnectionThread&) = delete;

    // Runs `body` on a new thread; 0, or the error number when the system
    // gives no thread (EAGAIN: no memory or thread left).
    int start(std::function<void()> body, size_t stackBytes);
    // Waits for the thread to end; nothing when none was started.
    void join();

private:
    pthread_t id_{};
    bool started_ = false;
};

// Stacks of the two threads of a connection: the one that serves its
// requests (a message of up to 4 KiB encoded on the stack, and the codec's
// recursion), and the writer, which only sends what is queued.
inline constexpr size_t kServeStack = 256 * 1024;
inline constexpr size_t kWriterStack = 64 * 1024;

// Raises the soft limit of open files to the hard one; the soft limit in
// force afterwards.
rlim_t raiseOpenFileLimit();

}  // namespace qlsim
