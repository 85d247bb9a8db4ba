/*
 * Value records of the qoam module (administration of the Qserver), as
 * handed to the session layer by qOamRequest and as delivered in an
 * EventBuffer.
 */
#ifndef QUILLON_QOAM_H
#define QUILLON_QOAM_H

#include <quillon/asn1_forms.h>
#include <quillon/qoam_schema.h>

#ifdef __cplusplus
extern "C" {
#endif

QL_QOAM_TYPES(QL_TYPEDEF)

/* PDU numbers of the qoam module (the header's messageType). */
enum {
#define QL_QOAM_PDU_NUMBER(no, name) name##_PDU = no,
    QL_QOAM_PDUS(QL_QOAM_PDU_NUMBER)
#undef QL_QOAM_PDU_NUMBER
    QOAM_PDU_END_
};

#ifdef __cplusplus
}
#endif

#endif
