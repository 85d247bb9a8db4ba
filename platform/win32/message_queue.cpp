// Thread message queues: the posted-message ring, creation and retirement.
#include "message_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include <win32/sync.h>
#include <win32/window.h>

#include "dispatcher.h"
#include "thread_state.h"
#include "window_internal.h"

namespace win32 {

bool PostedRing::push(const MSG &msg)
{
    if (size_ == kQuota) {
        return false;
    }
    if (size_ == slots_.size()) {
        std::vector<MSG> grown(slots_.empty() ? 64 : slots_.size() * 2);
        for (size_t i = 0; i < size_; ++i) {
            grown[i] = at(i);
        }
        slots_.swap(grown);
        head_ = 0;
    }
    slots_[(head_ + size_) & (slots_.size() - 1)] = msg;
    ++size_;
    return true;
}

void PostedRing::erase(size_t i)
{
    // The oldest goes by moving the head; any other closes the gap behind it.
    const size_t mask = slots_.size() - 1;
    if (i == 0) {
        head_ = (head_ + 1) & mask;
    } else {
        for (size_t j = i; j + 1 < size_; ++j) {
            slots_[(head_ + j) & mask] = slots_[(head_ + j + 1) & mask];
        }
    }
    --size_;
}

void PostedRing::clear()
{
    head_ = 0;
    size_ = 0;
}

std::shared_ptr<MessageQueue> currentQueue()
{
    ThreadState &thread = currentThread();
    if (!thread.queue) {
        thread.queue = std::make_shared<MessageQueue>(thread.id);
    }
    return thread.queue;
}

MessageQueue::~MessageQueue()
{
    if (hookWakeFd >= 0) {
        close(hookWakeFd);
    }
}

bool noteWork(MessageQueue &queue)
{
    if (queue.inHookWait && !queue.hookKicked) {
        queue.hookKicked = true;
        return true;
    }
    return false;
}

void wakeOwner(MessageQueue &queue, bool kick)
{
    queue.wake.notify_one();
    if (kick) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(queue.hookWakeFd, &one, sizeof one);
    }
}

namespace {

// One turn of the hook: a wait of `milliseconds`, then what it found.
void runHook(MessageQueue &queue, std::unique_lock<std::mutex> &lock, DWORD milliseconds)
{
    QlQueueHook *hook = queue.hook;
    const int wakeFd = queue.hookWakeFd;
    queue.takenSinceLook = 0;
    queue.inHookWait = milliseconds != 0;
    lock.unlock();
    const bool woken = hook->wait(hook, wakeFd, milliseconds) != 0;
    lock.lock();
    queue.inHookWait = false;
    queue.hookKicked = false;
    lock.unlock();
    if (woken) {
        uint64_t count;
        [[maybe_unused]] ssize_t got = read(wakeFd, &count, sizeof count);
    }
    hook->dispatch(hook);
    lock.lock();
}

}  // namespace

void waitForWork(MessageQueue &queue, std::unique_lock<std::mutex> &lock, Clock::time_point due)
{
    wakePending();
    if (queue.hook == nullptr) {
        if (due == Clock::time_point::max()) {
            queue.wake.wait(lock);
        } else {
            queue.wake.wait_until(lock, due);
        }
        return;
    }
    DWORD milliseconds = INFINITE;
    if (due != Clock::time_point::max()) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
        milliseconds = left <= 0 ? 0 : left >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left);
    }
    runHook(queue, lock, milliseconds);
}

void lookWithHook(MessageQueue &queue, std::unique_lock<std::mutex> &lock)
{
    if (queue.hook != nullptr) {
        runHook(queue, lock, 0);
    }
}

bool postToQueue(MessageQueue &queue, const MSG &msg)
{
    bool kick;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.retired) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return false;
        }
        if (!queue.posted.push(msg)) {
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return false;
        }
        kick = noteWork(queue);
    }
    // Woken after the lock is let go, so the reader does not wake only to
    // block on it. The caller's reference keeps the queue alive.
    wakeOwner(queue, kick);
    return true;
}

namespace {

void answer(SentMessage &sent, LRESULT result)
{
    // Once `done` is seen the sender returns and `sent` is gone; the reply
    // queue is kept alive by this copy until the lock is let go.
    std::shared_ptr<MessageQueue> reply = sent.replyTo;
    bool kick;
    {
        std::lock_guard<std::mutex> guard(reply->lock);
        sent.result = result;
        sent.done = true;
        kick = noteWork(*reply);
    }
    wakeOwner(*reply, kick);
}

}  // namespace

void deliverSent(SentMessage &sent)
{
    answer(sent, callWindow(sent.msg.hwnd, sent.msg.message, sent.msg.wParam, sent.msg.lParam));
}

// At the thread's end: its windows go, senders waiting on it are answered
// with 0 and later posts fail.
void retireQueue(std::shared_ptr<MessageQueue> &queue)
{
    if (!queue) {
        return;
    }
    destroyWindowsOfThread(queue->threadId);
    std::vector<SentMessage *> waiting;
    QlQueueHook *hook;
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->retired = true;
        queue->posted.clear();
        queue->timers.clear();
        waiting.swap(queue->sent);
        hook = queue->hook;
        queue->hook = nullptr;
    }
    for (SentMessage *sent : waiting) {
        answer(*sent, 0);
    }
    if (hook != nullptr) {
        hook->detach(hook);
    }
    queue.reset();
}

}  // namespace win32

extern "C" BOOL WINAPI QlAttachQueueHook(HWND window, QlQueueHook *hook)
{
    std::shared_ptr<win32::Window> target = win32::lookupWindow(window);
    if (!target || hook == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    win32::MessageQueue &queue = *target->queue;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.retired || (queue.hook != nullptr && queue.hook != hook)) {
            return FALSE;
        }
        if (queue.hookWakeFd < 0) {
            queue.hookWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            if (queue.hookWakeFd < 0) {
                return FALSE;
            }
        }
        queue.hook = hook;
    }
    // An owner asleep on the condition variable goes round once and then
    // waits in the hook.
    win32::wakeOwner(queue, false);
    return TRUE;
}
