/*
 * Finds a port number by letting the system choose one for a TCP socket and then binding a UDP
 * socket to the same number. Both sockets are closed before the number is returned, so that the
 * caller can bind it.
 */
#include "free_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace wstest {

namespace {

bool bind_port(int fd, uint16_t port, uint16_t &bound) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) return false;
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    bound = ntohs(address.sin_port);
    return true;
}

}  // namespace

uint16_t free_port() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int tcp = socket(AF_INET, SOCK_STREAM, 0);
        const int udp = socket(AF_INET, SOCK_DGRAM, 0);
        uint16_t port = 0;
        uint16_t same = 0;
        // Port 0 asks for any free port; if UDP cannot bind the number TCP got, the next attempt
        // starts over.
        const bool ok = bind_port(tcp, 0, port) && bind_port(udp, port, same);
        close(tcp);
        close(udp);
        if (ok) return port;
    }
    throw std::runtime_error("no free port");
}

}  // namespace wstest
