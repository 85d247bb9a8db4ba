/*
 * The csrv module (administration of the CSTA server; the client library
 * only): its named types, records and PDUs, in the notation of
 * asn1_forms.h. C records from csrv.h, the codec's tables from
 * client/asn1/csrvdefs.cpp.
 */
#ifndef QUILLON_CSRV_SCHEMA_H
#define QUILLON_CSRV_SCHEMA_H

/* Describes the csrv module as macro lists: the fields of each record, the named types in
   dependency order, and the PDU numbers. Each record name is pasted onto QL_FIELDS_ to find its
   fields, and the PDU list pastes the same name onto _PDU, so a rename has to be made in all three
   places. The driver records are not PDUs themselves; two list types wrap them, and the
   confirmations that report drivers carry those lists. */
#define QL_FIELDS_CsrvDriverInfo(F)              \
    F(driverID, INT16, _, _)                     \
    F(drvrName, TYPE, CsrvDriverName, _)         \
    F(cstaTrace, BOOL, _, _)                     \
    F(roseTrace, BOOL, _, _)

/* Long runs of neighbouring fields share one kind, so swapping two of them still compiles but puts
   each value under the other's name. The INT16 members are signed and end at 32767, while the
   INT32 ones reach 2147483647. */
#define QL_FIELDS_CsrvDriverResource(F)          \
    F(driverID, INT16, _, _)                     \
    F(drvrAdvName, TYPE, CsrvDriverName, _)      \
    F(sessions, INT16, _, _)                     \
    F(requests, INT16, _, _)                     \
    F(monitors, INT16, _, _)                     \
    F(routeReg, INT16, _, _)                     \
    F(routingDialogs, INT16, _, _)               \
    F(sysStatReg, INT16, _, _)                   \
    F(systemStatus, INT16, _, _)                 \
    F(csdiMaxBytes, INT32, _, _)                 \
    F(csdiHwMark, INT32, _, _)                   \
    F(csdiLwMark, INT32, _, _)                   \
    F(csdiUsage, INT32, _, _)                    \
    F(regSem, INT16, _, _)                       \
    F(rcvSem, INT16, _, _)                       \
    F(sendSem, INT16, _, _)                      \
    F(bufSem, INT16, _, _)                       \
    F(cstaInSize, INT32, _, _)                   \
    F(cstaOutSize, INT32, _, _)                  \
    F(cstaEventSize, INT32, _, _)                \
    F(berBufSize, INT32, _, _)                   \
    F(ropmBufSize, INT32, _, _)                  \
    F(msgsQueToCsta, INT32, _, _)                \
    F(msgsQueToDrv, INT32, _, _)                 \
    F(msgsAllocByCsta, INT32, _, _)              \
    F(msgsAllocByDrv, INT32, _, _)               \
    F(msgsCSTAPriv, INT32, _, _)                 \
    F(bytesQueToCsta, INT32, _, _)               \
    F(bytesQueToDrv, INT32, _, _)                \
    F(bytesAllocByCsta, INT32, _, _)             \
    F(bytesAllocByDrv, INT32, _, _)              \
    F(bytesCSTAPriv, INT32, _, _)                \
    F(msgsRcvdQsrv, INT32, _, _)                 \
    F(msgsSentQsrv, INT32, _, _)                 \
    F(msgsRcvdDrv, INT32, _, _)                  \
    F(msgsSentDrv, INT32, _, _)

/* The request has nothing to say beyond its PDU number, so its one NIL member only keeps the
   struct from being empty. */
#define QL_FIELDS_CsrvGetCsrvInfo(F)             F(null, NIL, _, _)

/* CsrvVersion is char[21], so the version text has at most 20 characters before its NUL. */
#define QL_FIELDS_CsrvGetCsrvInfoConfEvent(F)    \
    F(csrvVersion, TYPE, CsrvVersion, _)         \
    F(cstaTrace, BOOL, _, _)                     \
    F(roseTrace, BOOL, _, _)

#define QL_FIELDS_CsrvGetDriverInfo(F)           F(null, NIL, _, _)

/* drvInfo becomes a 32-bit count and a pointer to CsrvDriverInfo, with 0 in the type list meaning
   no upper bound. A loop over the drivers must run to drvInfo.count and not to numLeft, which is a
   separate signed number. */
#define QL_FIELDS_CsrvGetDriverInfoConfEvent(F)  \
    F(numLeft, INT32, _, _)                      \
    F(drvInfo, TYPE, CsrvDriverOAMInfo, _)

