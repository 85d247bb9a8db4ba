// Feeds the input to an SPX endpoint as what the peer sent, then reads it
// with t_rcv and t_look until the end of the connection. The first byte
// picks the read size and whether a valid identifier packet comes first;
// every read must stay in its buffer and the endpoint must reach the end.
#include <tli/tli.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kSocket = 0x4000;

struct Listener {
    int fd = -1;
    uint16_t offset = 0;
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 || listen(fd, 8) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
            std::abort();
        }
        offset = static_cast<uint16_t>(ntohs(local.sin_port) - kSocket);
        setenv("QL_IPX_PORT_OFFSET", std::to_string(offset).c_str(), 1);
    }
};

void send_all(int fd, const uint8_t *data, size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Listener listener;
    if (size == 0) return 0;
    const unsigned capacity = 1u + (data[0] & 0x7F) * 37u;
    const bool identify = (data[0] & 0x80) == 0;
    ++data;
    --size;

    const int fd = t_open("/dev/nspx", O_RDWR | O_NONBLOCK, nullptr);
    if (fd < 0 || t_bind(fd, nullptr, nullptr) != 0) std::abort();
    uint8_t to[12] = {0, 0, 0, 0, 127, 0, 0, 1, 0, 0, kSocket >> 8, kSocket & 0xFF};
    t_call call{};
    call.addr = netbuf{sizeof to, sizeof to, reinterpret_cast<char *>(to)};
    if (t_connect(fd, &call, nullptr) != -1 || t_errno != TNODATA) std::abort();
    const int peer = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) std::abort();
    if (identify) {
        const uint8_t control[5] = {0x00, 0x02, 0x02, 0x12, 0x34};
        send_all(peer, control, sizeof control);
    }
    send_all(peer, data, size);
    close(peer);

    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, 5000) != 1) std::abort();
    if (t_rcvconnect(fd, nullptr) == 0) {
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        std::vector<char> buffer(capacity + 1);
        size_t total = 0;
        for (;;) {
            buffer[capacity] = 0x5A;
            int more = 0;
            const int got = t_rcv(fd, buffer.data(), capacity, &more);
            if (got < 0) break;
            if (static_cast<unsigned>(got) > capacity || buffer[capacity] != 0x5A) std::abort();
            total += static_cast<size_t>(got);
            if (total > size) std::abort();  // more bytes out than came in
        }
        if (t_errno != TLOOK || t_look(fd) != T_DISCONNECT) std::abort();
    } else if (t_errno != TLOOK) {
        std::abort();
    }
    t_close(fd);
    return 0;
}
