/*
 * The frame of every message between a client library and a Qserver: an
 * 18-byte little-endian header, one BER-encoded PDU, then an optional
 * private-data block. Also the layout of the EventBuffer a received message
 * is decoded into.
 */
#ifndef QUILLON_FRAMING_H
#define QUILLON_FRAMING_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t StreamHandle;
typedef uint32_t InvokeID;

enum {
    QL_HEADER_SIZE = 18,       /* bytes of a MessageHeader on the wire */
    QL_PRIVATE_HEAD_SIZE = 34, /* vendor[32] + length u16 */
    QL_MAX_MESSAGE = 65535,    /* the transport counts a message in 16 bits */
    QL_MAX_ENCODED_PDU = 4096  /* the sender's encode buffer */
};

/* The header in memory. On the wire it is packed, little-endian, without
 * gaps; qlPackHeader and qlUnpackHeader convert between the two. */
typedef struct MessageHeader {
    uint16_t headerMark;    /* 1 in every message the client sends */
    uint32_t invokeID;
    uint32_t crossRefID;    /* set by the Qserver; 0 from the client */
    uint16_t messageClass;
    uint16_t messageType;   /* PDU number within the class's module */
    uint16_t pduLength;     /* BER octets after the header */
    uint16_t privateLength; /* 34 + length of the private block, or 0 */
} MessageHeader;

/* Vendor-specific data; the same layout in memory and on the wire (the
 * length little-endian there). Only the 34-byte head and `length` bytes of
 * data are ever read or written: data[] is as long as the caller made it. */
typedef struct PrivateData {
    char vendor[32];
    uint16_t length;
    char data[1];
} PrivateData;

/* The first 8 bytes of every EventBuffer. */
typedef struct EventHeader {
    StreamHandle streamHandle;
    uint16_t messageClass;
    uint16_t messageType;
} EventHeader;

/* MessageClass: selects the module of the PDU, the direction, and which
 * identifiers the EventBuffer carries after its EventHeader. */
enum MessageClass {
    acsRequest = 0,
    acsEvent = 1,
    acsConf = 2,
    cstaRequest = 3,
    cstaMonitorEvent = 4,
    cstaConf = 5,
    cstaEvent = 6,
    drvrRequest = 7,
    drvrEvent = 8,
    drvrConf = 9,
    qoamRequest = 10,
    qoamEvent = 11,
    qoamConf = 12,
    acsRequestXref = 13,
    acsConfXref = 14,
    cstaRequestXref = 15,
    cstaMonitorEventXref = 16,
    cstaConfXref = 17,
    drvrRequestXref = 18,
    drvrConfXref = 19,
    cstaEventXref = 20,
    drvrEventXref = 21,
    sdbRequest = 22,
    /* 23 is not used */
    sdbConf = 24,
    csrvRequest = 25,
    csrvEvent = 26,
    csrvConf = 27
};

#ifdef __cplusplus
}
#endif

#endif
