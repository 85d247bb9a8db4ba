// The client library at the wire: against the simulator in a process of its
// own (bench/compare_wire starts it, and bench_raw_peer, and runs the
// rounds), beside raw framed TCP of the same frame sizes:
//   a/ the make-call round trip (cstaMakeCall to its CSTAMakeCallConfEvent);
//   b/ make-and-clear cycles on one stream and on 16 streams on 16 threads;
//   c/ a flood of monitor events to one stream;
//   d/ open (lookup, key exchange, login) and close.
// The environment names the networks: QL_IPX_PORT_OFFSET (the simulator's),
// QL_BENCH_RAW_PORT (the raw peer's) and QL_BENCH_FLOOD (the simulator's
// monitor-flood count).
#include <quillon/csta_api.h>
#include <quillon/qlclient.h>

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_streams.h"
#include "wire_sizes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kService = "PELMORA#CSTA#CSTA#QSIM";
constexpr const char* kFloodDevice = "399";

using benchstreams::Event;
using benchstreams::nextEvent;

StreamHandle open() { return benchstreams::openCstaStream(kService, 64); }

bool close(StreamHandle h) {
    Event e;
    return acsCloseStream(h, 0, nullptr) >= 0 && nextEvent(h, ACSCloseStreamConfEvent_PDU, e);
}

// One stream per benchmark thread, opened on first use and kept.
StreamHandle streamOf(int thread) {
    static StreamHandle streams[kStreams] = {};
    if (!streams[thread]) streams[thread] = open();
    return streams[thread];
}

std::string device(int n) { return std::to_string(300 + n); }

bool make(StreamHandle h, const std::string& from, const std::string& to, ConnectionID& call) {
    Event e;
    if (cstaMakeCall(h, 0, from.c_str(), to.c_str(), nullptr) < 0 || !nextEvent(h, CSTAMakeCallConfEvent_PDU, e))
        return false;
    call = reinterpret_cast<const CSTAMakeCallConfEvent*>(e.buf + 12)->newCall;
    return true;
}

bool clear(StreamHandle h, const ConnectionID& call) {
    Event e;
    return cstaClearCall(h, 0, &call, nullptr) >= 0 && nextEvent(h, CSTAClearCallConfEvent_PDU, e);
}

void makeCallRoundTrip(benchmark::State& state) {
    const StreamHandle h = streamOf(0);
    if (!h) return state.SkipWithError("no stream");
    ConnectionID call{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool made = make(h, device(0), device(1), call);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!made || !clear(h, call)) return state.SkipWithError("call failed");
    }
}

// The socket-window thread: the one thread of the process, besides the
// main thread, that the library has started before any stream is opened.
pid_t socketWindowThread = 0;

void findSocketWindowThread() {
    std::vector<pid_t> others;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(tasks))
            if (const pid_t tid = std::atoi(e->d_name); tid > 0 && tid != getpid()) others.push_back(tid);
        closedir(tasks);
    }
    if (others.size() == 1) socketWindowThread = others[0];
}

