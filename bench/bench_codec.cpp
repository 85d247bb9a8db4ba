// Encode and decode of the acs PDUs that open a stream and list the
// services. Allocations are counted per iteration: decoding into the
// caller's buffer and encoding must make none.
#include <quillon/acs.h>
#include <quillon/framing.h>

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>


using namespace ql::asn1;

namespace {

ACSOpenStream openStream() {
    ACSOpenStream v{};
    v.streamType = cstaStream;
    std::strcpy(v.serverID, "PELMORA#CSTA#CSTA#QSERVER1");
    std::strcpy(v.loginID, "operator");
    v.cryptPass.length = 8;
    std::strcpy(v.applicationName, "bench");
    v.level = 1;
    std::strcpy(v.apiVer, "QL1:2");
    std::strcpy(v.libVer, "2.31");
    return v;
}

// A reply with twenty services whose pointers lead into the object itself: reply to entries,
// entries to names and to the one shared addr. A copy would still point into the original, so the
// object has to stay where it was built. Entry 7 is named "PELMORA#CSTA#CSTA#QSERVER07", 27
// characters in a field of 49.
struct NameList {
    char names[20][49];
    unsigned char addr[12] = {0, 0, 0, 1, 127, 0, 0, 1, 0, 0, 0x05, 0x59};
    ACSNameAddr entries[20];
    ACSNameSrvReply reply{};
    NameList() {
        for (int i = 0; i < 20; ++i) {
            std::snprintf(names[i], sizeof names[i], "PELMORA#CSTA#CSTA#QSERVER%02d", i);
            entries[i] = {names[i], {12, addr}};
        }
        reply.more = 0;
        reply.list.count = 20;
        reply.list.list = entries;
    }
};

// encodePDU reports where the encoding starts through out, which callers must use instead of
// assuming the start of buf. The allocation count is read just before the loop, so that setup
// isn't charged to the iterations.
void encodeBench(benchmark::State& state, unsigned pdu, const void* value) {
    uint8_t buf[QL_MAX_ENCODED_PDU];
    const long before = allocationCount();
    for (auto _ : state) {
        const uint8_t* out;
        size_t n;
        if (encodePDU(acs_asn_tbl, pdu, value, buf, sizeof buf, &out, &n) != CodecStatus::ok)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out);
    }
    reportAllocations(state, before);
}

void decodeBench(benchmark::State& state, unsigned pdu, const void* value) {
    uint8_t buf[QL_MAX_ENCODED_PDU];
    const uint8_t* ber;
    size_t n;
    // The input is encoded once, ahead of the count and the timed loop, so the results cover
    // decoding alone.
    encodePDU(acs_asn_tbl, pdu, value, buf, sizeof buf, &ber, &n);
    // Every iteration decodes into this same buffer, overwriting the last result; the alignment
    // suits the structures that decoding lays out in it.
    alignas(8) static uint8_t event[8192];
    const long before = allocationCount();
    for (auto _ : state) {
        size_t needed;
        if (decodePDU(acs_asn_tbl, pdu, ber, n, event, sizeof event, &needed) != CodecStatus::ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(event);
    }
    // Throughput is measured in encoded bytes, not decoded ones: 1000 iterations over a 200-byte
    // encoding count as 200000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
    reportAllocations(state, before);
}

void BM_EncodeOpenStream(benchmark::State& state) {
    const ACSOpenStream v = openStream();
    encodeBench(state, ACSOpenStream_PDU, &v);
}
void BM_DecodeOpenStream(benchmark::State& state) {
    const ACSOpenStream v = openStream();
    decodeBench(state, ACSOpenStream_PDU, &v);
}
void BM_EncodeNameSrvReply20(benchmark::State& state) {
    // The library may call a benchmark function several times while it settles on an iteration
    // count; being static, the list is built only on the first call.
    static NameList list;
    encodeBench(state, ACSNameSrvReply_PDU, &list.reply);
}
void BM_DecodeNameSrvReply20(benchmark::State& state) {
    static NameList list;
    decodeBench(state, ACSNameSrvReply_PDU, &list.reply);
}

BENCHMARK(BM_EncodeOpenStream);
BENCHMARK(BM_DecodeOpenStream);
BENCHMARK(BM_EncodeNameSrvReply20);
BENCHMARK(BM_DecodeNameSrvReply20);

}  // namespace

BENCHMARK_MAIN();
