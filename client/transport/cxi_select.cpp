// Waiting for a message, reading it, and giving it back. A successful select
// makes the calling thread the one reader of the stream's head message until
// it releases or rewinds it; only that thread may do either.
#include "client/transport/cxi_sync.h"

#include <algorithm>
#include <cstring>

namespace {

// MAXIMUM_WAIT_OBJECTS is 64, so at most 63 streams fit beside the semaphore in a single wait.
constexpr DWORD maxAppStreams = MAXIMUM_WAIT_OBJECTS - 1;  // plus the any-stream semaphore

bool isReader(const TransportStream* s) { return cxiReader(s) == GetCurrentThreadId(); }

// The reader is cleared while the mutex is still held. Released first, the mutex could go to
// another thread whose fresh reader id would then be overwritten with 0.
void endReading(TransportStream* s) {
    cxiSetReader(s, 0);
    ReleaseMutex(s->readerMutex);
}

// The application streams of the process and the handles a wait on all of
// them takes: the any-stream semaphore, then each stream's reader mutex.
struct AllStreams {
    TransportProcess* process = nullptr;
    DWORD count = 0;
    TransportStream* streams[maxAppStreams];
    HANDLE handles[maxAppStreams + 1];
};

// Expects `count` to be 0 on entry. The global lock keeps the stream list steady while the handles
// are collected, and is left before any waiting starts.
ResultCode gatherAppStreams(AllStreams& all) {
    EnterCriticalSection(&cxiGlobals.globalLock);
    all.process = cxiFindProcess();
    if (!all.process) {
        LeaveCriticalSection(&cxiGlobals.globalLock);
        return badHandle;
    }
    all.handles[0] = all.process->anySemaphore;
    for (TransportStream* s = all.process->streams; s; s = s->next) {
        if (!s->appStream) continue;
        if (all.count == maxAppStreams) {  // more than one wait can take
            LeaveCriticalSection(&cxiGlobals.globalLock);
            return noMessage;
        }
        all.streams[all.count] = s;
        // Handles run one place ahead of streams because index 0 is the semaphore: the mutex of
        // streams[0] is handles[1].
        all.handles[++all.count] = s->readerMutex;
    }
    LeaveCriticalSection(&cxiGlobals.globalLock);
    return 0;
}

// An abandoned mutex, whose owner thread ended without releasing it, still passes to the waiter,
// so it counts as success. With n = 3, results 0 to 2 and WAIT_ABANDONED_0 to WAIT_ABANDONED_0 + 2
// pass; a timeout or a failed wait does not.
bool obtained(DWORD r, DWORD n) { return r < WAIT_OBJECT_0 + n || (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + n); }

ResultCode selectAny(ScStream** owner, DWORD timeout) {
    AllStreams all;
    if (const ResultCode rc = gatherAppStreams(all)) return rc;
    // Waiting for all handles at once takes none of them until every one is free, so a timeout
    // leaves no mutex held and no count used up.
    if (!obtained(WaitForMultipleObjects(all.count + 1, all.handles, TRUE, timeout), all.count + 1))
        return noMessage;

    TransportProcess* p = all.process;
    EnterCriticalSection(&p->queueLock);
    TransportStream* chosen = p->anyOldest ? p->anyOldest->stream : nullptr;
    LeaveCriticalSection(&p->queueLock);
    // The queue may be empty, or its oldest message may belong to a stream that was not gathered
    // and whose mutex is not held. Either way nothing is found, and the selection is undone below.
    const bool held = std::find(all.streams, all.streams + all.count, chosen) != all.streams + all.count;
    const bool counted = held && WaitForSingleObject(chosen->messageSemaphore, 0) == WAIT_OBJECT_0;
    // The chosen stream's mutex stays held; it is what shuts out other readers until endReading.
    for (DWORD i = 0; i < all.count; ++i)
        if (!counted || all.streams[i] != chosen) ReleaseMutex(all.streams[i]->readerMutex);
    if (!counted) {
        // No message was taken, so the count used by the wait goes back.
        ReleaseSemaphore(p->anySemaphore, 1, nullptr);
        return streamError;
    }
    cxiSetReader(chosen, GetCurrentThreadId());
    if (owner) *owner = chosen->owner;
    return 0;
}

}  // namespace

ResultCode cxiSelect(TransportStream* s, ScStream** owner, DWORD timeout) {
    if (!s) return selectAny(owner, timeout);
    if (!cxiOwnerOk(s)) return badHandle;
    if (owner) *owner = s->owner;
    HANDLE handles[3] = {s->readerMutex, s->messageSemaphore, s->process->anySemaphore};
    // A completed message of an application stream raises both semaphores, so selecting it here
    // must lower both; otherwise a wait on all streams would count a message already taken.
    const DWORD n = s->appStream ? 3 : 2;
    if (!obtained(WaitForMultipleObjects(n, handles, TRUE, timeout), n)) return noMessage;
    cxiSetReader(s, GetCurrentThreadId());
    return 0;
}

namespace {

// The head message's first block (none for the loss slot); false when the
// ring is empty. The thread that selected the message has taken a count of
// the message semaphore, so the head is complete, and no other thread
// touches it until this one releases it: the reader looks without the
// receive lock, which the socket-window thread holds while it reads the
// socket. Anyone else looks under the lock.
bool headMessage(TransportStream* s, const DataBlock** first) {
    if (isReader(s)) {
        *first = s->receive.slots[s->receive.head].first;
        return true;
    }
    EnterCriticalSection(&s->receiveLock);
    const bool queued = s->receive.count != 0;
    *first = queued ? s->receive.slots[s->receive.head].first : nullptr;
    LeaveCriticalSection(&s->receiveLock);
    return queued;
}

}  // namespace

