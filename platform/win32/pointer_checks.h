// What the pointer checks share between their fast probes and the walk of
// the mapping list that backs them up.
#pragma once

#include <cstdint>

namespace win32 {

enum class Access { Read, Write, Execute };

// The end (exclusive) of the memory that is contiguously mapped with
// `access` from `start` on, found from the kernel's mapping list; the walk
// stops once the run covers the byte `last`. Returns `start` itself when its
// own byte is not accessible. Reads a file: for the rare cases only.
uintptr_t mappedRunEnd(uintptr_t start, uintptr_t last, Access access);

}  // namespace win32
