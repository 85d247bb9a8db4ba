// The process record and the stream list: finding a stream, freeing one, and
// keeping a stream alive while the socket-window thread works on it.
#include "client/transport/cxi_sync.h"

#include <cstdlib>

TransportGlobals cxiGlobals;

TransportProcess* cxiFindProcess() {
    const DWORD me = GetCurrentProcessId();
    for (TransportProcess* p = cxiGlobals.processes; p; p = p->next)
        if (p->processId == me) return p;
    return nullptr;
}

bool cxiOwnerOk(const TransportStream* s) { return s->process->processId == GetCurrentProcessId(); }

const uint8_t* cxiBlockData(const DataBlock* block) { return block->data; }

TransportStream* cxiStreamOfSocket(SOCKET socket) {
    EnterCriticalSection(&cxiGlobals.globalLock);
    TransportStream* found = nullptr;
    if (TransportProcess* p = cxiFindProcess())
        for (TransportStream* s = p->streams; s; s = s->next)
            if (s->socket == socket) {
                found = s;
                ++s->handlerDepth;
                break;
            }
    LeaveCriticalSection(&cxiGlobals.globalLock);
    return found;
}

namespace {

// Takes every slot of the stream off the any-stream queue, and with each one
// not being read the count it gave the any-stream semaphore, so that the
// semaphore keeps counting exactly the messages a wait on all streams can
// find. Under the global lock.
void dequeueAll(TransportStream* s) {
    TransportProcess* p = s->process;
    EnterCriticalSection(&p->queueLock);
    for (uint16_t i = 0; i < s->receive.slotCount; ++i) {
        MessageSlot& slot = s->receive.slots[i];
        if (!slot.onAnyQueue) continue;
        (slot.older ? slot.older->newer : p->anyOldest) = slot.newer;
        (slot.newer ? slot.newer->older : p->anyNewest) = slot.older;
        slot.newer = slot.older = nullptr;
        slot.onAnyQueue = false;
        const bool beingRead = cxiReader(s) != 0 && i == s->receive.head;
        if (!beingRead) WaitForSingleObject(p->anySemaphore, 0);
    }
    LeaveCriticalSection(&p->queueLock);
}

void unlink(TransportStream* s) {
    TransportStream** link = &s->process->streams;
    while (*link && *link != s) link = &(*link)->next;
    if (*link) *link = s->next;
    s->next = nullptr;
}

void freeProcessIfIdle(TransportProcess* p) {
    if (p->streams) return;
    TransportProcess** link = &cxiGlobals.processes;
    while (*link && *link != p) link = &(*link)->next;
    if (*link) *link = p->next;
    CloseHandle(p->anySemaphore);
    DeleteCriticalSection(&p->queueLock);
    std::free(p);
}

// The memory and handles of a stream no thread uses any more. Under the
// global lock.
void release(TransportStream* s) {
    DeleteCriticalSection(&s->sendLock);
    DeleteCriticalSection(&s->receiveLock);
    CloseHandle(s->readerMutex);
    CloseHandle(s->messageSemaphore);
    TransportProcess* p = s->process;
    std::free(s);
    freeProcessIfIdle(p);
}

}  // namespace

void cxiFreeStream(TransportStream* s) {
    EnterCriticalSection(&cxiGlobals.globalLock);
    dequeueAll(s);
    unlink(s);
    // A handler of the socket-window thread still works on it (the
    // application closed the stream from its notification): the handler
    // frees it on its way out.
    if (s->handlerDepth > 0)
        s->freeWhenIdle = true;
    else
        release(s);
    LeaveCriticalSection(&cxiGlobals.globalLock);
}

void cxiLeaveHandler(TransportStream* s) {
    EnterCriticalSection(&cxiGlobals.globalLock);
    if (--s->handlerDepth == 0 && s->freeWhenIdle) release(s);
    LeaveCriticalSection(&cxiGlobals.globalLock);
}

// Under the global lock, so that no stream is closed and freed while the
// callback looks at it; the callback must not call into the transport.
void cxiEnumStreams(void (*callback)(ScStream* owner, void* value), void* value) {
    EnterCriticalSection(&cxiGlobals.globalLock);
    TransportProcess* p = cxiFindProcess();
    for (TransportStream* s = p ? p->streams : nullptr; s; s = s->next) callback(s->owner, value);
    LeaveCriticalSection(&cxiGlobals.globalLock);
}

void cxiCloseAll() {
    TransportProcess* p = cxiFindProcess();
    for (TransportStream* s = p ? p->streams : nullptr; s; s = s->next) {
        WSAAsyncSelect(s->socket, s->window, 0, 0);
        closesocket(s->socket);
        s->socket = INVALID_SOCKET;
    }
}
