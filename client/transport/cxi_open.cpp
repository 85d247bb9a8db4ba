// Opening and closing a connection.
#include "client/transport/cxi_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD readyWaitMs = 3000;
constexpr DWORD closeSyncMs = 1000;

// Carves one zero-filled allocation into the record, the send slots, the
// receive slots, the send blocks and the receive blocks.
TransportStream* allocateStream(uint16_t sendSlots, uint16_t sendBlocks, uint16_t recvSlots,
                                uint16_t recvBlocks) {
    const size_t slotsAt = (sizeof(TransportStream) + alignof(MessageSlot) - 1) / alignof(MessageSlot) *
                           alignof(MessageSlot);
    const size_t blocksAt0 = slotsAt + (size_t{sendSlots} + recvSlots) * sizeof(MessageSlot);
    const size_t blocksAt = (blocksAt0 + alignof(DataBlock) - 1) / alignof(DataBlock) * alignof(DataBlock);
    const size_t total = blocksAt + (size_t{sendBlocks} + recvBlocks) * sizeof(DataBlock);
    auto* base = static_cast<uint8_t*>(std::calloc(1, total));
    if (!base) return nullptr;
    auto* s = reinterpret_cast<TransportStream*>(base);
    auto* slots = reinterpret_cast<MessageSlot*>(base + slotsAt);
    auto* blocks = reinterpret_cast<DataBlock*>(base + blocksAt);
    s->send.slots = slots;
    s->send.slotCount = sendSlots;
    s->receive.slots = slots + sendSlots;
    s->receive.slotCount = recvSlots;
    s->receiveBlocks = recvBlocks;
    for (uint16_t i = 0; i < sendBlocks; ++i) blocks[i].next = i + 1 < sendBlocks ? &blocks[i + 1] : nullptr;
    s->send.freeList = sendBlocks ? blocks : nullptr;
    DataBlock* recv = blocks + sendBlocks;
    for (uint16_t i = 0; i < recvBlocks; ++i) recv[i].next = i + 1 < recvBlocks ? &recv[i + 1] : nullptr;
    s->receive.freeList = recvBlocks ? recv : nullptr;
    s->socket = INVALID_SOCKET;
    return s;
}

TransportProcess* createProcess() {
    auto* p = static_cast<TransportProcess*>(std::calloc(1, sizeof(TransportProcess)));
    if (!p) return nullptr;
    p->anySemaphore = CreateSemaphore(nullptr, 0, 0x7FFFFFFF, nullptr);
    if (!p->anySemaphore) {
        std::free(p);
        return nullptr;
    }
    InitializeCriticalSection(&p->queueLock);
    p->processId = GetCurrentProcessId();
    p->next = cxiGlobals.processes;
    cxiGlobals.processes = p;
    return p;
}

// Links the stream into its process, with its locks and handles. Under the
// global lock.
bool attachStream(TransportStream* s) {
    TransportProcess* p = cxiFindProcess();
    if (!p && !(p = createProcess())) return false;
    s->readerMutex = CreateMutex(nullptr, FALSE, nullptr);
    s->messageSemaphore = CreateSemaphore(nullptr, 0, s->receive.slotCount, nullptr);
    if (!s->readerMutex || !s->messageSemaphore) {
        if (s->readerMutex) CloseHandle(s->readerMutex);
        if (s->messageSemaphore) CloseHandle(s->messageSemaphore);
        if (!p->streams) {
            cxiGlobals.processes = p->next;  // p was created just now, at the front
            CloseHandle(p->anySemaphore);
            DeleteCriticalSection(&p->queueLock);
            std::free(p);
        }
        return false;
    }
    InitializeCriticalSection(&s->sendLock);
    InitializeCriticalSection(&s->receiveLock);
    s->process = p;
    s->next = p->streams;
    p->streams = s;
    return true;
}

// The socket-window thread finds streams by their socket under the global
// lock, so a linked stream's socket changes only under it.
void setSocket(TransportStream* s, SOCKET socket) {
    EnterCriticalSection(&cxiGlobals.globalLock);
    s->socket = socket;
    LeaveCriticalSection(&cxiGlobals.globalLock);
}

ResultCode failOpen(TransportStream* s, ResultCode code) {
    const SOCKET socket = s->socket;
    setSocket(s, INVALID_SOCKET);
    if (socket != INVALID_SOCKET) closesocket(socket);
    cxiFreeStream(s);
    WSACleanup();
    return code;
}

}  // namespace

