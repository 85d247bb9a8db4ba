/*
 * The drvr module: administration messages for a switch driver, carried
 * unchanged in both directions. Each PDU is a bare OCTET STRING (not a
 * SEQUENCE) whose octets are the driver's own. Notation of asn1_forms.h; C
 * records from drvr.h, the codec's tables from client/asn1/drvrdefs.cpp.
 */
#ifndef QUILLON_DRVR_SCHEMA_H
#define QUILLON_DRVR_SCHEMA_H

#define QL_DRVR_TYPES(X)                          \
    X(OCTETSPTR32, QSRVDriverOAMReq, 0, _)        \
    X(OCTETSPTR32, QSRVDriverOAMConfEvent, 0, _)  \
    X(OCTETSPTR32, QSRVDriverOAMEvent, 0, _)

/* PDUs by number; the same in both libraries. 1 is sent, 2 and 3 received. */
#define QL_DRVR_PDUS(P)                           \
    P(1, QSRVDriverOAMReq)                        \
    P(2, QSRVDriverOAMConfEvent)                  \
    P(3, QSRVDriverOAMEvent)

#define QL_DRVR_PDU_COUNT 3

#endif
