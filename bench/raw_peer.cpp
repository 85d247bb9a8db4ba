// The raw framed TCP peer of the wire benchmarks, in a process of its own
// like the simulator (see raw_frames.h for what it speaks):
//   bench_raw_peer
// listens on a loopback port the system picks, prints "port N" and serves
// every connection on a thread of its own until its standard input ends.
#include "raw_frames.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBulkBytes = 64 * 1024;

uint32_t word(const uint8_t* at) {
    return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<uint32_t>(at[3]) << 24;
}

// `count` frames of `size` bytes, laid out once and written in bulk, as the
// simulator sends its monitor flood: the peer never sets the reader's pace.
void flood(int fd, uint32_t count, uint32_t size) {
    using namespace rawframes;
    const uint32_t perWrite = std::max<uint32_t>(1, kBulkBytes / size);
    std::vector<uint8_t> bulk(size_t{perWrite} * size);
    for (uint32_t i = 0; i < perWrite; ++i) makeFrame(bulk.data() + size_t{i} * size, size, i);
    for (uint32_t left = count; left > 0;) {
        const uint32_t n = std::min(left, perWrite);
        if (!writeAll(fd, bulk.data(), size_t{n} * size)) return;
        left -= n;
    }
}

void serve(int fd) {
    using namespace rawframes;
    noDelay(fd);
    uint8_t hello[12];
    std::vector<uint8_t> in(65535 + kHeader), out(65535 + kHeader);
    if (readAll(fd, hello, sizeof hello)) {
        const uint32_t mode = word(hello), count = word(hello + 4), size = word(hello + 8);
        if (mode == kAnswer) {
            while (const size_t got = readFrame(fd, in.data())) {
                (void)got;
                const size_t total = word(in.data() + 2);
                if (total < kHeader || total > out.size()) break;
                makeFrame(out.data(), total, 0);
                if (!writeAll(fd, out.data(), total)) break;
            }
        } else if (mode == kFlood && size >= kHeader && size <= out.size()) {
            flood(fd, count, size);
            while (readFrame(fd, in.data())) {
            }
        }
    }
    close(fd);
}

}  // namespace

int main() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("bench_raw_peer");
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(ntohs(address.sin_port)));
    std::fflush(stdout);
    pollfd fds[2] = {{listener, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return 0;
        }
        if (fds[0].revents & POLLIN) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) std::thread(serve, fd).detach();
        }
    }
}
