// The state the stand-in keeps beside each endpoint descriptor, the table
// that finds it, and the helpers every call shares.
#ifndef QL_TLI_ENDPOINT_H
#define QL_TLI_ENDPOINT_H

#include <tli/tli.h>

#include <ipxnet/ipx_address.h>
#include <ipxnet/settings.h>
#include <ipxnet/spx_stream.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tli {

enum class Provider { spx, ipx };

enum class State {
    unbound,     // opened, no address yet
    idle,        // bound, no connection
    connecting,  // connect sent, confirmation not yet taken
    connected,   // data transfer
    lost,        // the connection ended or was refused: a disconnect waits
};

struct Endpoint {
    Endpoint(Provider p, const ipxnet::Settings &s) : provider(p), settings(s) {}

    const Provider provider;
    const ipxnet::Settings settings;
    State state = State::unbound;

    // SPX: the confirmation's identifier and the peer.
    uint16_t connection_id = 0;
    ipxnet::IpxAddress peer{};
    // The payload bytes of the packet being read that are still in the
    // kernel (its header is consumed), and whether it ends its message.
    uint32_t packet_left = 0;
    bool packet_ends_message = false;
    // The receive low-water mark last given to the kernel (0: its default).
    int low_water = 0;
    // What the kernel did not take of the last packet sent.
    ipxnet::SpxSender sender;

    // Forgets everything of the last connection (its socket was replaced).
    void forget_connection() {
        connection_id = 0;
        peer = {};
        packet_left = 0;
        packet_ends_message = false;
        low_water = 0;
        if (!sender.idle()) sender = ipxnet::SpxSender();
        datagram_offset = 0;
    }

    // IPX: the bytes of the waiting datagram already handed out by reads
    // with T_MORE, and room to skip them when the datagram is read again.
    size_t datagram_offset = 0;
    std::unique_ptr<uint8_t[]> skip;
};

// The endpoint of `fd`, or null with t_errno TBADF. Holding the pointer
// keeps the record alive even if another thread closes the endpoint.
std::shared_ptr<Endpoint> find(int fd);
// The endpoint when it is one of `provider`'s, else null with t_errno
// TNOTSUPPORT (or TBADF when there was none).
Endpoint *of_provider(const std::shared_ptr<Endpoint> &endpoint, Provider provider);
void enter(int fd, std::shared_ptr<Endpoint> endpoint);
std::shared_ptr<Endpoint> remove(int fd);

// Set t_errno (and errno for TSYSERR) and return -1.
int fail(int code);
int fail_system(int error);

// The descriptor is non-blocking now (the caller may change it with fcntl).
bool non_blocking(int fd);

// Replaces the socket under `fd` with a fresh, unbound one of the same kind
// and blocking mode; the old one is closed (queued data still goes out).
// 0 or errno.
int renew_socket(int fd, const Endpoint &endpoint);

// A new socket of the provider's kind. -1 with errno.
int new_socket(Provider provider, bool non_blocking);

// Copies `length` bytes into a result netbuf: false when it is too small.
// A netbuf with maxlen 0 asks for nothing and is left alone.
bool put_result(netbuf &out, const void *data, unsigned length);

// Reads the 12-byte IPX address of a netbuf.
bool get_address(const netbuf &in, ipxnet::IpxAddress &out);

}  // namespace tli

#endif
