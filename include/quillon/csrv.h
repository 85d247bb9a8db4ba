/*
 * Value records of the csrv module (administration of the CSTA server), as
 * handed to the session layer by cOamRequest and as delivered in an
 * EventBuffer.
 */
#ifndef QUILLON_CSRV_H
#define QUILLON_CSRV_H

#include <quillon/asn1_forms.h>
#include <quillon/csrv_schema.h>

#ifdef __cplusplus
extern "C" {
#endif

QL_CSRV_TYPES(QL_TYPEDEF)

/* PDU numbers of the csrv module (the header's messageType). */
enum {
#define QL_CSRV_PDU_NUMBER(no, name) name##_PDU = no,
    QL_CSRV_PDUS(QL_CSRV_PDU_NUMBER)
#undef QL_CSRV_PDU_NUMBER
    CSRV_PDU_END_
};

#ifdef __cplusplus
}
#endif

#endif
