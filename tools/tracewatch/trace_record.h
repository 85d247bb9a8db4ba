// One trace record as tracewatch prints it. The record comes from any process
// that writes the mailslot, so nothing in it is trusted: every field read is
// bounded by the bytes received.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tracewatch {

// Prints the record of `got` bytes at `record`; a record shorter than its
// head prints nothing.
void printRecord(std::FILE* out, const uint8_t* record, uint32_t got);

}  // namespace tracewatch
