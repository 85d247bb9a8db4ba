// Posting, sending, getting and dispatching messages.
#include <win32/sync.h>
#include <win32/window.h>

#include "message_queue.h"
#include "thread_state.h"
#include "window_internal.h"

namespace win32 {
namespace {

MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    return msg;
}

// Runs every message sent from other threads; the lock is let go around
// each call, since the window procedure may post or send in turn.
void runSentMessages(MessageQueue &queue, std::unique_lock<std::mutex> &lock)
{
    while (!queue.sent.empty()) {
        SentMessage *sent = queue.sent.front();
        queue.sent.erase(queue.sent.begin());
        lock.unlock();
        deliverSent(*sent);
        lock.lock();
    }
}

// One look at the queue in the order callers rely on: sent messages (run,
// never returned), posted messages oldest first, the quit request, timers.
bool fetch(MessageQueue &queue, std::unique_lock<std::mutex> &lock, const MessageFilter &filter,
           bool remove, MSG *out)
{
    runSentMessages(queue, lock);
    for (size_t i = 0; i < queue.posted.size(); ++i) {
        const MSG &msg = queue.posted.at(i);
        if (filter.takes(msg.hwnd, msg.message)) {
            *out = msg;
            if (remove) {
                queue.posted.erase(i);
            }
            return true;
        }
    }
    if (queue.quit && filter.takes(nullptr, WM_QUIT)) {
        *out = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove) {
            queue.quit = false;
        }
        return true;
    }
    if (const Timer *timer = takeDueTimer(queue, filter, Clock::now(), remove)) {
        *out = makeMessage(timer->hwnd, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc));
        return true;
    }
    return false;
}

bool validFilterWindow(HWND hwnd)
{
    if (hwnd == nullptr || hwnd == reinterpret_cast<HWND>(intptr_t{-1}) || IsWindow(hwnd)) {
        return true;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

constexpr unsigned kTakenBetweenLooks = 64;

// GetMessage (wait) and PeekMessage (no wait): true when *out was filled.
bool retrieve(MSG *out, const MessageFilter &filter, bool remove, bool wait)
{
    std::shared_ptr<MessageQueue> queue = currentQueue();
    std::unique_lock<std::mutex> lock(queue->lock);
    // A queue that never runs dry still lets its hook look now and then.
    if (queue->hook != nullptr && ++queue->takenSinceLook >= kTakenBetweenLooks) {
        lookWithHook(*queue, lock);
    }
    bool looked = false;
    while (!fetch(*queue, lock, filter, remove, out)) {
        if (!wait) {
            // What the hook would post now counts as queued.
            if (queue->hook == nullptr || looked) {
                return false;
            }
            lookWithHook(*queue, lock);
            looked = true;
            continue;
        }
        waitForWork(*queue, lock, nextTimerDue(*queue, filter));
    }
    return true;
}

// A send to another thread's window: queued there, and run by that thread
// while this one waits, still running what is sent to it meanwhile (so two
// threads sending to each other do not deadlock).
LRESULT sendAcross(const Window &window, const MSG &msg)
{
    std::shared_ptr<MessageQueue> self = currentQueue();
    SentMessage sent;
    sent.msg = msg;
    sent.replyTo = self;
    bool kick;
    {
        std::lock_guard<std::mutex> guard(window.queue->lock);
        if (window.queue->retired) {
            return 0;
        }
        window.queue->sent.push_back(&sent);
        kick = noteWork(*window.queue);
    }
    wakeOwner(*window.queue, kick);
    std::unique_lock<std::mutex> lock(self->lock);
    while (!sent.done) {
        if (!self->sent.empty()) {
            runSentMessages(*self, lock);
            continue;
        }
        waitForWork(*self, lock, Clock::time_point::max());
    }
    return sent.result;
}

}  // namespace
}  // namespace win32

extern "C" {

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = win32::makeMessage(hwnd, message, wParam, lParam);
    if (hwnd == nullptr) {
        return win32::postToQueue(*win32::currentQueue(), msg) ? TRUE : FALSE;
    }
    std::shared_ptr<win32::Window> window = win32::lookupWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return win32::postToQueue(*window->queue, msg) ? TRUE : FALSE;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<win32::Window> window = win32::lookupWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (window->threadId == win32::currentThreadId()) {
        return window->proc(hwnd, message, wParam, lParam);
    }
    return win32::sendAcross(*window, win32::makeMessage(hwnd, message, wParam, lParam));
}

void WINAPI PostQuitMessage(int exitCode)
{
    std::shared_ptr<win32::MessageQueue> queue = win32::currentQueue();
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->quit = true;
    queue->quitCode = exitCode;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!win32::validFilterWindow(hwnd)) {
        return -1;
    }
    win32::retrieve(msg, win32::MessageFilter{hwnd, filterMin, filterMax}, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove)
{
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!win32::validFilterWindow(hwnd)) {
        return FALSE;
    }
    win32::MessageFilter filter{hwnd, filterMin, filterMax};
    return win32::retrieve(msg, filter, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

// There is no keyboard, so no key message ever needs a character message.
BOOL WINAPI TranslateMessage(const MSG *)
{
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg)
{
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    std::shared_ptr<win32::Window> window = win32::lookupWindow(msg->hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (window->threadId != win32::currentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    return window->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

}  // extern "C"
