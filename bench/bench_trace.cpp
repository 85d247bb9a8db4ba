// The cost of the trace calls while tracing is off: each is one test of a
// shared word, on every send, every delivered event and every received
// message.
#include "client/api/dllmain.h"
#include "client/asn1/modules.h"
#include "client/trace/trace.h"

#include <quillon/acs.h>

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

namespace {

// The trace attached to a shared section of the benchmark's own, with a
// receiver registered and PDU tracing off.
struct DisabledTrace {
    DisabledTrace() {
        const std::string name = "qltrace-bench-" + std::to_string(getpid());
        section = OpenSharedSection(name.c_str(), sharedWordCount);
        traceAttach(section);
        traceClaim(1);
        traceSetEnable(0);
    }
    ~DisabledTrace() {
        traceCleanup();
        CloseSharedSection(section);
    }
    SharedSection* section;
};

void BM_TracePDUDisabled(benchmark::State& state) {
    DisabledTrace trace;
    MessageHeader h{};
    h.messageClass = acsRequest;
    h.messageType = ACSKeyRequest_PDU;
    ACSKeyRequest request{};
    for (auto _ : state) {
        tracePDU(StreamHandle{1}, QL_TRACE_SENT, h, &request, ql::asn1::acs_asn_tbl, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TracePDUDisabled);

void BM_TraceReceiveDisabled(benchmark::State& state) {
    DisabledTrace trace;
    const uint8_t message[QL_HEADER_SIZE] = {};
    for (auto _ : state) {
        traceReceive(nullptr, message, sizeof message, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TraceReceiveDisabled);

}  // namespace

BENCHMARK_MAIN();
