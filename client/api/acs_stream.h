// The stream record behind every StreamHandle, and the table of live
// records the handles are keys into.
#pragma once

#include <quillon/qlclient.h>

#include "client/session/sc.h"

#include <atomic>
#include <cstdint>

enum : uint32_t {
    ACS_MARKER_OPEN = 0x12345678,
    ACS_MARKER_CLOSING = 0x87654321,
};

struct AcsStream {
    // Read by application threads and by the socket-window thread's
    // notification; each is one 32-bit (or pointer) store.
    std::atomic<uint32_t> marker;
    ScStream* session;
    std::atomic<EsrRoutine> esr;
    std::atomic<uint32_t> esrParam;
    std::atomic<HWND> window;
    std::atomic<uint32_t> message;
    char* serverID;  // copies for the trace; null when no memory was left
    char* loginID;
    char* appName;
    StreamHandle handle;  // the key of this record in the handle table
};

// A new record, all fields zero and its handle reserved (it passes no
// handle test until its marker is set); null when out of memory or handles.
AcsStream* acsNewStream();

// The record of a handle whose marker is open (or, with `closingToo`, open
// or closing); null otherwise. A freed or reused slot never matches: a
// handle carries the generation of its slot.
AcsStream* acsFindStream(StreamHandle handle, bool closingToo);

// Tears the record down: marker 0, its handle gone, the copies and the
// record freed.
void freeStreamMemory(AcsStream* stream);

// A copy of at most `max` characters of `text`, or null when out of memory.
char* strDup(const char* text, size_t max);

// The session streams' notification routine: calls the stream's EsrRoutine
// and posts its window message, each at most once per message (bits 2 and 1
// of the word; 4 records a failed post, which a later pass retries).
uint16_t notifyStream(AcsStream* stream, const uint8_t* messageStart, uint16_t word);

// Whether an application routine is still executable code.
template <class Fn>
bool isCode(Fn routine) {
    return routine && !IsBadCodePtr(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(routine)));
}
