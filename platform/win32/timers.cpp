// Timers: SetTimer, KillTimer and their WM_TIMER messages.
//
// A timer is not a queued message: GetMessage and PeekMessage make a
// WM_TIMER from a due timer when no posted message is waiting, so a timer
// that is not read never piles up more than one WM_TIMER.
#include <algorithm>
#include <atomic>

#include <win32/sync.h>
#include <win32/window.h>

#include "message_queue.h"
#include "window_internal.h"

namespace win32 {
namespace {

constexpr UINT kMinimumPeriod = 10;
constexpr UINT kMaximumPeriod = 0x7FFFFFFF;

// Timers without a window get ids of their own, unique in the process.
UINT_PTR newThreadTimerId()
{
    static std::atomic<UINT_PTR> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Timer *findTimer(MessageQueue &queue, HWND hwnd, UINT_PTR id)
{
    auto it = std::find_if(queue.timers.begin(), queue.timers.end(),
                           [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
    return it == queue.timers.end() ? nullptr : &*it;
}

// The queue a window's timers live in: that of the window's thread, or the
// caller's for timers without a window. nullptr for a dead window.
std::shared_ptr<MessageQueue> timerQueue(HWND hwnd)
{
    if (hwnd == nullptr) {
        return currentQueue();
    }
    std::shared_ptr<Window> window = lookupWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return window->queue;
}

}  // namespace

const Timer *takeDueTimer(MessageQueue &queue, const MessageFilter &filter, Clock::time_point now,
                          bool remove)
{
    for (Timer &timer : queue.timers) {
        if (timer.due <= now && filter.takes(timer.hwnd, WM_TIMER)) {
            if (remove) {
                timer.due = now + timer.period;
            }
            return &timer;
        }
    }
    return nullptr;
}

Clock::time_point nextTimerDue(const MessageQueue &queue, const MessageFilter &filter)
{
    Clock::time_point next = Clock::time_point::max();
    for (const Timer &timer : queue.timers) {
        if (filter.takes(timer.hwnd, WM_TIMER)) {
            next = std::min(next, timer.due);
        }
    }
    return next;
}

void killWindowTimers(const Window &window)
{
    std::lock_guard<std::mutex> guard(window.queue->lock);
    std::erase_if(window.queue->timers, [&](const Timer &t) { return t.hwnd == window.hwnd; });
}

}  // namespace win32

extern "C" {

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC callback)
{
    std::shared_ptr<win32::MessageQueue> queue = win32::timerQueue(hwnd);
    if (!queue) {
        return 0;
    }
    const UINT period = std::clamp(elapse, win32::kMinimumPeriod, win32::kMaximumPeriod);
    const auto interval = std::chrono::milliseconds(period);
    bool kick;
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        win32::Timer *timer = win32::findTimer(*queue, hwnd, id);
        if (timer == nullptr) {
            if (hwnd == nullptr) {
                id = win32::newThreadTimerId();
            }
            queue->timers.push_back(win32::Timer{hwnd, id, interval, callback, {}});
            timer = &queue->timers.back();
        }
        timer->period = interval;
        timer->proc = callback;
        timer->due = win32::Clock::now() + interval;
        kick = win32::noteWork(*queue);
    }
    // The queue's thread may be asleep until an older, later expiry.
    win32::wakeOwner(*queue, kick);
    return hwnd == nullptr || id != 0 ? id : 1;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id)
{
    std::shared_ptr<win32::MessageQueue> queue = win32::timerQueue(hwnd);
    if (!queue) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(queue->lock);
    size_t removed = std::erase_if(queue->timers,
                                   [&](const win32::Timer &t) { return t.hwnd == hwnd && t.id == id; });
    if (removed == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
