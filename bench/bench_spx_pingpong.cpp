// SPX ping-pong of 100-byte messages through the Winsock stand-in, against
// an echo on the server side of the emulated network. Compare with
// BM_TcpPingPong from the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <spxserver/server.h>
#include <winsock/ipx.h>

#include "pingpong.h"

namespace {

constexpr uint16_t kEchoSocket = 0x8123;

// Collects the pieces of a message until its end is marked and only then sends it back, so the
// peer gets whole messages. A closed connection or an error ends the loop, and with it the echo
// thread.
void echo_messages(spxserver::SpxConnection &connection) {
    char message[kPingPongBytes];
    for (;;) {
        size_t length = 0;
        for (bool ended = false; !ended;) {
            const auto got = connection.receive(message + length, sizeof message - length, -1);
            if (got.closed || got.error) return;
            length += got.bytes;
            ended = got.end_of_message;
        }
        if (connection.send(message, length) != 0) return;
    }
}

bool receive_message(SOCKET s, char *buffer, int capacity) {
    // Set only to enter the loop; WSARecvEx sets the flag again while more of the message is to
    // come. If 100 bytes arrive as 60 and 40, the first call leaves it set with at = 60 and the
    // second clears it with at = 100.
    int flags = MSG_PARTIAL;
    for (int at = 0; flags & MSG_PARTIAL;) {
        flags = 0;
        const int got = WSARecvEx(s, buffer + at, capacity - at, &flags);
        if (got <= 0) return false;
        at += got;
    }
    return true;
}

void BM_SpxPingPong(benchmark::State &state) {
    ipxnet::Settings settings;
    // Chosen so that kEchoSocket plus the offset, in 16 bits, is the free port: for port 40000 it
    // is 40000 - 33059 = 6941. A port below 33059 wraps round and still adds up.
    settings.port_offset = static_cast<uint16_t>(free_pingpong_port() - kEchoSocket);
    // Passes the same offset to the Winsock side, which isn't given the settings object.
    setenv(ipxnet::kEnvPortOffset, std::to_string(settings.port_offset).c_str(), 1);
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    int error = 0;
    auto listener = spxserver::SpxListener::open(settings, kEchoSocket, error);
    if (!listener) {
        state.SkipWithError("cannot listen");
        WSACleanup();
        return;
    }
    // Accepting on a second thread leaves this one free to connect. The thread uses listener by
    // reference, so it must be joined before the function returns.
    std::thread echo([&] {
        int accept_error = 0;
        if (auto connection = listener->accept(5000, accept_error)) echo_messages(*connection);
    });

    SOCKET s = socket(AF_IPX, SOCK_SEQPACKET, NSPROTO_SPX);
    SOCKADDR_IPX to{};
    to.sa_family = AF_IPX;
    const ipxnet::IpxAddress server = listener->address();
    std::memcpy(to.sa_nodenum, server.node, 6);
    to.sa_socket = htons(kEchoSocket);
    connect(s, reinterpret_cast<const sockaddr *>(&to), sizeof to);

    char message[kPingPongBytes] = {};
    for (auto _ : state) {
        if (send(s, message, sizeof message, 0) != static_cast<int>(sizeof message) ||
            !receive_message(s, message, sizeof message)) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    // The echo waits in receive with no time limit, so the socket is closed first to end that
    // wait; joining first would hang.
    closesocket(s);
    echo.join();
    WSACleanup();
    unsetenv(ipxnet::kEnvPortOffset);
}

}  // namespace

BENCHMARK(BM_SpxPingPong)->UseRealTime();

BENCHMARK_MAIN();
