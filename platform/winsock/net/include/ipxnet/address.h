// How IPX addresses of the emulated network map onto IPv4 and ports. A
// host's node is its IPv4 address followed by two zero bytes; the node
// FF FF FF FF FF FF stands for the configured broadcast address. The network
// number is carried but never used for routing.
#ifndef QL_IPXNET_ADDRESS_H
#define QL_IPXNET_ADDRESS_H

#include <netinet/in.h>

#include <cstdint>
#include <optional>

#include <ipxnet/ipx_address.h>
#include <ipxnet/settings.h>

namespace ipxnet {

// The port that carries IPX socket `socket`, and back.
uint16_t port_of_socket(uint16_t socket, const Settings &settings);
uint16_t socket_of_port(uint16_t port, const Settings &settings);

// Where datagrams and connections for `address` go: the node's IPv4 address,
// or the configured broadcast address for the broadcast node. nullopt when the
// node is not one of this network's nodes or the socket maps to port 0.
std::optional<sockaddr_in> destination_of(const IpxAddress &address, const Settings &settings);

// The local address a socket binds to for `address`: any local IPv4 address
// (so that broadcasts arrive too) when the node is zero or this host's node.
// nullopt for a foreign node. Socket 0 asks for a port the system picks.
std::optional<sockaddr_in> bind_address_of(const IpxAddress &address, const Settings &settings);

// The IPX address of an IPv4 endpoint (network 0).
IpxAddress ipx_of(const sockaddr_in &endpoint, const Settings &settings);

// This host's IPX address with the given socket (network 0).
IpxAddress local_ipx_address(uint16_t socket, const Settings &settings);

}  // namespace ipxnet

#endif
