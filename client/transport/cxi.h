// The SPX transport: whole messages between the session layer and a Qserver
// over one SPX connection per stream. To the transport a message is a run of
// bytes; it knows nothing of headers or PDUs.
//
// Threads: the socket-window thread (started at library attach) receives,
// resumes sends on FD_WRITE and calls the notification routines; application
// threads send, select, read and release.
#pragma once

#include <quillon/result.h>

#include <win32/windows.h>

#include <cstdint>

struct ScStream;         // the session layer's stream: the transport stream's owner
struct TransportStream;  // one connection (cxi_records.h)
struct DataBlock;

enum : uint16_t { CXI_BLOCK_SIZE = 4272 };

// One piece of a message handed to cxiSend.
struct SendPiece {
    const void* data;
    uint16_t length;
};

// Called on the socket-window thread, under the stream's receive lock, for
// each message announced: the owner, the message's first block (its data
// starts with the message) or none for a lost connection, and the message's
// notification word; returns the new word.
using CxiNotifyRoutine = uint16_t (*)(ScStream* owner, const DataBlock* first, uint16_t word);

// The bytes of a block: a message's first block starts with its header.
const uint8_t* cxiBlockData(const DataBlock* block);

// Connections.
ResultCode cxiOpen(TransportStream** out, ScStream* owner, const uint8_t serverAddress[12],
                   uint16_t sendQueueLength, uint16_t sendSpareBuffers, uint16_t recvQueueLength,
                   uint16_t recvSpareBuffers);
ResultCode cxiClose(TransportStream* stream);
ResultCode cxiSend(TransportStream* stream, const SendPiece* pieces, uint16_t pieceCount);
ResultCode cxiFlush(TransportStream* stream);
ResultCode cxiSetNotify(TransportStream* stream, CxiNotifyRoutine routine);
ResultCode cxiSetNotifyAll(TransportStream* stream, BOOL notifyAll);
void cxiSetAppStream(TransportStream* stream);
uint16_t cxiGetServerConnectionID(TransportStream* stream);
void cxiEnumStreams(void (*callback)(ScStream* owner, void* value), void* value);

// Readiness of the socket-window thread and Winsock: true after one
// successful WSAStartup, which the caller undoes with one WSACleanup.
// Shows the library's message box and returns false otherwise.
bool cxiWaitReady();

// Waiting and reading. A successful cxiSelect makes the calling thread the
// reader of one message until it calls cxiReleaseMsg or cxiRewindMsg.
ResultCode cxiSelect(TransportStream* stream, ScStream** owner, DWORD timeout);
ResultCode cxiReceive(TransportStream* stream, void* buffer, uint16_t* length, uint16_t* remaining);
ResultCode cxiRewindMsg(TransportStream* stream, uint16_t* count);
ResultCode cxiReleaseMsg(TransportStream* stream, uint16_t* pending);
// Whether the selected message stands for the lost connection; a flush
// leaves it for the application to see.
bool cxiIsLossMsg(TransportStream* stream);

// The socket-window thread, started at library attach and stopped at detach.
BOOL cxiStartThread(HINSTANCE instance);
int cxiStopThread();
void cxiCloseAll();
