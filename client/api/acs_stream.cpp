// The handle table: a StreamHandle is (generation << 12) | (slot + 1), so a
// handle of a torn-down stream fails the test even after its slot is reused,
// and the test never reads a freed record.
#include "client/api/acs_stream.h"
#include "client/api/request_send.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr uint32_t slotBits = 12;
constexpr uint32_t slotCount = (1u << slotBits) - 1;  // slot + 1 fits the low bits

struct Slot {
    AcsStream* stream = nullptr;
    uint32_t generation = 1;
};

std::mutex tableLock;
Slot slots[slotCount];

uint32_t slotOf(StreamHandle h) { return (h & ((1u << slotBits) - 1)) - 1; }

}  // namespace

AcsStream* acsNewStream() {
    auto* s = new (std::nothrow) AcsStream{};
    if (!s) return nullptr;
    std::lock_guard<std::mutex> g(tableLock);
    for (uint32_t i = 0; i < slotCount; ++i) {
        if (slots[i].stream) continue;
        slots[i].stream = s;
        s->handle = (slots[i].generation << slotBits) | (i + 1);
        return s;
    }
    delete s;
    return nullptr;
}

AcsStream* acsFindStream(StreamHandle handle, bool closingToo) {
    const uint32_t i = slotOf(handle);
    std::lock_guard<std::mutex> g(tableLock);
    if (i >= slotCount || !slots[i].stream || (slots[i].generation << slotBits) != (handle & ~((1u << slotBits) - 1)))
        return nullptr;
    AcsStream* s = slots[i].stream;
    const uint32_t m = s->marker.load();
    return (m == ACS_MARKER_OPEN || (closingToo && m == ACS_MARKER_CLOSING)) ? s : nullptr;
}

void freeStreamMemory(AcsStream* s) {
    if (!s) return;
    s->marker.store(0);
    {
        std::lock_guard<std::mutex> g(tableLock);
        const uint32_t i = slotOf(s->handle);
        if (i < slotCount && slots[i].stream == s) {
            slots[i].stream = nullptr;
            // Generations run 1..0xFFFFF and wrap; 0 is never used.
            slots[i].generation = (slots[i].generation % 0xFFFFF) + 1;
        }
    }
    std::free(s->serverID);
    std::free(s->loginID);
    std::free(s->appName);
    delete s;
}

char* strDup(const char* text, size_t max) {
    const size_t n = strnlen(text ? text : "", max);
    auto* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text ? text : "", n);
    copy[n] = '\0';
    return copy;
}

ScStream* acsOpenSession(StreamHandle handle) {
    AcsStream* s = acsFindStream(handle, false);
    return s ? s->session : nullptr;
}

const ql::asn1::Library kThisLibrary = ql::asn1::Library::client;
