// A small module used only by the tests: one PDU per form the codec knows,
// so that each form's octets can be checked alone, and a nested PDU that
// uses them together.
#pragma once

#include <quillon/asn1_forms.h>

// Each field list applies the macro it is given to every field in turn, so one list can serve both
// the C declaration and the codec's description.
#define QL_FIELDS_TstInt16(F) F(v, INT16, _, _)
#define QL_FIELDS_TstInt32(F) F(v, INT32, _, _)
#define QL_FIELDS_TstUint16(F) F(v, UINT16, _, _)
#define QL_FIELDS_TstBits32(F) F(v, BITS32, 32, _)
// Widths of 4 and 14 bits end inside an octet: 14 bits fill one octet and six bits of a second.
#define QL_FIELDS_TstBits4(F) F(v, BITS8, 4, _)
#define QL_FIELDS_TstBits14(F) F(v, BITS16, 14, _)
#define QL_FIELDS_TstText(F) F(v, TEXTPTR, 0, _)
#define QL_FIELDS_TstBool(F) F(v, BOOL, _, _)
#define QL_FIELDS_TstOctets(F) F(v, OCTETS, 5, _)
#define QL_FIELDS_TstOctets32(F) F(v, OCTETSPTR32, 0, _)
#define QL_FIELDS_TstInline(F) F(v, SEQOF, INTEGER32, 3)
#define QL_FIELDS_TstList32(F) F(v, SEQOFPTR32, INTEGER16, 0)
#define QL_FIELDS_TstPair(F) \
    F(tag, TEXT, 5, _)       \
    F(n, INT16, _, _)
// The last field ends in an underscore because typename is a C++ keyword.
#define QL_FIELDS_TstNested(F)               \
    F(flag, BOOL, _, _)                      \
    F(name, TYPE, TstName, _)                \
    F(pairs, SEQOFPTR16, TstPair, 4)         \
    F(first, PTR, TstPair, _)                \
    F(hourly, TYPE, TstHourly, _)            \
    F(blob, OCTETSPTR16, 6, _)               \
    F(mask, TYPE, TstMask, _)                \
    F(comment, TEXTPTR, 7, _)                \
    F(typename_, INT32, _, _)

// The list expands in order and a type must be declared before it is named, so TstName, TstHourly,
// TstMask and TstPair stand above TstNested, whose fields use them. These four are not PDUs
// themselves.
#define QL_TST_TYPES(X)              \
    X(RECORD, TstInt16, _, _)        \
    X(RECORD, TstInt32, _, _)        \
    X(RECORD, TstBits32, _, _)       \
    X(RECORD, TstBits4, _, _)        \
    X(RECORD, TstBits14, _, _)       \
    X(RECORD, TstText, _, _)         \
    X(RECORD, TstBool, _, _)         \
    X(RECORD, TstOctets, _, _)       \
    X(RECORD, TstOctets32, _, _)     \
    X(RECORD, TstInline, _, _)       \
    X(RECORD, TstList32, _, _)       \
    X(TEXT, TstName, 4, _)           \
    X(SEQOF, TstHourly, INTEGER16, 2) \
    X(BITS32, TstMask, 32, _)        \
    X(RECORD, TstPair, _, _)         \
    X(RECORD, TstNested, _, _)       \
    X(OCTETSPTR32, TstBare, 0, _)    \
    X(RECORD, TstUint16, _, _)

// Numbers start at 1 while tstPdus is indexed from 0, so TstNested, number 12, is entry 11. Add a
// PDU at the end with the next number; tst_defs.cpp checks the numbering at compile time.
#define QL_TST_PDUS(P)  \
    P(1, TstInt16)      \
    P(2, TstInt32)      \
    P(3, TstBits32)     \
    P(4, TstBits4)      \
    P(5, TstBits14)     \
    P(6, TstText)       \
    P(7, TstBool)       \
    P(8, TstOctets)     \
    P(9, TstOctets32)   \
    P(10, TstInline)    \
    P(11, TstList32)    \
    P(12, TstNested)    \
    P(13, TstBare)      \
    P(14, TstUint16)

#ifdef __cplusplus
extern "C" {
#endif
QL_TST_TYPES(QL_TYPEDEF)
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "client/asn1/schema.h"
namespace ql::asn1 {
// A const object at namespace scope is local to its source file by default; this earlier extern
// declaration gives the definition in tst_defs.cpp external linkage.
extern const Module tst_asn_tbl;
}
#endif
