// Trace registration for the trace receiver: taking the registration words
// and switching PDU tracing on and off.
#include "client/api/acs_stream.h"
#include "client/trace/trace.h"

#include <quillon/acs_trace.h>

namespace {

// The name-server dialogue's streams have no stream record: skipped.
void announceOpen(AcsStream* owner) {
    if (owner) traceOpenNotify(owner);
}

}  // namespace

extern "C" int32_t acsTraceRegister(uint32_t traceIdentifier) {
    if (!traceClaim(traceIdentifier)) return 0;
    // The receiver learns of the streams its own process has open already.
    scEnumStreams(announceOpen);
    return 1;
}

extern "C" uint32_t acsTraceEnable(uint32_t flag) { return traceSetEnable(flag); }
