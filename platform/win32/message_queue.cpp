// Thread message queues: the posted-message ring, creation and retirement.
#include "message_queue.h"

#include <win32/sync.h>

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

bool postToQueue(MessageQueue &queue, const MSG &msg)
{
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
    }
    // Woken after the lock is let go, so the reader does not wake only to
    // block on it. The caller's reference keeps the queue alive.
    queue.wake.notify_one();
    return true;
}

namespace {

void answer(SentMessage &sent, LRESULT result)
{
    // Once `done` is seen the sender returns and `sent` is gone; the reply
    // queue is kept alive by this copy until the lock is let go.
    std::shared_ptr<MessageQueue> reply = sent.replyTo;
    std::lock_guard<std::mutex> guard(reply->lock);
    sent.result = result;
    sent.done = true;
    reply->wake.notify_one();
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
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->retired = true;
        queue->posted.clear();
        queue->timers.clear();
        waiting.swap(queue->sent);
    }
    for (SentMessage *sent : waiting) {
        answer(*sent, 0);
    }
    queue.reset();
}

}  // namespace win32
