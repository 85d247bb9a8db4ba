// What the trace's files share: the process's trace state and the steps of
// writing one record.
#pragma once

#include "client/trace/trace.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace qltrace {

// Per process, initialised before any constructor runs: the library's
// attach may come before the dynamic initialisation of this file's unit.
// The mailslot handle, the text buffer and the write position
// are used only under the lock.
struct State {
    std::atomic<SharedSection*> section{nullptr};
    CRITICAL_SECTION lock{};
    HANDLE mailslot = nullptr;      // none while not open
    std::atomic<bool> open{false};  // cleared by writers that find tracing off
    HGLOBAL textMemory = nullptr;
    char* text = nullptr;           // QL_TRACE_TEXT_SIZE bytes, locked for good
    size_t position = 0;            // the write position of tracePrintf
    bool cut = false;               // the current text no longer fit
};
extern State state;

// The guards: one shared-word test each.
bool registered();
bool enabled();  // false also clears the open flag

// Holds the trace lock; ready() when the trace is still attached and the
// mailslot is open (opened now if need be).
class Locked {
public:
    Locked();
    ~Locked();
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    bool ready();
};

// Writes one record (under the lock): the head, then `length` bytes of data.
void write(uint32_t code, uint32_t stream, uint32_t info, const void* data, uint32_t length);

// Builds the PDU text block at the start of the text buffer (under the
// lock, with the buffer allocated); returns its length.
uint32_t buildText(const MessageHeader& header, const void* value, const ql::asn1::Module& module,
                   const PrivateData* privateData, const char* text);

// A pointer of this process as the records' info field; it means nothing to
// the receiver, so on 64-bit builds only its low half is written.
inline uint32_t infoOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace qltrace
