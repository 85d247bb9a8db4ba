// libqlclient's transport record: one per SPX connection over TLI, kept on
// a list, newest first. No rings and no threads: a message is sent with one
// transport send and received whole into a buffer that grows.
#pragma once

#include "client/transport/cxi.h"

#include <cstdint>

enum : uint16_t { CXI_OPEN = 0, CXI_CLOSED = 1, CXI_BROKEN = 2 };

struct TransportStream {
    TransportStream* next;
    uint16_t state;
    int fd;
    uint16_t serverConnectionID;  // first 16-bit word of the connection's options
    ScStream* owner;
    uint8_t* buffer;          // the current message, read whole
    uint32_t capacity;        // 4096 at open, grown in steps of 4096
    uint32_t messageBytes;    // 0: no message read yet
    uint32_t readOffset;
    int32_t busy;             // calls in progress, and a selected message
    uint8_t selected;         // a select chose the stream; its release drops the message
    uint8_t appStream;        // waited on by a select without a stream
};

// The streams of the process, newest first.
TransportStream*& streamList();
bool isValidStream(const TransportStream* stream);
// The descriptor of the connection, for the application's poll.
int cxiGetFile(TransportStream* stream);

// The trace file's entry: opens it once per process (trace_file.cpp).
int LibMain();

enum : uint32_t {
    kReceiveStep = 4096,
    // The largest message a header can announce: the header, a PDU and a
    // private block of at most 65535 bytes each.
    kMaxReceivedMessage = 18 + 65535 + 65535,
};
