// The process's trace state: the mailslot, the text buffer, the lock, and
// writing one record.
#include "client/trace/trace_internal.h"

#include "client/api/dllmain.h"

#include <cstdlib>
#include <cstring>

namespace qltrace {

constinit State state;

namespace {

void put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool haveTextBuffer() {
    if (state.text) return true;
    state.textMemory = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, QL_TRACE_TEXT_SIZE);
    if (!state.textMemory) return false;
    state.text = static_cast<char*>(GlobalLock(state.textMemory));
    if (state.text) return true;
    GlobalFree(state.textMemory);
    state.textMemory = nullptr;
    return false;
}

void closeMailslot() {
    if (state.mailslot) CloseHandle(state.mailslot);
    state.mailslot = nullptr;
    state.open.store(false, std::memory_order_relaxed);
}

// Before a record when the open flag is clear. Without a receiver the
// mailslot does not exist; the next record tries again.
bool openMailslot() {
    if (!haveTextBuffer()) return false;
    closeMailslot();
    const HANDLE mailslot = CreateFileA(QL_TRACE_MAILSLOT, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (mailslot == INVALID_HANDLE_VALUE) return false;
    state.mailslot = mailslot;
    state.open.store(true, std::memory_order_relaxed);
    return true;
}

}  // namespace

bool registered() {
    SharedSection* s = state.section.load(std::memory_order_acquire);
    return s && SharedSectionLoad(s, sharedTraceRegistrant) != 0;
}

bool enabled() {
    SharedSection* s = state.section.load(std::memory_order_acquire);
    if (s && SharedSectionLoad(s, sharedTraceEnable) != 0) return true;
    // Reopened once tracing is enabled again.
    if (state.open.load(std::memory_order_relaxed)) state.open.store(false, std::memory_order_relaxed);
    return false;
}

Locked::Locked() { EnterCriticalSection(&state.lock); }
Locked::~Locked() { LeaveCriticalSection(&state.lock); }

bool Locked::ready() {
    if (!state.section.load(std::memory_order_acquire)) return false;  // detached meanwhile
    return state.open.load(std::memory_order_relaxed) || openMailslot();
}

void write(uint32_t code, uint32_t stream, uint32_t info, const void* data, uint32_t length) {
    SharedSection* s = state.section.load(std::memory_order_acquire);
    auto* record = static_cast<uint8_t*>(std::malloc(QL_TRACE_HEAD_SIZE + size_t{length}));
    if (!s || !record) {
        std::free(record);
        return;
    }
    put32(record, SharedSectionLoad(s, sharedTraceIdentifier));
    put32(record + 4, code);
    put32(record + 8, stream);
    put32(record + 12, info);
    put32(record + 16, length);
    if (length) std::memcpy(record + QL_TRACE_HEAD_SIZE, data, length);
    DWORD written = 0;
    const DWORD total = QL_TRACE_HEAD_SIZE + length;
    if (!WriteFile(state.mailslot, record, total, &written, nullptr) || written != total)
        state.open.store(false, std::memory_order_relaxed);  // reopened by the next record
    std::free(record);
}

}  // namespace qltrace

using namespace qltrace;

void traceAttach(SharedSection* section) {
    InitializeCriticalSection(&state.lock);
    state.section.store(section, std::memory_order_release);
}

// Every process gives its own state back when the library leaves it; only
// the registrant's process also ends the registration. The identifier and
// the flag go first, so that a receiver registering right after keeps its
// own.
void traceCleanup() {
    SharedSection* s = state.section.exchange(nullptr, std::memory_order_acq_rel);
    if (!s) return;
    const uint32_t me = GetCurrentProcessId();
    if (SharedSectionLoad(s, sharedTraceRegistrant) == me) {
        SharedSectionStore(s, sharedTraceEnable, 0);
        SharedSectionStore(s, sharedTraceIdentifier, 0);
        SharedSectionCompareExchange(s, sharedTraceRegistrant, me, 0);
    }
    {
        Locked held;
        closeMailslot();
        if (state.textMemory) {
            GlobalUnlock(state.textMemory);
            GlobalFree(state.textMemory);
        }
        state.textMemory = nullptr;
        state.text = nullptr;
    }
    DeleteCriticalSection(&state.lock);
}
