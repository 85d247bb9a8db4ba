// The message queue of one thread: posted messages, messages sent from
// other threads, timers and the quit request.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <win32/queue_hook.h>
#include <win32/types.h>

namespace win32 {

// The clock of timers and GetTickCount: the steady clock, moved on by
// whatever QlAdvanceTickCount added, so that a test can let a long timer
// fall due at once.
struct Clock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;
    static time_point now();
};

class MessageQueue;

// A SendMessage from another thread. It lives on the sender's stack while
// the sender waits for `done`.
struct SentMessage {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;  // guarded by replyTo->lock
    std::shared_ptr<MessageQueue> replyTo;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    std::chrono::milliseconds period;
    TIMERPROC proc;
    Clock::time_point due;
};

// Posted messages in arrival order. A ring that grows by doubling, so a
// steady flow of posts allocates nothing once it has grown.
class PostedRing {
public:
    // A queue that nobody reads must not eat the process's memory.
    static constexpr size_t kQuota = 10000;

    size_t size() const { return size_; }
    const MSG &at(size_t i) const { return slots_[(head_ + i) & (slots_.size() - 1)]; }
    bool push(const MSG &msg);
    void erase(size_t i);
    void clear();

private:
    std::vector<MSG> slots_;
    size_t head_ = 0;
    size_t size_ = 0;
};

class MessageQueue {
public:
    explicit MessageQueue(DWORD thread) : threadId(thread) {}
    ~MessageQueue();
    MessageQueue(const MessageQueue &) = delete;
    MessageQueue &operator=(const MessageQueue &) = delete;

    const DWORD threadId;
    std::mutex lock;
    // Waited on by the owning thread only: for posts, sends, replies to its
    // own sends and changes of its timers.
    std::condition_variable wake;

    // Guarded by `lock`.
    PostedRing posted;
    std::vector<SentMessage *> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool retired = false;  // the thread has ended; nothing is accepted

    // The descriptor watcher run inside the owner's waits (queue_hook.h),
    // set once; its waits end when `hookWakeFd` is written, which happens
    // only while the owner sleeps in the hook. Guarded by `lock`.
    QlQueueHook *hook = nullptr;
    int hookWakeFd = -1;  // lives as long as the queue
    bool inHookWait = false;
    bool hookKicked = false;
    unsigned takenSinceLook = 0;  // messages taken since the hook last looked
};

// Called with queue.lock held after work was added for the owner: true
// when wakeOwner must also end a wait in the hook.
bool noteWork(MessageQueue &queue);
// Called without the lock after noteWork: wakes the owner if it sleeps.
void wakeOwner(MessageQueue &queue, bool kick);
// The owner's wait for work until `due` (max: no limit), through the hook
// when there is one. Called and returns with the lock held; the lock is let
// go meanwhile, so the caller looks at the queue again.
void waitForWork(MessageQueue &queue, std::unique_lock<std::mutex> &lock, Clock::time_point due);
// The owner lets the hook look once without waiting (PeekMessage, and now
// and then while messages keep coming). Same locking as waitForWork.
void lookWithHook(MessageQueue &queue, std::unique_lock<std::mutex> &lock);

// Which messages a GetMessage or PeekMessage takes.
struct MessageFilter {
    HWND hwnd;  // nullptr: all; (HWND)-1: those posted to no window
    UINT first;
    UINT last;  // first = last = 0: every message

    bool takes(HWND target, UINT message) const
    {
        // A quit request ends the loop whatever window it reads for.
        bool windowOk = hwnd == nullptr || target == hwnd ||
                        (hwnd == reinterpret_cast<HWND>(intptr_t{-1}) && target == nullptr) ||
                        message == WM_QUIT;
        bool rangeOk = (first == 0 && last == 0) || (message >= first && message <= last);
        return windowOk && rangeOk;
    }
};

// The first due timer the filter takes, or nullptr; with `remove` its next
// expiry is set. Called with queue.lock held.
const Timer *takeDueTimer(MessageQueue &queue, const MessageFilter &filter, Clock::time_point now,
                          bool remove);
// The earliest expiry of the timers the filter takes; Clock::time_point::max()
// when there are none. Called with queue.lock held.
Clock::time_point nextTimerDue(const MessageQueue &queue, const MessageFilter &filter);

// The calling thread's queue, created on first use.
std::shared_ptr<MessageQueue> currentQueue();

// Appends a message and wakes the owner; false when the queue is full
// (ERROR_NOT_ENOUGH_QUOTA) or its thread has ended.
bool postToQueue(MessageQueue &queue, const MSG &msg);

// Runs a message sent from another thread on this (the queue's) thread and
// hands the result back to the waiting sender. Called without any lock.
void deliverSent(SentMessage &sent);

}  // namespace win32
