// An IPX address: network (4 bytes), node (6) and socket (2), all in network
// byte order. Free of the system's socket headers, so that code using the
// Winsock stand-in can include it too.
#ifndef QL_IPXNET_IPX_ADDRESS_H
#define QL_IPXNET_IPX_ADDRESS_H

#include <cstdint>

namespace ipxnet {

struct IpxAddress {
    uint8_t network[4];
    uint8_t node[6];
    uint8_t socket[2];
};
static_assert(sizeof(IpxAddress) == 12, "IPX addresses are 12 bytes on the wire");

uint16_t socket_number(const IpxAddress &address);
void set_socket_number(IpxAddress &address, uint16_t socket);
bool is_broadcast_node(const IpxAddress &address);
bool is_zero_node(const IpxAddress &address);

}  // namespace ipxnet

#endif
