// The Qserver's end of one SPX connection for the fuzz targets that read a
// socket: a listener on the emulated network at an offset of this process's
// own, and the session stream the client library opens to it. What the
// target's input says is written by the server side; the client reads it as
// it reads any Qserver.
#pragma once

#include "client/session/sc.h"

#include <spxserver/server.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <string>

namespace fuzzserver {

constexpr uint16_t kListenSocket = 0x6A11;

inline spxserver::SpxListener& listener() {
    static std::unique_ptr<spxserver::SpxListener> l = [] {
        spxserver::Settings settings;
        auto opened = spxserver::SpxListener::open_at_free_offset(settings, kListenSocket);
        if (!opened) std::abort();
        // Read by the library when it starts the network.
        setenv("QL_IPX_PORT_OFFSET", std::to_string(settings.port_offset).c_str(), 1);
        return opened;
    }();
    return *l;
}

// One connection: the client's session stream and the server's end.
struct Connection {
    ScStream* client = nullptr;
    std::unique_ptr<spxserver::SpxConnection> server;
};

// Opens a session stream owned by `owner` to the listener.
inline Connection connect(AcsStream* owner, InvokeIDType type = libraryAssigned) {
    spxserver::SpxListener& l = listener();
    auto accepted = std::async(std::launch::async, [&l] {
        int error = 0;
        return l.accept(5000, error);
    });
    const ipxnet::IpxAddress address = l.address();
    Connection c;
    if (scOpen(&c.client, owner, type, reinterpret_cast<const uint8_t*>(&address), 0, 0, 0, 0) != 0) std::abort();
    c.server = accepted.get();
    if (!c.server) std::abort();
    return c;
}

// Reads the client's next whole message (its request) and lets it go.
inline void readRequest(spxserver::SpxConnection& server) {
    uint8_t buffer[4096];
    for (;;) {
        const auto got = server.receive(buffer, sizeof buffer, 5000);
        if (got.closed || got.timed_out || got.error || got.end_of_message) return;
    }
}

// Writes the input as the server: runs of [flags][length (2, little-endian)]
// [bytes], flag 1 ending a message; a last run cut short is written as far
// as it goes. Then the server ends the connection.
inline void writeAndEnd(spxserver::SpxConnection& server, const uint8_t* data, size_t size) {
    while (size >= 3) {
        const bool ends = data[0] & 1;
        size_t n = data[1] | size_t{data[2]} << 8;
        data += 3, size -= 3;
        if (n > size) n = size;
        if (server.send(data, n, ends) != 0) break;
        data += n, size -= n;
    }
    server.abort();
}

}  // namespace fuzzserver