// CPU time of a clock, in microseconds.
double cpuUs(clockid_t clock) {
    timespec t{};
    if (clock_gettime(clock, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// CPU time of another thread of this process (its clock by thread id).
double threadCpuUs(pid_t tid) {
    return cpuUs(static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6));
}

double processCpuUs() { return cpuUs(CLOCK_PROCESS_CPUTIME_ID); }

void makeAndClear(benchmark::State& state) {
    const int i = state.thread_index();
    const StreamHandle h = streamOf(i);
    const std::string from = device(2 * i), to = device(2 * i + 1);
    ConnectionID call{};
    // What the socket-window thread spends on each message it receives
    // (two a cycle), and the rate of cycles that alone would allow.
    double cpuBefore = 0;
    if (i == 0 && socketWindowThread) cpuBefore = threadCpuUs(socketWindowThread);
    for (auto _ : state)
        if (!h || !make(h, from, to, call) || !clear(h, call)) return state.SkipWithError("call failed");
    state.SetItemsProcessed(state.iterations());
    if (i == 0 && socketWindowThread) {
        const double messages = 2.0 * static_cast<double>(state.iterations()) * state.threads();
        const double perMessage = (threadCpuUs(socketWindowThread) - cpuBefore) / messages;
        state.counters["swt_us_per_message"] = perMessage;
        state.counters["swt_cap_per_second"] = perMessage > 0 ? 1e6 / (2 * perMessage) : 0;
    }
}

void monitorFlood(benchmark::State& state) {
    const StreamHandle h = streamOf(0);
    Event e;
    const MonitorFilter everything{};
    if (!h) return state.SkipWithError("no stream");
    if (cstaMonitorDevice(h, 0, kFloodDevice, &everything, nullptr) < 0 || !nextEvent(h, CSTAMonitorConfEvent_PDU, e))
        return state.SkipWithError("no monitor");
    const MonitorCrossRefID monitor = reinterpret_cast<const CSTAMonitorConfEvent*>(e.buf + 12)->monitorCrossRefID;
    // The CPU the library spends per event: the socket-window thread's and
    // the whole process's (that thread and the reading one).
    const double swtBefore = socketWindowThread ? threadCpuUs(socketWindowThread) : 0;
    const double processBefore = processCpuUs();
    for (auto _ : state)
        if (!nextEvent(h, ServiceInitiatedEvent_PDU, e)) return state.SkipWithError("flood cut short");
    state.SetItemsProcessed(state.iterations());
    const double events = static_cast<double>(state.iterations());
    if (socketWindowThread) state.counters["swt_us_per_event"] = (threadCpuUs(socketWindowThread) - swtBefore) / events;
    state.counters["process_us_per_event"] = (processCpuUs() - processBefore) / events;
    if (cstaMonitorStop(h, 0, monitor, nullptr) < 0 || !nextEvent(h, CSTAMonitorStopConfEvent_PDU, e))
        state.SkipWithError("monitor stop failed");
}

void openAndClose(benchmark::State& state) {
    for (auto _ : state) {
        const StreamHandle h = open();
        if (!h || !close(h)) return state.SkipWithError("open or close failed");
    }
}

// The frame (header and PDU) the library sends or receives for `value`.
size_t frameSize(uint16_t pdu, const void* value) {
    uint8_t buf[QL_MAX_ENCODED_PDU];
    const uint8_t* out = nullptr;
    size_t n = 0;
    if (ql::asn1::encodePDU(ql::asn1::csta_asn_tbl, pdu, value, buf, sizeof buf, &out, &n) != ql::asn1::CodecStatus::ok)
        return 0;
    return QL_HEADER_SIZE + n;
}

WireSizes wireSizes() {
    WireSizes sizes;
    CSTAMakeCall makeCall{};
    std::strcpy(makeCall.callingDevice, device(0).c_str());
    std::strcpy(makeCall.calledDevice, device(1).c_str());
    sizes.makeCall = frameSize(CSTAMakeCall_PDU, &makeCall);
    CSTAMakeCallConfEvent conf{};
    conf.newCall.callID = 1000;
    std::strcpy(conf.newCall.deviceID, device(0).c_str());
    sizes.makeCallConf = frameSize(CSTAMakeCallConfEvent_PDU, &conf);
    const CSTAClearCall clearCall{conf.newCall};
    sizes.clearCall = frameSize(CSTAClearCall_PDU, &clearCall);
    const unsigned char null = 0;
    sizes.clearCallConf = frameSize(CSTAClearCallConfEvent_PDU, &null);
    ServiceInitiatedEvent event{};
    event.initiatedConnection.callID = 1;
    std::strcpy(event.initiatedConnection.deviceID, kFloodDevice);
    event.localConnectionInfo = 1;
    event.cause = 22;
    sizes.monitorEvent = frameSize(ServiceInitiatedEvent_PDU, &event);
    return sizes;
}

int envNumber(const char* name) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int flood = envNumber("QL_BENCH_FLOOD");
    const int rawPort = envNumber("QL_BENCH_RAW_PORT");
    if (flood <= 0 || rawPort <= 0 || !std::getenv("QL_IPX_PORT_OFFSET")) {
        std::fprintf(stderr, "bench_wire: run it through bench/compare_wire\n");
        return 2;
    }
    findSocketWindowThread();
    const WireSizes sizes = wireSizes();
    std::fprintf(stderr, "frames: make call %zu/%zu, clear call %zu/%zu, monitor event %zu bytes\n", sizes.makeCall,
                 sizes.makeCallConf, sizes.clearCall, sizes.clearCallConf, sizes.monitorEvent);
    benchmark::RegisterBenchmark("a/library_make_call", makeCallRoundTrip)->UseManualTime();
    for (int threads : {1, kStreams})
        benchmark::RegisterBenchmark("b/library_make_and_clear", makeAndClear)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("c/library_flood", monitorFlood)->Iterations(flood)->UseRealTime();
    benchmark::RegisterBenchmark("d/library_open_and_close", openAndClose)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    registerRawBenchmarks(sizes, static_cast<uint16_t>(rawPort), flood);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
