/*
 * Value records of the drvr module: {u32 length; pointer to the octets},
 * as handed to the session layer by qsrvDriverRequest and as delivered in
 * an EventBuffer.
 */
#ifndef QUILLON_DRVR_H
#define QUILLON_DRVR_H

#include <quillon/asn1_forms.h>
#include <quillon/drvr_schema.h>

#ifdef __cplusplus
extern "C" {
#endif

QL_DRVR_TYPES(QL_TYPEDEF)

/* PDU numbers of the drvr module (the header's messageType). */
enum {
#define QL_DRVR_PDU_NUMBER(no, name) name##_PDU = no,
    QL_DRVR_PDUS(QL_DRVR_PDU_NUMBER)
#undef QL_DRVR_PDU_NUMBER
    DRVR_PDU_END_
};

#ifdef __cplusplus
}
#endif

#endif
