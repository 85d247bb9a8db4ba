// tracewatch's printer over any record a process of the user could write
// into the trace mailslot.
#include "tools/tracewatch/trace_record.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    if (!sink) std::abort();
    tracewatch::printRecord(sink, data, static_cast<uint32_t>(size));
    return 0;
}
