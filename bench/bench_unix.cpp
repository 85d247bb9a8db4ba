// cstaMakeCall round trips against the simulator on loopback, through the
// Unix library (libqlclient, loaded on its own so that its names do not meet
// QLCLIENT32's) beside QLCLIENT32 and the raw TCP round trip of
// bench_tcp_pingpong.cpp; each iteration makes a call and clears it, two
// round trips, so the TCP figure is doubled for the ratios printed last.
#include <quillon/csta_api.h>
#include <quillon/qlclient.h>

#include "sim/simulator.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr const char* kService = "PELMORA#CSTA#CSTA#QSIM";

// Starts one simulator on the first call and hands the same instance to both benchmarks. A
// configuration that does not parse, or a start that fails, leaves a null pointer that is kept
// too, so later calls do not try again.
qlsim::Simulator* simulator() {
    static std::unique_ptr<qlsim::Simulator> sim = [] {
        std::string error;
        auto config = qlsim::Config::parse(std::string("name-server socket=0x4000\nservice csta ") + kService +
                                               " socket=0x4001 versions=1-2 auth=key\nuser demo demo\n"
                                               "device 300\ndevice 301\ndevice 302\ndevice 303\n",
                                           error);
        auto s = config ? qlsim::Simulator::startOnFreeOffset(*config, error) : nullptr;
        // The offset has to be in the environment before a stream is opened, which is why
        // makeCalls asks for the simulator before anything else.
        if (s) setenv("QL_IPX_PORT_OFFSET", std::to_string(s->portOffset()).c_str(), 1);
        return s;
    }();
    return sim.get();
}

// The calls a benchmark makes, from one library or the other.
struct Api {
    decltype(&acsOpenStream) open;
    decltype(&acsGetEventBlock) nextEvent;
    decltype(&cstaMakeCall) makeCall;
    decltype(&cstaClearCall) clearCall;
};

const Api qlclient32{acsOpenStream, acsGetEventBlock, cstaMakeCall, cstaClearCall};

// Resolves the four entry points once. A failed load or one missing symbol gives null, which
// makeCalls reports as a skipped benchmark. The library is not unloaded, so the pointers stay
// valid until the process ends.
const Api* libqlclient() {
    static const Api* api = []() -> const Api* {
        void* library = dlopen(QL_LIBQLCLIENT, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Static because its address leaves the lambda.
        static Api a{};
        a.open = reinterpret_cast<decltype(a.open)>(dlsym(library, "acsOpenStream"));
        a.nextEvent = reinterpret_cast<decltype(a.nextEvent)>(dlsym(library, "acsGetEventBlock"));
        a.makeCall = reinterpret_cast<decltype(a.makeCall)>(dlsym(library, "cstaMakeCall"));
        a.clearCall = reinterpret_cast<decltype(a.clearCall)>(dlsym(library, "cstaClearCall"));
        return a.open && a.nextEvent && a.makeCall && a.clearCall ? &a : nullptr;
    }();
    return api;
}

struct Event {
    // Confirmation bodies are read in place from offset 12 by a cast, so the buffer carries its
    // own alignment.
    alignas(8) uint8_t buf[1024];
    uint16_t type() const {
        uint16_t t;
        std::memcpy(&t, buf + 6, 2);
        return t;
    }
};

// Takes one event off the stream and succeeds only if it has the expected type. An event of
// another type is consumed all the same, so callers treat false as the end of the run. The size is
// set anew on each call because the library receives it by pointer.
bool next(const Api& api, StreamHandle h, uint16_t type, Event& e) {
    uint16_t size = sizeof e.buf;
    return api.nextEvent(h, e.buf, &size, nullptr, nullptr) == 0 && e.type() == type;
}

void makeCalls(benchmark::State& state, const Api* api, const char* from, const char* to) {
    if (!simulator() || !api) return state.SkipWithError("no simulator or no library");
    StreamHandle h = 0;
    Event e;
    // A non-negative result only means that the request went out; the stream counts as open once
    // its confirmation has been read.
    if (api->open(&h, libraryAssigned, 0, cstaStream, kService, "demo", "demo", "bench", 1, "QL1-2", 4, 0, 8, 0,
                  nullptr) < 0 ||
        !next(*api, h, ACSOpenStreamConfEvent_PDU, e))
        return state.SkipWithError("open failed");
    for (auto _ : state) {
        if (api->makeCall(h, 0, from, to, nullptr) < 0 || !next(*api, h, CSTAMakeCallConfEvent_PDU, e))
            return state.SkipWithError("call failed");
        // Copied out of the buffer, since the next confirmation is read into the same Event.
        const ConnectionID call = reinterpret_cast<const CSTAMakeCallConfEvent*>(e.buf + 12)->newCall;
        // Clearing belongs to the timed work and also ends the call before the same two devices
        // are used again.
        if (api->clearCall(h, 0, &call, nullptr) < 0 || !next(*api, h, CSTAClearCallConfEvent_PDU, e))
            return state.SkipWithError("clear failed");
    }
}

// Each library gets its own pair of the four configured devices, so calls made through one do not
// involve the devices of the other.
void BM_MakeCall_libqlclient(benchmark::State& state) { makeCalls(state, libqlclient(), "300", "301"); }
void BM_MakeCall_qlclient32(benchmark::State& state) { makeCalls(state, &qlclient32, "302", "303"); }

// Prints as usual and keeps each benchmark's time per iteration.
class Collector : public benchmark::ConsoleReporter {
public:
    // Runs that failed are left out, so main finds no time for them. A later run of the same name
    // replaces the earlier figure.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ns;
};

}  // namespace

// UseRealTime counts the time spent waiting for replies, which CPU time would miss. It also adds
// the "/real_time" suffix that main's lookups depend on.
BENCHMARK(BM_MakeCall_libqlclient)->UseRealTime();
BENCHMARK(BM_MakeCall_qlclient32)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Indexing the map yields 0 for a benchmark that was filtered out or failed, and the checks
    // below then drop each ratio that needs it.
    const double unix = collector.ns["BM_MakeCall_libqlclient/real_time"];
    const double win = collector.ns["BM_MakeCall_qlclient32/real_time"];
    const double tcp = collector.ns["BM_TcpPingPong/real_time"];
    if (unix > 0 && win > 0) std::printf("libqlclient / libqlclient32: %.2f\n", unix / win);
    // With 60000 ns for a make-and-clear cycle and 20000 ns for a TCP round trip, this prints
    // 60000 / 40000 = 1.50.
    if (unix > 0 && tcp > 0) std::printf("libqlclient / two raw TCP round trips: %.2f\n", unix / (2 * tcp));
    if (win > 0 && tcp > 0) std::printf("libqlclient32 / two raw TCP round trips: %.2f\n", win / (2 * tcp));
    benchmark::Shutdown();
    return 0;
}
