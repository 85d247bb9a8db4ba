// The records of the transport: one TransportProcess per process, one
// TransportStream per connection, allocated in one zero-filled piece with its
// rings' slots and blocks behind it.
#pragma once

#include "client/transport/cxi.h"

#include <winsock/ipx.h>
#include <winsock/winsock.h>

struct DataBlock {
    uint8_t data[CXI_BLOCK_SIZE];
    uint16_t fill;     // bytes used in this block
    DataBlock* next;   // next block of the message, or of the free list
};

struct TransportProcess;

struct MessageSlot {
    TransportStream* stream;  // receive side: the stream the message came on
    MessageSlot* newer;       // any-stream queue links (receive side only)
    MessageSlot* older;
    DataBlock* first;         // none for an empty slot and for the loss slot
    uint16_t word;            // notification word
    bool onAnyQueue;          // the slot is on the any-stream queue
};

struct Ring {
    MessageSlot* slots;
    DataBlock* freeList;
    uint16_t head;    // oldest queued message
    uint16_t tail;    // the slot the next message fills
    uint16_t count;   // complete messages queued
    uint16_t slotCount;
};

struct ReceiveRing : Ring {
    uint16_t readOffset;  // bytes of the current message already read
    BOOL stalled;         // reading stopped for want of a slot or block
};

struct TransportProcess {
    TransportProcess* next;
    TransportStream* streams;   // newest first
    MessageSlot* anyOldest;     // any-stream queue
    MessageSlot* anyNewest;
    CRITICAL_SECTION queueLock;
    HANDLE anySemaphore;        // one count per queued, unselected message
    DWORD processId;
};

struct TransportStream {
    TransportStream* next;
    TransportProcess* process;
    Ring send;
    CRITICAL_SECTION sendLock;
    CRITICAL_SECTION receiveLock;
    ReceiveRing receive;
    uint16_t broken;
    HWND window;
    SOCKET socket;
    SOCKADDR_IPX remote;
    CxiNotifyRoutine notify;
    ScStream* owner;
    BOOL notifyAll;
    BOOL appStream;
    HANDLE readerMutex;
    HANDLE messageSemaphore;

    // Kept beside the Part's fields so that the soundness rules hold:
    uint16_t sendReserved;     // slots taken by senders still copying
    uint16_t receiveBlocks;    // blocks of the receive ring in all
    bool lossPending;          // the connection is gone; the loss slot waits for room
    bool lossQueued;           // the loss slot has been queued (once per stream)
    uint16_t lossError;        // the error the lost connection is traced with
    DWORD reader;              // thread that selected the current message, 0 none
    int handlerDepth;          // socket-window thread is inside a handler of this stream
    bool freeWhenIdle;         // closed from inside a handler: free on the way out
};

// Process-wide state of the transport (per process).
struct TransportGlobals {
    CRITICAL_SECTION globalLock;
    bool lockReady;
    TransportProcess* processes;
    HANDLE readyEvent;
    volatile LONG ready;
    HWND window;
    UINT socketMessage;
    HANDLE thread;
    DWORD threadId;
};
extern TransportGlobals cxiGlobals;

enum : UINT { CXI_CLOSE_SYNC = WM_USER + 1 };

// Internal steps shared by the transport's files.
TransportProcess* cxiFindProcess();  // under the global lock
TransportStream* cxiStreamOfSocket(SOCKET s);  // takes the global lock; marks the stream busy
void cxiLeaveHandler(TransportStream* s);
bool cxiOwnerOk(const TransportStream* s);
ResultCode cxiSendPump(TransportStream* s);  // under the send lock
void cxiReceiveHandler(SOCKET s, WORD event, WORD error);
void cxiFreeStream(TransportStream* s);      // takes the global lock
// The FD_READ that restarts a stream's reading, once its stalled flag was
// cleared under the receive lock.
void cxiRestartReading(HWND window, SOCKET socket);
