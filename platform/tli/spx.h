// The SPX connection provider: how the packet stream in the kernel is looked
// at without being taken (spx_stream.cpp), connection set-up and end
// (spx_connect.cpp), sending and receiving (spx_data.cpp).
#ifndef QL_TLI_SPX_H
#define QL_TLI_SPX_H

#include "endpoint.h"

#include <ipxnet/wire.h>

namespace tli {

// The connection options: the identifier (u16, host byte order) and two
// bytes kept zero.
inline constexpr unsigned kSpxOptionBytes = 4;
// The accepting side's first packet: a header and the 2-byte identifier.
inline constexpr size_t kControlPacket = ipxnet::kFrameHeader + 2;

// Sets the receive low-water mark (only when it changes): poll and select
// see the descriptor readable once `bytes` are queued, or at the end.
void want_bytes(int fd, Endpoint &endpoint, int bytes);

// The peer has ended (or reset) the connection.
bool peer_gone(int fd);

enum class Next { packet, nothing, lost };

struct Peek {
    Next next;
    ipxnet::FrameHeader header;
};

// What the kernel holds next, without taking it: a packet that is whole
// (packets that carry nothing for the caller are dropped on the way),
// nothing yet, or the end. Leaves the low-water mark at what the next packet
// needs.
Peek examine(int fd, Endpoint &endpoint);

// Pushes out what the kernel did not take of the last packet, if it can now.
// False when the connection has failed.
bool push_kept(int fd, Endpoint &endpoint);

// The connection ended: the caller learns of it through TLOOK and t_look.
int lose(Endpoint &endpoint);

struct Confirmation {
    Next next;
    uint16_t connection_id;
};

// Looks for the accepting side's identifier packet, without taking it. The
// mark asks for a header first, so that a peer that starts with something
// else is found out at once, then for the identifier's two bytes.
Confirmation peek_confirmation(int fd, Endpoint &endpoint);

int spx_look(int fd, Endpoint &endpoint);

// Before the descriptor is closed or its socket replaced: pushes out what is
// kept of the last packet and discards unread input, so that the peer sees an
// orderly end instead of a reset that would drop what is still queued.
void spx_release(int fd, Endpoint &endpoint);

}  // namespace tli

#endif
