/*
 * Prints one raw trace record as text: a summary line from its head, then, depending on the code,
 * the named fields of an open block or a hex header followed by text. Output is flushed after each
 * printed record.
 */
#include "trace_record.h"

#include <quillon/acs_trace.h>

#include <cstring>

namespace tracewatch {
namespace {

// Little-endian: 2A 01 00 00 gives 298. The cast keeps a top byte of 0x80 or more out of the sign
// bit.
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// A field of the open block, bounded to the block.
void printField(std::FILE* out, const char* label, const uint8_t* data, uint32_t length, size_t offset,
                size_t size) {
    // A field that does not fit whole is left out: 49 bytes at offset 10 need a length of 59.
    if (offset + size > length) return;
    std::fprintf(out, "  %s \"%.*s\"\n", label,
                 static_cast<int>(strnlen(reinterpret_cast<const char*>(data + offset), size)),
                 reinterpret_cast<const char*>(data + offset));
}

}  // namespace

void printRecord(std::FILE* out, const uint8_t* r, uint32_t got) {
    if (got < QL_TRACE_HEAD_SIZE) return;
    const uint32_t code = get32(r + 4), length = get32(r + 16);
    const uint8_t* data = r + QL_TRACE_HEAD_SIZE;
    // The smaller of the bytes that arrived and the length declared: 30 of a declared 100 gives
    // 30.
    const uint32_t have = got - QL_TRACE_HEAD_SIZE < length ? got - QL_TRACE_HEAD_SIZE : length;
    std::fprintf(out, "%u stream 0x%08x info 0x%08x length %u\n", code, get32(r + 8), get32(r + 12), length);
    if (code == QL_TRACE_OPEN) {
        printField(out, "server", data, have, QL_TRACE_OPEN_SERVER, 49);
        printField(out, "application", data, have, QL_TRACE_OPEN_APP, 21);
        printField(out, "login", data, have, QL_TRACE_OPEN_LOGIN, 49);
    } else if ((code == QL_TRACE_SENT || code == QL_TRACE_RECEIVED) && have > 18) {
        std::fprintf(out, "  header");
        for (int i = 0; i < 18; ++i) std::fprintf(out, " %02x", data[i]);
        std::fprintf(out, "\n%.*s", static_cast<int>(strnlen(reinterpret_cast<const char*>(data + 18), have - 18)),
                     reinterpret_cast<const char*>(data + 18));
    }
    std::fflush(out);
}

}  // namespace tracewatch
