// Waiting for the answer of a request without blocking the dialog: the
// stream's events are polled, the thread's messages dispatched between
// polls, and the wait ends after a bound. Events that are not the answer
// (reports of the stream's monitors, answers to other requests) are read
// and passed over.
#pragma once

#include <cstdint>

#include <win32/types.h>

#include "tools/common/client_calls.h"

namespace qltest {

// The event buffer of the dialog: 5000 bytes, as the library's decoded
// events need.
constexpr uint16_t kEventBufferSize = 5000;
struct EventBuffer {
    alignas(8) unsigned char bytes[kEventBufferSize];
    const EventHeader &header() const { return *reinterpret_cast<const EventHeader *>(bytes); }
    // The 32-bit value at `offset` (an invoke identifier, a failure code).
    int32_t valueAt(size_t offset) const;
};

// How long a request's answer is waited for.
constexpr DWORD kAnswerBoundMs = 10000;

// Which event is the answer being waited for.
using AnswerTest = bool (*)(const EventBuffer &event);
bool isOpenAnswer(const EventBuffer &event);      // of an open with invoke identifier 0
bool isRequestAnswer(const EventBuffer &event);   // of a request with invoke identifier 0

// Reads events of `stream` until one passes `isAnswer` (0, the event in
// `event`), a read fails (its result), or `boundMs` pass (noMessage).
// `window` belongs to the calling thread: arrivals are announced to it, and
// a timer of id kWaitTimer ticks on it while the wait lasts, so that the
// wait sleeps in the thread's queue. A WM_QUIT ends the wait with noMessage
// and is left queued for the loop that owns it.
constexpr UINT_PTR kWaitTimer = 0x5157;
ResultCode waitForAnswer(const qltools::ClientCalls &calls, StreamHandle stream, HWND window,
                         AnswerTest isAnswer, EventBuffer &event, DWORD boundMs = kAnswerBoundMs);

}  // namespace qltest
