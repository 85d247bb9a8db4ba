// The server side of the emulated IPX network, for the simulator and tests:
// SPX listen and accept, SPX connections, and IPX datagram endpoints on a
// fixed IPX socket. Settings are passed in, so one process can serve several
// networks (port offsets) at once. Failures are errno values.
#ifndef QL_SPXSERVER_SERVER_H
#define QL_SPXSERVER_SERVER_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include <ipxnet/ipx_address.h>
#include <ipxnet/settings.h>
#include <ipxnet/spx_stream.h>

namespace spxserver {

using ipxnet::IpxAddress;
using ipxnet::Settings;

// One accepted SPX connection. Calls on one connection must not overlap.
class SpxConnection {
public:
    SpxConnection(int fd, uint16_t connection_id, const IpxAddress &peer);
    ~SpxConnection();
    SpxConnection(const SpxConnection &) = delete;
    SpxConnection &operator=(const SpxConnection &) = delete;

    int fd() const { return fd_; }
    uint16_t connection_id() const { return connection_id_; }
    const IpxAddress &peer() const { return peer_; }

    // Sends a message, or a part of one when `end_of_message` is false; waits
    // until the kernel has all of it. 0 or errno.
    int send(const void *data, size_t length, bool end_of_message = true);

    struct Received {
        size_t bytes = 0;
        bool end_of_message = false;  // these bytes end the message
        bool closed = false;          // the peer ended the connection
        bool timed_out = false;
        int error = 0;
    };
    // Waits up to `timeout_ms` (-1: no limit) for bytes of the current
    // message and returns at most `capacity` of them.
    Received receive(void *buffer, size_t capacity, int timeout_ms);

    // Ends the connection at once, with whatever the peer has not read lost.
    void abort();

private:
    int fd_;
    uint16_t connection_id_;
    IpxAddress peer_;
    ipxnet::SpxReceiver receiver_;
    ipxnet::SpxSender sender_;
};

class SpxListener {
public:
    // Listens on IPX socket `ipx_socket` of this host (TCP port socket + offset).
    static std::unique_ptr<SpxListener> open(const Settings &settings, uint16_t ipx_socket,
                                             int &error);
    // As open, at a port offset drawn from [13400, 32000) where the socket
    // is free now, for programs that share the machine with others (tests,
    // fuzz targets). `settings.port_offset` receives the offset.
    static std::unique_ptr<SpxListener> open_at_free_offset(Settings &settings, uint16_t ipx_socket);
    ~SpxListener();
    SpxListener(const SpxListener &) = delete;
    SpxListener &operator=(const SpxListener &) = delete;

    int fd() const { return fd_; }
    IpxAddress address() const;

    // Accepts one connection and sends it the connection identifier. Waits
    // up to `timeout_ms` (-1: no limit); nullptr with `error` (ETIMEDOUT...).
    std::unique_ptr<SpxConnection> accept(int timeout_ms, int &error);

private:
    SpxListener(int fd, const Settings &settings, uint16_t ipx_socket);
    int fd_;
    Settings settings_;
    uint16_t ipx_socket_;
};

// An IPX datagram endpoint; broadcasts may be sent from it.
class IpxEndpoint {
public:
    // Binds IPX socket `ipx_socket` (0: one the system picks), shared with
    // other receivers of that socket.
    static std::unique_ptr<IpxEndpoint> open(const Settings &settings, uint16_t ipx_socket,
                                             int &error);
    ~IpxEndpoint();
    IpxEndpoint(const IpxEndpoint &) = delete;
    IpxEndpoint &operator=(const IpxEndpoint &) = delete;

    int fd() const { return fd_; }
    IpxAddress address() const;

    int send_to(const IpxAddress &to, const void *data, size_t length, uint8_t packet_type = 0);

    struct Received {
        size_t bytes = 0;
        bool truncated = false;
        uint8_t packet_type = 0;
        IpxAddress from{};
    };
    // Waits up to `timeout_ms` (-1: no limit). 0, ETIMEDOUT or errno.
    int receive(void *buffer, size_t capacity, int timeout_ms, Received &out);

private:
    IpxEndpoint(int fd, const Settings &settings);
    int fd_;
    Settings settings_;
};

}  // namespace spxserver

#endif
