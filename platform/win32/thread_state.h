// What the stand-in keeps for each thread of the process, whether or not
// CreateThread started it, and the clean-up when the thread ends.
#pragma once

#include <memory>
#include <vector>

#include <win32/types.h>

namespace win32 {

class MutexObject;
class MessageQueue;

struct ThreadState {
    DWORD id = 0;
    // Mutexes this thread owns; at its end they are abandoned, so that their
    // waiters go on instead of hanging.
    std::vector<std::shared_ptr<MutexObject>> ownedMutexes;
    // Created on first use by a window or message call.
    std::shared_ptr<MessageQueue> queue;
    bool ended = false;
};

ThreadState &currentThread();
DWORD currentThreadId();

// Runs once per thread, before its handle is signalled (or, for threads
// the stand-in did not start, when the thread exits). Created on first use.
void endThread(ThreadState &state);

// Defined with the mutexes and with the message queues respectively.
void abandonMutexes(std::vector<std::shared_ptr<MutexObject>> &owned);
void retireQueue(std::shared_ptr<MessageQueue> &queue);

}  // namespace win32
