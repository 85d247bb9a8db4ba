// What the stand-in keeps for each thread of the process, whether or not
// CreateThread started it, and the clean-up when the thread ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <win32/types.h>

namespace win32 {

struct KernelObject;
class MutexObject;
class MessageQueue;

// A handle this thread looked up, remembered with the count of handle
// closes at the time, so that the next look-up of it skips the table (and
// its lock, which every waiting and signalling thread shares) until some
// handle is closed.
struct HandleMemo {
    uintptr_t value = 0;
    uint64_t closes = 0;
    std::weak_ptr<KernelObject> object;
};

struct ThreadState {
    DWORD id = 0;
    // Mutexes this thread owns; at its end they are abandoned, so that their
    // waiters go on instead of hanging.
    std::vector<std::shared_ptr<MutexObject>> ownedMutexes;
    // Created on first use by a window or message call.
    std::shared_ptr<MessageQueue> queue;
    bool ended = false;
    // A few recent look-ups: the handles of one wait set fall into
    // different places, since values step by four.
    std::array<HandleMemo, 8> handleMemos;
};

ThreadState &currentThread();
// The calling thread's state if it has one yet (and still has it), else nullptr.
ThreadState *currentThreadIfAny();
DWORD currentThreadId();

// Runs once per thread, before its handle is signalled (or, for threads
// the stand-in did not start, when the thread exits). Created on first use.
void endThread(ThreadState &state);

// Defined with the mutexes and with the message queues respectively.
void abandonMutexes(std::vector<std::shared_ptr<MutexObject>> &owned);
void retireQueue(std::shared_ptr<MessageQueue> &queue);

}  // namespace win32