ResultCode cxiReceive(TransportStream* s, void* buffer, uint16_t* length, uint16_t* remaining) {
    if (!cxiOwnerOk(s)) return badHandle;
    const DataBlock* block = nullptr;
    if (!headMessage(s, &block)) {
        if (remaining) *remaining = 0;
        *length = 0;
        return noMessage;
    }

    // Skip what was read before, then copy (or pass over) up to `*length`.
    uint32_t skip = s->receive.readOffset, room = *length, taken = 0, after = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    for (; block; block = block->next) {
        uint32_t at = std::min<uint32_t>(skip, block->fill);
        skip -= at;
        const uint32_t n = std::min<uint32_t>(room - taken, block->fill - at);
        if (out && n) std::memcpy(out + taken, block->data + at, n);
        taken += n;
        after += block->fill - at - n;
    }
    s->receive.readOffset = static_cast<uint16_t>(s->receive.readOffset + taken);
    *length = static_cast<uint16_t>(taken);
    if (remaining) *remaining = static_cast<uint16_t>(after);
    return (taken == 0 && cxiIsBroken(s)) ? streamFailed : 0;
}

ResultCode cxiRewindMsg(TransportStream* s, uint16_t* count) {
    EnterCriticalSection(&s->receiveLock);
    s->receive.readOffset = 0;
    if (count) *count = s->receive.count;
    LeaveCriticalSection(&s->receiveLock);
    endReading(s);
    // Gives back the counts the select took, since the message is still at the head and can be
    // selected again.
    ReleaseSemaphore(s->messageSemaphore, 1, nullptr);
    if (s->appStream) ReleaseSemaphore(s->process->anySemaphore, 1, nullptr);
    return 0;
}

namespace {

// A selected message stays queued until its release, so the oldest entry may be one being read.
// Takes the global lock before the queue lock, as cxiFreeStream does.
TransportStream* streamOfOldest() {
    EnterCriticalSection(&cxiGlobals.globalLock);
    TransportStream* s = nullptr;
    if (TransportProcess* p = cxiFindProcess()) {
        EnterCriticalSection(&p->queueLock);
        s = p->anyOldest ? p->anyOldest->stream : nullptr;
        LeaveCriticalSection(&p->queueLock);
    }
    LeaveCriticalSection(&cxiGlobals.globalLock);
    return s;
}

void takeOffAnyQueue(TransportStream* s, MessageSlot& slot) {
    if (!slot.onAnyQueue) return;
    TransportProcess* p = s->process;
    EnterCriticalSection(&p->queueLock);
    (slot.older ? slot.older->newer : p->anyOldest) = slot.newer;
    (slot.newer ? slot.newer->older : p->anyNewest) = slot.older;
    slot.newer = slot.older = nullptr;
    slot.onAnyQueue = false;
    LeaveCriticalSection(&p->queueLock);
}

}  // namespace

ResultCode cxiReleaseMsg(TransportStream* s, uint16_t* pending) {
    if (pending) *pending = 0;
    if (!s) {
        EnterCriticalSection(&cxiGlobals.globalLock);
        const bool known = cxiFindProcess() != nullptr;
        LeaveCriticalSection(&cxiGlobals.globalLock);
        if (!known) return badHandle;
        if (!(s = streamOfOldest())) return noMessage;
    }
    if (!cxiOwnerOk(s)) return badHandle;
    // Only the thread that selected the message may give it back.
    if (!isReader(s)) return noMessage;

    ReceiveRing& ring = s->receive;
    EnterCriticalSection(&s->receiveLock);
    if (ring.count == 0) {
        LeaveCriticalSection(&s->receiveLock);
        endReading(s);
        return noMessage;
    }
    MessageSlot& slot = ring.slots[ring.head];
    const bool wasFull = ring.count == ring.slotCount;
    const bool freeWasEmpty = ring.freeList == nullptr;
    for (DataBlock* b = slot.first; b;) {
        DataBlock* next = b->next;
        b->next = ring.freeList;
        ring.freeList = b;
        b = next;
    }
    slot.first = nullptr;
    ring.head = static_cast<uint16_t>((ring.head + 1) % ring.slotCount);
    --ring.count;
    ring.readOffset = 0;
    if (pending) *pending = ring.count;
    takeOffAnyQueue(s, slot);
    // Reading stopped for want of room starts again; so does a loss that
    // waited for a free slot. The notice is posted once the lock is let go:
    // the socket-window thread takes the lock as soon as it sees the notice.
    const bool restart = (ring.stalled && (freeWasEmpty || wasFull)) || (s->lossPending && !s->lossQueued);
    if (restart) ring.stalled = FALSE;
    const SOCKET socket = s->socket;
    LeaveCriticalSection(&s->receiveLock);
    if (restart) cxiRestartReading(s->window, socket);
    endReading(s);
    return 0;
}

// The count is checked first because an unused slot has no block either. An empty message still
// holds one block with fill 0, so it is not taken for a loss.
bool cxiIsLossMsg(TransportStream* s) {
    EnterCriticalSection(&s->receiveLock);
    const bool loss = s->receive.count > 0 && !s->receive.slots[s->receive.head].first;
    LeaveCriticalSection(&s->receiveLock);
    return loss;
}
