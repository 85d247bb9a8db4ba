// One stream of the transport: 100-byte messages sent by the library and
// echoed by a raw SPX peer, beside the raw TCP ping-pong of the same bytes
// (bench_tcp_pingpong.cpp) in the same run. The round trip through the
// rings, the socket-window thread and the waits must allocate nothing.
#include "client/transport/cxi.h"

#include <spxserver/server.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "alloc_counter.h"
#include "pingpong.h"

namespace {

constexpr uint16_t echoSocket = 0x8555;
int instanceTag;

void BM_TransportEcho(benchmark::State& state) {
    setenv("QL_IPX_PORT_OFFSET", "23000", 1);
    spxserver::Settings settings;
    settings.port_offset = 23000;
    int error = 0;
    auto listener = spxserver::SpxListener::open(settings, echoSocket, error);
    if (!listener || !cxiStartThread(reinterpret_cast<HINSTANCE>(&instanceTag))) {
        state.SkipWithError("no listener or no socket-window thread");
        return;
    }
    auto accepted = std::async(std::launch::async, [&] { return listener->accept(5000, error); });
    const ipxnet::IpxAddress address = listener->address();
    TransportStream* stream = nullptr;
    const ResultCode rc = cxiOpen(&stream, nullptr, reinterpret_cast<const uint8_t*>(&address), 4, 0, 4, 0);
    auto peer = accepted.get();
    if (rc != 0 || !peer) {
        state.SkipWithError("open failed");
        cxiStopThread();
        return;
    }
    std::thread echo([&] {
        uint8_t buf[kPingPongBytes];
        for (;;) {
            auto r = peer->receive(buf, sizeof buf, -1);
            if (r.closed || r.error || peer->send(buf, r.bytes) != 0) return;
        }
    });

    uint8_t message[kPingPongBytes] = {};
    const SendPiece piece{message, sizeof message};
    const long before = allocationCount();
    for (auto _ : state) {
        uint16_t length = sizeof message;
        if (cxiSend(stream, &piece, 1) != 0 || cxiSelect(stream, nullptr, 5000) != 0 ||
            cxiReceive(stream, message, &length, nullptr) != 0 || cxiReleaseMsg(stream, nullptr) != 0) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    reportAllocations(state, before);
    state.counters["msgs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    cxiClose(stream);
    peer->abort();
    echo.join();
    cxiStopThread();
}

}  // namespace

BENCHMARK(BM_TransportEcho)->UseRealTime();
BENCHMARK_MAIN();
