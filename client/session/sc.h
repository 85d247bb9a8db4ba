// The session layer: turns a request header and a value record into one
// framed message for the transport, and reads a received message back into a
// header, the PDU octets and the caller's private-data block.
//
// It keeps no lock of its own. Sends may come from any thread (the transport
// serialises them). A stream's receive buffer is touched only by the thread
// that holds the transport's reader mutex, from the select inside scReceive
// until scReleaseMsg or scRewindMsg.
#pragma once

#include "client/asn1/schema.h"
#include "client/transport/cxi.h"

#include <quillon/framing.h>
#include <quillon/invoke.h>
#include <quillon/result.h>

#include <win32/windows.h>

#include <atomic>
#include <cstdint>

struct AcsStream;  // the stream record that owns a session stream

// Told of each announced message on the socket-window thread: the owner, the
// start of the message (its header) or nullptr for a lost connection, and the
// message's notification word; returns the new word. It must not call back
// into the session layer.
using ScNotifyRoutine = uint16_t (*)(AcsStream* owner, const uint8_t* messageStart,
                                     uint16_t word);

struct ScStream {
    TransportStream* transport;
    InvokeIDType invokeIDType;
    uint16_t nextInvokeID;  // what the next libraryAssigned request carries
    // Set by an application thread while the socket-window thread may be
    // announcing a message, hence atomic.
    std::atomic<ScNotifyRoutine> notify;
    AcsStream* owner;  // nullptr for the streams of a server lookup
    std::atomic<bool> appStream;  // included in waits on all streams
    // The PDU octets of the current message. Moveable global memory, kept
    // locked; it grows when a PDU does not fit and never shrinks.
    HGLOBAL receiveMemory;
    SIZE_T receiveSize;
    uint8_t* receiveBuffer;
};

// Opening and closing.
ResultCode scOpen(ScStream** out, AcsStream* owner, InvokeIDType type,
                  const uint8_t serverAddress[12], uint16_t sendQueueLength,
                  uint16_t sendSpareBuffers, uint16_t recvQueueLength,
                  uint16_t recvSpareBuffers);
// On badHandle (another process's stream) nothing is freed.
ResultCode scClose(ScStream* stream);

// Sending. `header` comes with class, type and (callerAssigned) invokeID
// filled; the rest is filled here. Returns 0 on a callerAssigned stream, the
// invoke identifier used on a libraryAssigned one, or a negative code.
ResultCode scSend(ScStream* stream, MessageHeader* header, const void* value,
                  const PrivateData* privateData, const ql::asn1::Module& module);
// As scSend, after checking that the connection still stands.
ResultCode scAbort(ScStream* stream, MessageHeader* header, const void* value,
                   const PrivateData* privateData, const ql::asn1::Module& module);

// Receiving. Waits for a message on `stream` (nullptr: any application
// stream of the process), reads its header, its PDU into the stream's receive
// buffer (`*pdu`) and its private data into `privateData` when given (whose
// `length` states on entry how many data bytes it holds). On 0 the message
// stays current until scReleaseMsg or scRewindMsg; on any other result there
// is nothing to release.
ResultCode scReceive(ScStream* stream, AcsStream** owner, MessageHeader* header,
                     const uint8_t** pdu, PrivateData* privateData, DWORD timeout);
ResultCode scReleaseMsg(ScStream* stream, uint16_t* eventsPending);
ResultCode scRewindMsg(ScStream* stream, uint16_t* count);
// Drops the first queued message of `stream` (nullptr: the oldest of every
// application stream) unread, without waiting: 0, noMessage, or streamFailed
// for a lost connection, which stays queued so that the application always
// learns of it. `owner` receives the stream the message belonged to.
ResultCode scDropMsg(ScStream* stream, AcsStream** owner, uint16_t* eventsPending);
// Drops every queued message of `stream` (nullptr: of every application
// stream) unread; each stream's lost connection stays queued.
ResultCode scFlush(ScStream* stream);

// Notification and bookkeeping.
ResultCode scSetNotify(ScStream* stream, ScNotifyRoutine routine);
ResultCode scSetNotifyAll(ScStream* stream, BOOL notifyAll);
void scSetAppStream(ScStream* stream);
void scEnumStreams(void (*callback)(AcsStream* owner));
uint16_t scGetServerConnectionID(ScStream* stream);

// The transport's notification routine for every session stream.
uint16_t scNotifyCB(ScStream* stream, const DataBlock* first, uint16_t word);
// The receive buffer's growth lies with the library the session layer is
// built into (sc_platform.h).
