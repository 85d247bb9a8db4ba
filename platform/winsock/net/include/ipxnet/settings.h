// Settings of the emulated IPX network: how IPX addresses map onto IPv4 and
// ports of this machine. The client side reads them from the environment; the
// server side may be given them directly.
#ifndef QL_IPXNET_SETTINGS_H
#define QL_IPXNET_SETTINGS_H

#include <cstdint>
#include <optional>

namespace ipxnet {

// Names of the environment variables (see platform/winsock/README.md).
inline constexpr const char *kEnvPortOffset = "QL_IPX_PORT_OFFSET";
inline constexpr const char *kEnvBroadcast = "QL_IPX_BROADCAST";
inline constexpr const char *kEnvLocalAddress = "QL_IPX_LOCAL_ADDRESS";

struct Settings {
    // IPX socket s is UDP/TCP port (s + port_offset) mod 65536.
    uint16_t port_offset = 0;
    // IPv4 addresses in host byte order.
    uint32_t broadcast = 0x7FFFFFFFu;  // 127.255.255.255
    uint32_t local = 0x7F000001u;      // 127.0.0.1
};

// Reads the three variables; an unset or empty one keeps its default. A value
// that does not parse gives nullopt rather than a silent default, so that a
// mistyped offset cannot put a test on another test's ports.
std::optional<Settings> settings_from_environment();

// Parses a dotted IPv4 address into host byte order.
std::optional<uint32_t> parse_ipv4(const char *text);

}  // namespace ipxnet

#endif
