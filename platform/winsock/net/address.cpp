/*
 * Translates addresses in both directions with plain arithmetic on the address bytes and the given
 * Settings, keeping no state. Outgoing traffic goes through destination_of, binds through
 * bind_address_of, and ipx_of turns an IPv4 endpoint back into IPX form. IPv4 addresses and ports
 * stay in host byte order between the helpers; only inet_endpoint and ipx_of cross to and from the
 * network order of sockaddr_in.
 */
#include <ipxnet/address.h>

#include <cstring>

namespace ipxnet {

namespace {

void put_ipv4(uint8_t *node, uint32_t host_order) {
    node[0] = static_cast<uint8_t>(host_order >> 24);
    node[1] = static_cast<uint8_t>(host_order >> 16);
    node[2] = static_cast<uint8_t>(host_order >> 8);
    node[3] = static_cast<uint8_t>(host_order);
    node[4] = 0;
    node[5] = 0;
}

uint32_t node_ipv4(const IpxAddress &address) {
    const uint8_t *n = address.node;
    return (uint32_t{n[0]} << 24) | (uint32_t{n[1]} << 16) | (uint32_t{n[2]} << 8) | n[3];
}

sockaddr_in inet_endpoint(uint32_t ipv4, uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_addr.s_addr = htonl(ipv4);
    endpoint.sin_port = htons(port);
    return endpoint;
}

bool node_is_local(const IpxAddress &address, const Settings &settings) {
    return address.node[4] == 0 && address.node[5] == 0 && node_ipv4(address) == settings.local;
}

}  // namespace

uint16_t socket_number(const IpxAddress &address) {
    return static_cast<uint16_t>((address.socket[0] << 8) | address.socket[1]);
}

void set_socket_number(IpxAddress &address, uint16_t socket) {
    address.socket[0] = static_cast<uint8_t>(socket >> 8);
    address.socket[1] = static_cast<uint8_t>(socket);
}

bool is_broadcast_node(const IpxAddress &address) {
    static const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return std::memcmp(address.node, broadcast, sizeof broadcast) == 0;
}

bool is_zero_node(const IpxAddress &address) {
    static const uint8_t zero[6] = {};
    return std::memcmp(address.node, zero, sizeof zero) == 0;
}

// The sum wraps modulo 65536, and socket_of_port undoes it the same way: with offset 60000, socket
// 10000 becomes port 4464, and 4464 - 60000 wraps back to 10000.
uint16_t port_of_socket(uint16_t socket, const Settings &settings) {
    return static_cast<uint16_t>(socket + settings.port_offset);
}

uint16_t socket_of_port(uint16_t port, const Settings &settings) {
    return static_cast<uint16_t>(port - settings.port_offset);
}

std::optional<sockaddr_in> destination_of(const IpxAddress &address, const Settings &settings) {
    const uint16_t port = port_of_socket(socket_number(address), settings);
    if (port == 0) return std::nullopt;
    // This test has to come before the check of the last two node bytes, which are FF in a
    // broadcast node and would be refused there.
    if (is_broadcast_node(address)) return inet_endpoint(settings.broadcast, port);
    if (address.node[4] != 0 || address.node[5] != 0) return std::nullopt;
    return inet_endpoint(node_ipv4(address), port);
}

std::optional<sockaddr_in> bind_address_of(const IpxAddress &address, const Settings &settings) {
    if (!is_zero_node(address) && !node_is_local(address, settings)) return std::nullopt;
    const uint16_t socket = socket_number(address);
    // Socket 0 skips the offset so that port 0 reaches the system as a request to pick one; with
    // offset 100 it would otherwise bind port 100.
    const uint16_t port = socket == 0 ? 0 : port_of_socket(socket, settings);
    // A nonzero socket that wraps to port 0 is refused, since binding it would silently yield an
    // arbitrary port.
    if (socket != 0 && port == 0) return std::nullopt;
    return inet_endpoint(INADDR_ANY, port);
}

IpxAddress ipx_of(const sockaddr_in &endpoint, const Settings &settings) {
    IpxAddress address{};
    put_ipv4(address.node, ntohl(endpoint.sin_addr.s_addr));
    set_socket_number(address, socket_of_port(ntohs(endpoint.sin_port), settings));
    return address;
}

IpxAddress local_ipx_address(uint16_t socket, const Settings &settings) {
    IpxAddress address{};
    put_ipv4(address.node, settings.local);
    set_socket_number(address, socket);
    return address;
}

}  // namespace ipxnet
