// The session layer's receive buffer and pointer tests in libqlclient: the
// buffer comes from the heap (4096 bytes, grown to the PDU length), and a
// pointer the caller passed is refused only when it is null.
#include "client/session/sc_platform.h"

#include <cstdlib>

HGLOBAL scGrowBuffer(ScStream* s, SIZE_T size) {
    if (size <= s->receiveSize && s->receiveBuffer) return s->receiveMemory;
    void* grown = std::realloc(s->receiveBuffer, size);
    if (!grown) return nullptr;  // the old buffer is still in use
    s->receiveBuffer = static_cast<uint8_t*>(grown);
    s->receiveMemory = static_cast<HGLOBAL>(grown);
    s->receiveSize = size;
    return s->receiveMemory;
}

void scFreeBuffer(ScStream* s) {
    std::free(s->receiveBuffer);
    s->receiveBuffer = nullptr;
    s->receiveMemory = nullptr;
    s->receiveSize = 0;
}

bool scCanRead(const void* p, size_t n) { return n == 0 || p != nullptr; }

bool scCanReadText(const char* text, size_t) { return text != nullptr; }
