// The interface between the Winsock functions (api.cpp, which sees only
// winsock.h) and their implementation over the system's sockets (which sees
// only the system's headers). Plain types only, so that both sides can
// include it.
#ifndef QL_WINSOCK_CORE_H
#define QL_WINSOCK_CORE_H

#include <cstddef>
#include <cstdint>

namespace qlws {

using Handle = uintptr_t;
inline constexpr Handle kNoHandle = ~Handle{0};

enum class Kind { spx, ipx_datagram, tcp, udp };

// An address as the caller gave it: IPX (12 bytes: network, node, socket) or
// IPv4 (address and port in network byte order).
struct Endpoint {
    bool ipx = false;
    uint8_t ipx_address[12] = {};
    uint32_t ipv4 = 0;
    uint16_t port = 0;
};

struct SpxStatus {
    uint8_t state;
    uint16_t local_id;
    uint16_t remote_id;
    uint8_t local_socket[2];
    uint8_t remote[12];
};

// Failures return -1 (or kNoHandle) and leave the WSAE* number for
// last_error().
int startup(uint16_t requested, uint16_t &version, uint16_t &high_version);
int cleanup();
bool started();
int last_error();
int fail(int error);

Handle create(Kind kind, uint8_t packet_type);
int close(Handle s);
int bind(Handle s, const Endpoint &address);
int connect(Handle s, const Endpoint &address);
long send(Handle s, const void *data, size_t length, bool end_of_message);
long receive(Handle s, void *buffer, size_t length, bool *partial);
long send_to(Handle s, const void *data, size_t length, const Endpoint &to);
long receive_from(Handle s, void *buffer, size_t length, Endpoint *from);
int readable(Handle s, uint32_t &bytes);
int set_nonblocking(Handle s, bool on);
int set_broadcast(Handle s, bool on);
int get_broadcast(Handle s, bool &on);
int set_packet_type(Handle s, uint8_t type);
int get_packet_type(Handle s, uint8_t &type);
int get_kind(Handle s, Kind &kind);
int spx_status(Handle s, SpxStatus &status);
int async_select(Handle s, void *window, unsigned message, long events);

// Host names (names.cpp). parse_dotted: the address of a dotted text in
// network byte order, false for any other text. resolve_host: up to `room`
// IPv4 addresses of the name (network byte order) and how many were found;
// -1 with WSAHOST_NOT_FOUND when the name services know none.
bool parse_dotted(const char *text, uint32_t &address);
int resolve_host(const char *name, uint32_t *addresses, int room);

}  // namespace qlws

#endif