#define QL_FIELDS_CsrvGetDriverResources(F)      F(null, NIL, _, _)

/* Shaped like CsrvGetDriverInfoConfEvent, but its list holds the larger CsrvDriverResource
   records. The name is shortened, so the constant for PDU 6 is CsrvGetDriverResConfEvent_PDU. */
#define QL_FIELDS_CsrvGetDriverResConfEvent(F)   \
    F(numLeft, INT32, _, _)                      \
    F(drvInfo, TYPE, CsrvDriverResInfo, _)

/* The driver is named by its text in a char[49] field, not by the INT16 driverID used elsewhere. */
#define QL_FIELDS_CsrvDeleteDriverResource(F)    F(drvrAdvName, TYPE, CsrvDriverName, _)
#define QL_FIELDS_CsrvDeleteDriverResourceConfEvent(F) F(null, NIL, _, _)

/* The three csdi limits have the same names, kinds and order as in CsrvDriverResource, so values
   read there fit here without conversion. All three are plain INT32 fields, and the schema sets no
   relation between them. */
#define QL_FIELDS_CsrvSetDriverResource(F)       \
    F(drvrAdvName, TYPE, CsrvDriverName, _)      \
    F(csdiMaxBytes, INT32, _, _)                 \
    F(csdiHwMark, INT32, _, _)                   \
    F(csdiLwMark, INT32, _, _)

/* Returns none of the new limits, as its only member is the one-byte NIL. */
#define QL_FIELDS_CsrvSetDriverResourceConfEvent(F) F(null, NIL, _, _)

/* driverFlag and driverID are adjacent and both INT16, so an initializer that gives them in the
   wrong order compiles unnoticed. This is the one request in the module without a ConfEvent record
   in the lists. */
#define QL_FIELDS_CsrvSetMsgTrace(F)             \
    F(driverFlag, INT16, _, _)                   \
    F(driverID, INT16, _, _)                     \
    F(cstaTrace, BOOL, _, _)                     \
    F(roseTrace, BOOL, _, _)

/* Named types, each after the types it uses. */
#define QL_CSRV_TYPES(X)                                  \
    X(TEXT, CsrvDriverName, 49, _)                        \
    X(TEXT, CsrvVersion, 21, _)                           \
    X(RECORD, CsrvDriverInfo, _, _)                       \
    X(SEQOFPTR32, CsrvDriverOAMInfo, CsrvDriverInfo, 0)   \
    X(RECORD, CsrvDriverResource, _, _)                   \
    X(SEQOFPTR32, CsrvDriverResInfo, CsrvDriverResource, 0) \
    X(RECORD, CsrvGetCsrvInfo, _, _)                      \
    X(RECORD, CsrvGetCsrvInfoConfEvent, _, _)             \
    X(RECORD, CsrvGetDriverInfo, _, _)                    \
    X(RECORD, CsrvGetDriverInfoConfEvent, _, _)           \
    X(RECORD, CsrvGetDriverResources, _, _)               \
    X(RECORD, CsrvGetDriverResConfEvent, _, _)            \
    X(RECORD, CsrvDeleteDriverResource, _, _)             \
    X(RECORD, CsrvDeleteDriverResourceConfEvent, _, _)    \
    X(RECORD, CsrvSetDriverResource, _, _)                \
    X(RECORD, CsrvSetDriverResourceConfEvent, _, _)       \
    X(RECORD, CsrvSetMsgTrace, _, _)

/* PDUs by number. */
#define QL_CSRV_PDUS(P)                           \
    P(1, CsrvGetCsrvInfo)                         \
    P(2, CsrvGetCsrvInfoConfEvent)                \
    P(3, CsrvGetDriverInfo)                       \
    P(4, CsrvGetDriverInfoConfEvent)              \
    P(5, CsrvGetDriverResources)                  \
    P(6, CsrvGetDriverResConfEvent)               \
    P(7, CsrvDeleteDriverResource)                \
    P(8, CsrvDeleteDriverResourceConfEvent)       \
    P(9, CsrvSetDriverResource)                   \
    P(10, CsrvSetDriverResourceConfEvent)         \
    P(11, CsrvSetMsgTrace)

/* Kept by hand beside the list and equal to its last number; CSRV_PDU_END_ in csrv.h comes out one
   higher, at 12. */
#define QL_CSRV_PDU_COUNT 11

#endif
