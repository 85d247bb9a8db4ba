// Whether the calling thread's queue has work, for modal loops that hand
// control to the user's input only when the program is idle.
#include <win32/sync.h>
#include <win32/window.h>
#include <win32/window_state.h>

#include "message_queue.h"

namespace win32 {
namespace {

const MessageFilter kEverything{nullptr, 0, 0};

// Whether messages wait; called with the queue's lock held.
bool messageQueued(const MessageQueue &queue)
{
    return queue.posted.size() != 0 || !queue.sent.empty() || queue.quit;
}

// Milliseconds until the queue has work; called with the queue's lock held.
DWORD idleTime(const MessageQueue &queue)
{
    if (messageQueued(queue)) {
        return 0;
    }
    Clock::time_point due = nextTimerDue(queue, kEverything);
    if (due == Clock::time_point::max()) {
        return INFINITE;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
    if (left <= 0) {
        return 0;
    }
    return left >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(left);
}

}  // namespace
}  // namespace win32

extern "C" {

DWORD WINAPI QlIdleTime(void)
{
    std::shared_ptr<win32::MessageQueue> queue = win32::currentQueue();
    std::lock_guard<std::mutex> guard(queue->lock);
    return win32::idleTime(*queue);
}

BOOL WINAPI QlMessageQueued(void)
{
    std::shared_ptr<win32::MessageQueue> queue = win32::currentQueue();
    std::lock_guard<std::mutex> guard(queue->lock);
    return win32::messageQueued(*queue) ? TRUE : FALSE;
}

BOOL WINAPI QlWaitMessage(DWORD milliseconds)
{
    std::shared_ptr<win32::MessageQueue> queue = win32::currentQueue();
    std::unique_lock<std::mutex> lock(queue->lock);
    auto end = win32::Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        DWORD idle = win32::idleTime(*queue);
        if (idle == 0) {
            return TRUE;
        }
        auto now = win32::Clock::now();
        if (milliseconds != INFINITE && now >= end) {
            return FALSE;
        }
        auto until = milliseconds == INFINITE ? win32::Clock::time_point::max() : end;
        if (idle != INFINITE) {
            until = std::min(until, now + std::chrono::milliseconds(idle));
        }
        win32::waitForWork(*queue, lock, until);
    }
}

}  // extern "C"
