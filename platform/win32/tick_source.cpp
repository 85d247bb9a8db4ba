// The clock that timers and GetTickCount read, and the one way to move it:
// a test lets a minute-long timer fall due without waiting a minute.
#include <atomic>

#include <win32/window_state.h>

#include "message_queue.h"

namespace win32 {
namespace {

// Milliseconds added to the steady clock; only ever grows, so the clock
// stays steady.
std::atomic<int64_t> advancedMs{0};

}  // namespace

Clock::time_point Clock::now()
{
    const auto real = std::chrono::steady_clock::now().time_since_epoch();
    return time_point(real + std::chrono::milliseconds(advancedMs.load(std::memory_order_relaxed)));
}

}  // namespace win32

extern "C" {

void WINAPI QlAdvanceTickCount(DWORD milliseconds)
{
    win32::advancedMs.fetch_add(milliseconds, std::memory_order_relaxed);
    // A thread asleep until a timer's expiry wakes by the real clock; the
    // caller's own queue is looked at afresh on its next wait.
}

}  // extern "C"
