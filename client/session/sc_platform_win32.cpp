// The session layer's receive buffer and pointer tests in the Win32 build:
// the buffer is moveable global memory kept locked, and a pointer the
// caller passed is tested for readability before it is read.
#include "client/session/sc.h"
#include "client/session/sc_platform.h"

#include <win32/memory.h>

HGLOBAL scGrowBuffer(ScStream* s, SIZE_T size) {
    HGLOBAL memory = s->receiveMemory;
    if (!memory) {
        memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
        if (!memory) return nullptr;
    } else {
        // Unlocked, the block may move to wherever it can grow.
        GlobalUnlock(memory);
        HGLOBAL grown = GlobalReAlloc(memory, size, GMEM_MOVEABLE);
        if (!grown) {
            // The old block is untouched; lock it again and keep using it.
            s->receiveBuffer = static_cast<uint8_t*>(GlobalLock(memory));
            if (!s->receiveBuffer) s->receiveSize = 0;
            return nullptr;
        }
        memory = grown;
    }
    auto* address = static_cast<uint8_t*>(GlobalLock(memory));
    if (!address) {
        // A block we cannot lock is no buffer: the next receive that needs
        // room tries again.
        s->receiveMemory = memory;
        s->receiveSize = 0;
        s->receiveBuffer = nullptr;
        return nullptr;
    }
    s->receiveMemory = memory;
    s->receiveSize = GlobalSize(memory);
    s->receiveBuffer = address;
    return memory;
}

void scFreeBuffer(ScStream* s) {
    if (s->receiveMemory) {
        GlobalUnlock(s->receiveMemory);
        GlobalFree(s->receiveMemory);
    }
    s->receiveMemory = nullptr;
    s->receiveBuffer = nullptr;
    s->receiveSize = 0;
}

bool scCanRead(const void* p, size_t n) { return !IsBadReadPtr(p, n); }

bool scCanReadText(const char* text, size_t field) { return !IsBadStringPtrA(text, field); }
