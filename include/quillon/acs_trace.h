/*
 * Trace registration: a trace receiver on the machine registers itself,
 * switches PDU tracing on and off, and reads the records that every process
 * using the client library writes into its mailslot QL_TRACE_MAILSLOT.
 *
 * Record (one mailslot message each, little-endian): trace identifier (4),
 * code (4), stream handle (4, 0 for the name-server dialogue), info (4),
 * length (4), then `length` bytes of data.
 */
#ifndef QUILLON_ACS_TRACE_H
#define QUILLON_ACS_TRACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The mailslot the receiver creates: \\.\MAILSLOT\cstaWatchPipe */
#define QL_TRACE_MAILSLOT "\\\\.\\MAILSLOT\\cstaWatchPipe"

enum {
    QL_TRACE_HEAD_SIZE = 20,
    QL_TRACE_OPEN_BLOCK_SIZE = 122,
    QL_TRACE_TEXT_SIZE = 65536, /* a PDU text block never exceeds this */
};

/* Record codes. */
enum {
    QL_TRACE_CLOSE = 1225,   /* a stream ended; no data */
    QL_TRACE_SENT = 1226,    /* a PDU was sent; PDU text block */
    QL_TRACE_RECEIVED = 1227, /* a PDU was received; PDU text block */
    QL_TRACE_RAW = 1228,     /* a message reached a receive ring; info: word<<24 | class<<16 | type */
    QL_TRACE_LOSS = 1230,    /* a lost connection was queued; info: 0x10000 | error */
    QL_TRACE_OPEN = 1231,    /* a stream was established; open block */
};

/* Open block: ServerID at 0 (49 bytes), application name at 49 (21), login
 * identifier at 70 (49), each NUL-terminated; bytes 119-121 are 0.
 * PDU text block: the 18-byte message header, then NUL-terminated text. */
enum {
    QL_TRACE_OPEN_SERVER = 0,
    QL_TRACE_OPEN_APP = 49,
    QL_TRACE_OPEN_LOGIN = 70,
};

/* 1 registered; 0 another receiver that still runs is registered. */
int32_t acsTraceRegister(uint32_t traceIdentifier);
/* Nonzero enables the PDU records (1226, 1227, 1228, 1230); returns flag. */
uint32_t acsTraceEnable(uint32_t flag);

#ifdef __cplusplus
}
#endif

#endif
