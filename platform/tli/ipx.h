// The IPX datagram provider.
#ifndef QL_TLI_IPX_H
#define QL_TLI_IPX_H

#include "endpoint.h"

namespace tli {

// The options of a datagram: its packet type.
inline constexpr unsigned kIpxOptionBytes = 1;
// The largest datagram payload the emulated network carries (a UDP datagram
// less the packet type byte).
inline constexpr size_t kIpxMaxData = 65507 - 1;

int ipx_look(int fd, Endpoint &endpoint);

}  // namespace tli

#endif
