// Call control against the simulator on loopback: cstaMakeCall to its
// CSTAMakeCallConfEvent (and the clear that frees the devices again) on one
// stream, and on 16 streams from 16 threads, beside the raw TCP round trip
// of bench_tcp_pingpong.cpp in the same run; and the decoding of a
// conference confirmation with ten parties, which must allocate nothing.
#include <quillon/csta_api.h>
#include <quillon/qlclient.h>

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "sim/simulator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alloc_counter.h"
#include "bench_streams.h"

namespace {

constexpr const char* kService = "PELMORA#CSTA#CSTA#QSIM";
constexpr int kStreams = 16;

// A simulator whose switch has a pair of devices for every stream.
qlsim::Simulator* simulator() {
    static std::unique_ptr<qlsim::Simulator> sim = [] {
        std::string text = "name-server socket=0x4000\nservice csta " + std::string(kService) +
                           " socket=0x4001 versions=1-2 auth=key\nuser demo demo\n";
        for (int i = 0; i < 2 * kStreams; ++i) text += "device " + std::to_string(300 + i) + "\n";
        std::string error;
        auto config = qlsim::Config::parse(text, error);
        auto s = config ? qlsim::Simulator::startOnFreeOffset(*config, error) : nullptr;
        if (s) setenv("QL_IPX_PORT_OFFSET", std::to_string(s->portOffset()).c_str(), 1);
        return s;
    }();
    return sim.get();
}

using benchstreams::Event;
using benchstreams::nextEvent;

StreamHandle open() { return benchstreams::openCstaStream(kService, 8); }

// One call from `from` to `to`, confirmed, then cleared and confirmed.
bool makeAndClear(StreamHandle h, const char* from, const char* to) {
    Event e;
    if (cstaMakeCall(h, 0, from, to, nullptr) < 0 || !nextEvent(h, CSTAMakeCallConfEvent_PDU, e)) return false;
    const ConnectionID call = reinterpret_cast<const CSTAMakeCallConfEvent*>(e.buf + 12)->newCall;
    return cstaClearCall(h, 0, &call, nullptr) >= 0 && nextEvent(h, CSTAClearCallConfEvent_PDU, e);
}

void BM_MakeCall(benchmark::State& state) {
    if (!simulator()) return state.SkipWithError("no simulator");
    static StreamHandle streams[kStreams] = {};
    const int i = state.thread_index();
    if (!streams[i]) streams[i] = open();
    const StreamHandle h = streams[i];
    const std::string from = std::to_string(300 + 2 * i), to = std::to_string(301 + 2 * i);
    for (auto _ : state)
        if (!h || !makeAndClear(h, from.c_str(), to.c_str())) return state.SkipWithError("call failed");
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeConference10(benchmark::State& state) {
    ConnectionID parties[10] = {};
    ::Connection list[10] = {};
    for (int i = 0; i < 10; ++i) {
        parties[i].callID = 7;
        std::snprintf(parties[i].deviceID, sizeof parties[i].deviceID, "%d", 400 + i);
        list[i].party = parties[i];
        std::snprintf(list[i].staticDevice.deviceID, sizeof list[i].staticDevice.deviceID, "%d", 400 + i);
    }
    CSTAConferenceCallConfEvent conf{};
    conf.newCall = parties[0];
    conf.connList.count = 10;
    conf.connList.list = list;
    uint8_t buf[QL_MAX_ENCODED_PDU];
    const uint8_t* ber;
    size_t n;
    if (ql::asn1::encodePDU(ql::asn1::csta_asn_tbl, CSTAConferenceCallConfEvent_PDU, &conf, buf, sizeof buf, &ber, &n) !=
        ql::asn1::CodecStatus::ok)
        return state.SkipWithError("encode failed");
    alignas(8) static uint8_t event[4096];
    const long before = allocationCount();
    for (auto _ : state) {
        size_t needed;
        if (ql::asn1::decodePDU(ql::asn1::csta_asn_tbl, CSTAConferenceCallConfEvent_PDU, ber, n, event, sizeof event,
                                &needed) != ql::asn1::CodecStatus::ok)
            return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(event);
    }
    reportAllocations(state, before);
}

}  // namespace

BENCHMARK(BM_MakeCall)->UseRealTime()->Threads(1);
BENCHMARK(BM_MakeCall)->UseRealTime()->Threads(kStreams);
BENCHMARK(BM_DecodeConference10);
BENCHMARK_MAIN();