bool cxiWaitReady() {
    bool ok = false;
    if (cxiGlobals.readyEvent && WaitForSingleObject(cxiGlobals.readyEvent, readyWaitMs) == WAIT_OBJECT_0) {
        WSADATA data;
        if (WSAStartup(0x0101, &data) == 0) {
            ok = cxiGlobals.ready != 0;
            if (!ok) WSACleanup();
        }
    }
    if (!ok)
        MessageBox(nullptr, "WSAStartup( ) failed!\nCheck that proper version\nof WinSock is loaded",
                   "Quillon Client Library", MB_OK | MB_ICONERROR);
    return ok;
}

ResultCode cxiOpen(TransportStream** out, ScStream* owner, const uint8_t serverAddress[12],
                   uint16_t sendQueueLength, uint16_t sendSpareBuffers, uint16_t recvQueueLength,
                   uint16_t recvSpareBuffers) {
    if (!cxiWaitReady()) return streamError;

    const uint16_t sendSlots = sendQueueLength > 2 ? sendQueueLength : 2;
    const uint16_t recvSlots = recvQueueLength > 2 ? recvQueueLength : 2;
    // Block counts are u16 sums of u16 arguments; a sum that wraps is
    // clamped rather than giving a ring with fewer blocks than slots.
    const uint32_t sendBlocks = std::min<uint32_t>(uint32_t{sendSlots} + sendSpareBuffers, 0xFFFF);
    const uint32_t recvBlocks = std::min<uint32_t>(uint32_t{recvSlots} + recvSpareBuffers, 0xFFFF);
    TransportStream* s = allocateStream(sendSlots, static_cast<uint16_t>(sendBlocks), recvSlots,
                                        static_cast<uint16_t>(recvBlocks));
    if (!s) {
        WSACleanup();
        return noResources;
    }
    EnterCriticalSection(&cxiGlobals.globalLock);
    const bool attached = attachStream(s);
    if (attached) s->owner = owner;
    LeaveCriticalSection(&cxiGlobals.globalLock);
    if (!attached) {
        std::free(s);
        WSACleanup();
        return noResources;
    }

    const SOCKET socket = ::socket(AF_IPX, SOCK_SEQPACKET, NSPROTO_SPX);
    if (socket == INVALID_SOCKET) return failOpen(s, serverNotFound);
    setSocket(s, socket);
    s->remote.sa_family = AF_IPX;
    std::memcpy(s->remote.sa_netnum, serverAddress, 4);
    std::memcpy(s->remote.sa_nodenum, serverAddress + 4, 6);
    std::memcpy(&s->remote.sa_socket, serverAddress + 10, 2);
    if (connect(s->socket, reinterpret_cast<const sockaddr*>(&s->remote), sizeof s->remote) == SOCKET_ERROR)
        return failOpen(s, streamError);

    s->broken = 0;
    *out = s;
    s->window = cxiGlobals.window;
    if (WSAAsyncSelect(s->socket, s->window, cxiGlobals.socketMessage,
                       FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) == SOCKET_ERROR) {
        *out = nullptr;
        return failOpen(s, serverNotFound);
    }
    return 0;
}

ResultCode cxiClose(TransportStream* s) {
    if (!cxiOwnerOk(s)) return badHandle;
    // The socket-window thread reads the socket under the receive lock and
    // sends under the send lock, and looks it up under the global lock: the
    // socket goes away under all three, so no handler ever uses a closed
    // (and perhaps reused) socket number.
    EnterCriticalSection(&s->receiveLock);
    EnterCriticalSection(&s->sendLock);
    EnterCriticalSection(&cxiGlobals.globalLock);
    WSAAsyncSelect(s->socket, s->window, 0, 0);
    closesocket(s->socket);
    s->socket = INVALID_SOCKET;
    LeaveCriticalSection(&cxiGlobals.globalLock);
    LeaveCriticalSection(&s->sendLock);
    LeaveCriticalSection(&s->receiveLock);

    // Let the socket window handle every notification posted before now.
    // On the socket-window thread itself (a close from a notification) there
    // is nothing to wait for: the handler that called us finishes first.
    if (GetCurrentThreadId() != cxiGlobals.threadId) {
        if (HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
            if (PostMessage(s->window, CXI_CLOSE_SYNC, 0, reinterpret_cast<LPARAM>(done)))
                WaitForSingleObject(done, closeSyncMs);
            CloseHandle(done);
        }
    }
    cxiFreeStream(s);
    WSACleanup();
    for (int i = 0; i < 5; ++i) Sleep(0);
    return 0;
}
