// The raw TCP ping-pong that the SPX one is measured against: the same
// 100-byte messages, the same loopback, TCP_NODELAY on both ends.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "pingpong.h"

namespace {

// TCP keeps no message boundaries and a call may move fewer bytes than asked, so this repeats
// until length is reached. MSG_NOSIGNAL turns a send on a broken connection into an error return
// instead of a SIGPIPE that would end the process.
bool transfer_all(int fd, char *data, size_t length, bool sending) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = sending ? ::send(fd, data + done, length - done, MSG_NOSIGNAL)
                                  : ::recv(fd, data + done, length - done, 0);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int listen_loopback(uint16_t &port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reports. As the socket
    // already listens on return, a client can connect before accept is called.
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    listen(fd, 1);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Without this, Nagle's algorithm could hold back small writes until earlier data is acknowledged,
// and the timing would show that delay.
void no_delay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void BM_TcpPingPong(benchmark::State &state) {
    uint16_t port = 0;
    const int listener = listen_loopback(port);
    std::thread echo([listener] {
        const int fd = accept(listener, nullptr, nullptr);
        no_delay(fd);
        char message[kPingPongBytes];
        while (transfer_all(fd, message, sizeof message, false) &&
               transfer_all(fd, message, sizeof message, true)) {
        }
        close(fd);
    });
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to);
    no_delay(fd);
    char message[kPingPongBytes] = {};
    for (auto _ : state) {
        // One iteration is a full round trip, 100 bytes each way.
        if (!transfer_all(fd, message, sizeof message, true) ||
            !transfer_all(fd, message, sizeof message, false)) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    // Closing this end makes the echo's recv return 0, which lets the join finish; the listener
    // stays open until the thread that accepts on it is done.
    close(fd);
    echo.join();
    close(listener);
}

}  // namespace

BENCHMARK(BM_TcpPingPong)->UseRealTime();

// Has the system pick a port, then closes the socket so the caller can bind that number itself. It
// sits outside the unnamed namespace because the SPX benchmark calls it too.
uint16_t free_pingpong_port() {
    uint16_t port = 0;
    const int fd = listen_loopback(port);
    close(fd);
    return port;
}
