// The receive handler of the socket-window thread: reads arriving messages
// into the receive ring, completes them, queues them for waits on all
// streams and announces them; and the lost connection, which ends the ring
// with a loss slot behind every message that arrived before it.
#include "client/transport/cxi_sync.h"

#include "client/trace/trace.h"

#include <algorithm>

namespace {

enum class Read { more, done };

DataBlock* lastBlock(DataBlock* b) {
    while (b && b->next) b = b->next;
    return b;
}

uint32_t chainLength(const DataBlock* b) {
    uint32_t n = 0;
    for (; b; b = b->next) ++n;
    return n;
}

void giveBack(ReceiveRing& ring, DataBlock* chain) {
    if (!chain) return;
    DataBlock* last = lastBlock(chain);
    last->next = ring.freeList;
    ring.freeList = chain;
}

void announce(TransportStream* s, MessageSlot& slot) {
    if (s->notify) slot.word = s->notify(s->owner, slot.first, slot.word);
}

// The tail slot holds a whole message (or the loss): count it, queue it for
// waits on all streams, wake a waiter and announce it.
void completeMessage(TransportStream* s) {
    ReceiveRing& ring = s->receive;
    MessageSlot& slot = ring.slots[ring.tail];
    slot.stream = s;
    TransportProcess* p = s->process;
    if (s->appStream) {
        EnterCriticalSection(&p->queueLock);
        slot.older = p->anyNewest;
        slot.newer = nullptr;
        (p->anyNewest ? p->anyNewest->newer : p->anyOldest) = &slot;
        p->anyNewest = &slot;
        slot.onAnyQueue = true;
        LeaveCriticalSection(&p->queueLock);
    }
    ring.tail = static_cast<uint16_t>((ring.tail + 1) % ring.slotCount);
    const uint16_t before = ring.count++;
    if (!ReleaseSemaphore(s->messageSemaphore, 1, nullptr)) return;
    if (s->appStream && !ReleaseSemaphore(p->anySemaphore, 1, nullptr)) return;
    if (before == 0 || s->notifyAll) announce(s, slot);
    if (slot.first)
        traceReceive(s->owner, slot.first->data, slot.first->fill, slot.word);
    else
        traceLoss(s->owner, 1, s->lossError);
}

// Queues the loss slot once there is room for it; a message cut short by
// the loss is dropped. Until then the loss stays pending.
void queueLoss(TransportStream* s) {
    ReceiveRing& ring = s->receive;
    s->lossPending = true;
    if (s->lossQueued || ring.count == ring.slotCount) return;
    MessageSlot& tail = ring.slots[ring.tail];
    giveBack(ring, tail.first);
    tail.first = nullptr;
    tail.word = 0;
    s->lossQueued = true;
    s->lossPending = false;
    completeMessage(s);
}

// A message that needs every receive block of the stream and still goes on
// can never complete: the connection is treated as failed, so the stream is
// not stalled for ever.
void failProtocol(TransportStream* s) {
    cxiSetBroken(s);
    WSAAsyncSelect(s->socket, s->window, 0, 0);
    queueLoss(s);
}

// One read of at most one block's room into the tail message. A read the
// socket's notification did not ask for (`notified` false) stops once the
// socket holds nothing more.
Read readOnce(TransportStream* s, bool notified) {
    ReceiveRing& ring = s->receive;
    if (s->lossQueued || s->socket == INVALID_SOCKET) return Read::done;
    u_long readable = 0;
    if (ioctlsocket(s->socket, FIONREAD, &readable) == SOCKET_ERROR) readable = 0;
    if (readable == 0 && s->lossPending) {
        queueLoss(s);
        return Read::done;
    }
    if (readable == 0 && !notified) return Read::done;
    // Nothing readable may still be an empty message: the read below tells
    // (it would block when there is nothing at all), so that an empty
    // message never stops the stream's reading.
    if (ring.count == ring.slotCount) {
        ring.stalled = TRUE;
        return Read::done;
    }
    MessageSlot& tail = ring.slots[ring.tail];
    // A message read in pieces fills each block before it takes the next.
    DataBlock* block = lastBlock(tail.first);
    const bool fresh = !block || block->fill == CXI_BLOCK_SIZE;
    if (fresh) {
        if (!ring.freeList) {
            if (chainLength(tail.first) >= s->receiveBlocks) {
                failProtocol(s);
                return Read::done;
            }
            ring.stalled = TRUE;
            return Read::done;
        }
        block = ring.freeList;
        ring.freeList = block->next;
        block->next = nullptr;
        block->fill = 0;
    }
    const u_long room = CXI_BLOCK_SIZE - block->fill;
    const int wanted = static_cast<int>(readable ? std::min<u_long>(readable, room) : room);
    int flags = 0;
    int got = WSARecvEx(s->socket, reinterpret_cast<char*>(block->data + block->fill), wanted, &flags);
    if (got == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            if (fresh) giveBack(ring, block);
            return Read::done;
        }
        if (error != WSAEMSGSIZE) {
            if (fresh) giveBack(ring, block);
            s->lossError = static_cast<uint16_t>(error);
            cxiSetBroken(s);
            queueLoss(s);
            return Read::done;
        }
        got = wanted;
    }
    block->fill = static_cast<uint16_t>(block->fill + got);
    if (fresh) {
        if (tail.first)
            lastBlock(tail.first)->next = block;
        else {
            tail.first = block;
            tail.word = 0;
        }
    }
    if (!(flags & MSG_PARTIAL)) completeMessage(s);
    return Read::more;
}

}  // namespace

void cxiReceiveHandler(SOCKET socket, WORD event, WORD error) {
    TransportStream* s = cxiStreamOfSocket(socket);
    if (!s) return;
    // A reader released here takes the receive lock first thing: it is woken
    // once the lock is free, not while this thread still holds it.
    QlHoldWakes();
    EnterCriticalSection(&s->receiveLock);
    if (event == FD_CLOSE) {
        cxiSetBroken(s);
        s->lossPending = true;
        s->lossError = error;  // for the trace of the loss
    }
    // Every message the socket holds is read in one go, until the socket
    // has nothing more or the ring is full; a notification posted meanwhile
    // for the same data then finds nothing and costs one read. Once the
    // connection is gone no further notification comes, so what is left is
    // read now, and the loss slot queued behind it.
    for (bool notified = true; !s->freeWhenIdle && !s->receive.stalled && readOnce(s, notified) == Read::more;)
        notified = false;
    LeaveCriticalSection(&s->receiveLock);
    QlReleaseWakes();
    cxiLeaveHandler(s);
}

void cxiRestartReading(HWND window, SOCKET socket) {
    PostMessage(window, cxiGlobals.socketMessage, static_cast<WPARAM>(socket), WSAMAKESELECTREPLY(FD_READ, 0));
}

ResultCode cxiSetNotifyAll(TransportStream* s, BOOL notifyAll) {
    EnterCriticalSection(&s->receiveLock);
    s->notifyAll = notifyAll;
    LeaveCriticalSection(&s->receiveLock);
    if (!cxiOwnerOk(s)) return badHandle;
    EnterCriticalSection(&s->receiveLock);
    ReceiveRing& ring = s->receive;
    for (uint16_t i = 0; i < ring.count && (i == 0 || notifyAll); ++i)
        announce(s, ring.slots[(ring.head + i) % ring.slotCount]);
    LeaveCriticalSection(&s->receiveLock);
    return 0;
}

void cxiSetAppStream(TransportStream* s) {
    EnterCriticalSection(&s->receiveLock);
    s->appStream = TRUE;
    LeaveCriticalSection(&s->receiveLock);
}
