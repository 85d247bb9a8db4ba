// Finding the nearest name server: one nearest-service query sent as an
// IPX datagram through TLI, and the first reply that arrives. There is no
// other way to find a service: without a name server the lookup fails.
#include "client/transport/srvrname.h"

#include <tli/tli.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>

namespace {

constexpr int kReplyWaitMs = 10000;
// The reply: the response type (2 bytes), then one 64-byte entry of service
// type (2), name (48), address (12) and hops (2, big-endian).
constexpr unsigned kReplySize = 66;
constexpr unsigned kAddressAt = 52;
constexpr unsigned kHopsAt = 64;
constexpr uint16_t kUnreachableHops = 16;

// The list and the reply it points into. A caller's list stays valid until
// the next lookup, as the session layer expects; the block is the library's.
struct NameServerList {
    const uint8_t* list[2];
    uint8_t reply[kReplySize];
};
NameServerList* current = nullptr;

// The first datagram to arrive within 10 seconds, into `reply`; its length,
// or -1 when none came.
int receiveReply(int fd, uint8_t* reply) {
    pollfd p{fd, POLLIN, 0};
    int n;
    do n = poll(&p, 1, kReplyWaitMs);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return -1;
    uint8_t from[12];
    uint8_t type = 0;
    t_unitdata ud{};
    ud.addr = {sizeof from, 0, reinterpret_cast<char*>(from)};
    ud.opt = {sizeof type, 0, reinterpret_cast<char*>(&type)};
    ud.udata = {kReplySize, 0, reinterpret_cast<char*>(reply)};
    int flags = 0;
    if (t_rcvudata(fd, &ud, &flags) < 0) return -1;
    return static_cast<int>(ud.udata.len);
}

bool query(uint8_t* reply) {
    const int fd = t_open("/dev/ipx", O_RDWR, nullptr);
    if (fd < 0) return false;
    bool ok = false;
    if (t_bind(fd, nullptr, nullptr) == 0) {
        uint8_t to[12] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x52};
        uint8_t packetType = 0;
        uint8_t request[4] = {0x00, 0x03, 0x05, 0x5B};  // nearest service, name server
        t_unitdata ud{};
        ud.addr = {sizeof to, sizeof to, reinterpret_cast<char*>(to)};
        ud.opt = {sizeof packetType, sizeof packetType, reinterpret_cast<char*>(&packetType)};
        ud.udata = {sizeof request, sizeof request, reinterpret_cast<char*>(request)};
        // A reply too short for its one entry holds no address; an entry
        // 16 hops away names a server that cannot be reached.
        if (t_sndudata(fd, &ud) == 0) {
            const int length = receiveReply(fd, reply);
            const unsigned hops = unsigned(reply[kHopsAt]) << 8 | reply[kHopsAt + 1];
            ok = length >= int(kReplySize) && hops < kUnreachableHops;
        }
    }
    t_close(fd);
    return ok;
}

}  // namespace

const uint8_t* const* cxiGetNameServerAddrs() {
    std::free(current);
    current = static_cast<NameServerList*>(std::calloc(1, sizeof(NameServerList)));
    if (!current) return nullptr;
    if (!query(current->reply)) {
        std::free(current);
        current = nullptr;
        return nullptr;
    }
    current->list[0] = current->reply + kAddressAt;
    return current->list;
}

ResultCode cxiEnumServerNames(uint16_t, ServerEnumCallback, uintptr_t) { return serverNotFound; }
