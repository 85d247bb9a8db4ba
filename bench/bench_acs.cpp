// The stream calls against the simulator on loopback: a whole open (lookup,
// key exchange, open confirmation) and close, and the latency of one event
// from the simulator's send to acsGetEventBlock's return, beside the raw TCP
// round trip of bench_tcp_pingpong.cpp in the same run.
#include <quillon/qlclient.h>

#include "sim/simulator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The first caller starts the simulator and later calls get the same one, or the same null if
// loading or starting failed. The port offset goes into the environment before any stream is
// opened, so that the client side uses the simulator's ports.
qlsim::Simulator* simulator() {
    static std::unique_ptr<qlsim::Simulator> sim = [] {
        std::string error;
        auto config = qlsim::Config::load(QLSIM_DEFAULT_CONF, error);
        auto s = config ? qlsim::Simulator::startOnFreeOffset(*config, error) : nullptr;
        if (s) setenv("QL_IPX_PORT_OFFSET", std::to_string(s->portOffset()).c_str(), 1);
        return s;
    }();
    return sim.get();
}

constexpr const char* kService = "PELMORA#CSTA#CSTA#QSIM";

// Takes one event off the stream whatever its type, so an unexpected event is consumed and
// reported as false.
bool nextEvent(StreamHandle h, uint16_t type) {
    alignas(8) uint8_t event[512];
    uint16_t size = sizeof event;
    if (acsGetEventBlock(h, event, &size, nullptr, nullptr) != 0) return false;
    EventHeader header;
    std::memcpy(&header, event, sizeof header);
    return header.messageType == type;
}

// A successful acsOpenStream only means the request went out; the stream counts as open once its
// confirmation has been read. Returns 0 on either failure.
StreamHandle open() {
    StreamHandle h = 0;
    if (acsOpenStream(&h, libraryAssigned, 0, cstaStream, kService, "demo", "demo", "bench", 1, "QL1-2", 0, 0, 8, 0,
                      nullptr) < 0 ||
        !nextEvent(h, ACSOpenStreamConfEvent_PDU))
        return 0;
    return h;
}

bool close(StreamHandle h) { return acsCloseStream(h, 0, nullptr) >= 0 && nextEvent(h, ACSCloseStreamConfEvent_PDU); }

void BM_OpenAndClose(benchmark::State& state) {
    if (!simulator()) return state.SkipWithError("no simulator");
    for (auto _ : state) {
        StreamHandle h = open();
        if (!h || !close(h)) return state.SkipWithError("open or close failed");
    }
}

void BM_EventLatency(benchmark::State& state) {
    qlsim::Simulator* sim = simulator();
    if (!sim) return state.SkipWithError("no simulator");
    StreamHandle h = open();
    uint16_t connection = 0;
    // Picks the highest id among the open, live connections as that of the stream just opened:
    // with 3 and 5 live and 7 closed it takes 5. A result of 0 means none was found.
    for (const auto& c : sim->connections())
        if (c.open && c.live && c.id > connection) connection = c.id;
    if (!h || !connection) return state.SkipWithError("open failed");
    for (auto _ : state) {
        // Each event sent is read before the next one goes out, so the queue never grows and an
        // iteration times a single delivery. The failure event serves only as the payload.
        if (!sim->sendFailureEvent(connection, ACSERR_UNDEFINED_ERROR) || !nextEvent(h, ACSUniversalFailureEvent_PDU))
            return state.SkipWithError("event lost");
    }
    close(h);
}

}  // namespace

BENCHMARK(BM_OpenAndClose)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventLatency)->UseRealTime();
BENCHMARK_MAIN();
