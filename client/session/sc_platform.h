// What the session layer leaves to the library it is built into: where a
// stream's receive buffer lives, and how far a pointer the caller passed is
// tested before it is read. QLCLIENT32 keeps the buffer in global memory
// and tests readability (sc_platform_win32.cpp); libqlclient keeps it on the
// heap and refuses null pointers (unix/).
#pragma once

#include "client/session/sc.h"

#include <cstddef>

// Makes the receive buffer at least `size` bytes; the new handle, or nullptr
// with the old buffer still in use.
HGLOBAL scGrowBuffer(ScStream* stream, SIZE_T size);
// Frees the receive buffer; the stream keeps none.
void scFreeBuffer(ScStream* stream);

// Whether `n` bytes at `p` may be read.
bool scCanRead(const void* p, size_t n);
// Whether a text may be read up to its NUL or `field` bytes, whichever
// comes first.
bool scCanReadText(const char* text, size_t field);
