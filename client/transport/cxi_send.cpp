// Sending: reserving a slot and blocks, copying the pieces, and the send
// pump that writes one block per send.
#include "client/transport/cxi_sync.h"

#include <algorithm>
#include <cstring>

namespace {

// Cuts a chain of `needed` blocks off the front of the free list. Under the
// send lock; false when the free blocks do not suffice (nothing taken).
bool takeBlocks(Ring& ring, uint32_t needed, DataBlock** chain) {
    DataBlock* last = ring.freeList;
    if (!last) return false;
    for (uint32_t i = 1; i < needed; ++i)
        if (!(last = last->next)) return false;
    *chain = ring.freeList;
    ring.freeList = last->next;
    last->next = nullptr;
    return true;
}

void copyPieces(DataBlock* block, const SendPiece* pieces, uint16_t pieceCount) {
    block->fill = 0;
    for (uint16_t i = 0; i < pieceCount; ++i) {
        const auto* from = static_cast<const uint8_t*>(pieces[i].data);
        uint32_t left = pieces[i].length;
        while (left > 0) {
            if (block->fill == CXI_BLOCK_SIZE) {
                block = block->next;
                block->fill = 0;
            }
            const uint32_t n = std::min<uint32_t>(left, CXI_BLOCK_SIZE - block->fill);
            std::memcpy(block->data + block->fill, from, n);
            block->fill = static_cast<uint16_t>(block->fill + n);
            from += n;
            left -= n;
        }
    }
}

}  // namespace

ResultCode cxiSend(TransportStream* s, const SendPiece* pieces, uint16_t pieceCount) {
    if (cxiIsBroken(s)) return streamFailed;
    if (!cxiOwnerOk(s)) return badHandle;

    // Summed in 32 bits: a message is counted in 16 bits on the wire, so a
    // longer one is refused before anything is reserved.
    uint32_t total = 0;
    for (uint16_t i = 0; i < pieceCount; ++i) total += pieces[i].length;
    if (total > 0xFFFF) return badParameter;
    const uint32_t needed = total ? (total + CXI_BLOCK_SIZE - 1) / CXI_BLOCK_SIZE : 1;

    // The slot is reserved together with the blocks, so that senders copying
    // at the same time never queue more messages than the ring has slots.
    DataBlock* chain = nullptr;
    EnterCriticalSection(&s->sendLock);
    if (s->send.count + s->sendReserved >= s->send.slotCount) {
        LeaveCriticalSection(&s->sendLock);
        return sendQueueFull;
    }
    if (!takeBlocks(s->send, needed, &chain)) {
        LeaveCriticalSection(&s->sendLock);
        return noSendBuffer;
    }
    ++s->sendReserved;
    LeaveCriticalSection(&s->sendLock);

    copyPieces(chain, pieces, pieceCount);

    EnterCriticalSection(&s->sendLock);
    --s->sendReserved;
    MessageSlot& slot = s->send.slots[s->send.tail];
    slot.first = chain;
    s->send.tail = static_cast<uint16_t>((s->send.tail + 1) % s->send.slotCount);
    ++s->send.count;
    const ResultCode rc = cxiSendPump(s);
    LeaveCriticalSection(&s->sendLock);
    return rc;
}

ResultCode cxiSendPump(TransportStream* s) {
    while (s->send.count != 0) {
        MessageSlot& head = s->send.slots[s->send.head];
        DataBlock* block = head.first;
        // Blocks of one message go out as one SPX message: every block but
        // the last says that the message goes on.
        const int flags = block->next ? MSG_PARTIAL : 0;
        if (send(s->socket, reinterpret_cast<const char*>(block->data), block->fill, flags) == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) return 0;
            cxiSetBroken(s);
            return streamFailed;
        }
        if (block->next) {
            head.first = block->next;
        } else {
            head.first = nullptr;
            s->send.head = static_cast<uint16_t>((s->send.head + 1) % s->send.slotCount);
            --s->send.count;
        }
        block->next = s->send.freeList;
        s->send.freeList = block;
    }
    return 0;
}

ResultCode cxiFlush(TransportStream* s) {
    if (cxiIsBroken(s)) return streamFailed;
    if (!cxiOwnerOk(s)) return badHandle;
    return 0;
}

ResultCode cxiSetNotify(TransportStream* s, CxiNotifyRoutine routine) {
    if (cxiIsBroken(s)) return streamFailed;
    if (!cxiOwnerOk(s)) return badHandle;
    s->notify = routine;
    return 0;
}

uint16_t cxiGetServerConnectionID(TransportStream* s) {
    SPX_CONNECTION_STATUS status;
    int length = sizeof status;
    if (getsockopt(s->socket, NSPROTO_IPX, IPX_SPXGETCONNECTIONSTATUS, reinterpret_cast<char*>(&status),
                   &length) == SOCKET_ERROR)
        return 0;
    uint16_t id;
    std::memcpy(&id, reinterpret_cast<const uint8_t*>(&status) + 4, sizeof id);
    return id;
}
