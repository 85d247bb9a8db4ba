// The SPX connection provider.
#ifndef QL_TLI_SPX_H
#define QL_TLI_SPX_H

#include "endpoint.h"

namespace tli {

// The connection options: the identifier (u16, host byte order) and two
// bytes kept zero.
inline constexpr unsigned kSpxOptionBytes = 4;

int spx_look(int fd, Endpoint &endpoint);

// Before the descriptor is closed or its socket replaced: pushes out what is
// kept of the last packet and discards unread input, so that the peer sees an
// orderly end instead of a reset that would drop what is still queued.
void spx_release(int fd, Endpoint &endpoint);

}  // namespace tli

#endif
