/*
 * The forms a field or a named type of a message module can take, and the
 * C declarations they stand for.
 *
 * Each module is written once, as X-macro lists in its *_schema.h header:
 *   - a type list  X(KIND, Name, a, b)   one entry per named type, in order;
 *   - per record   QL_FIELDS_<Name>(F)   one F(member, KIND, a, b) per field;
 *   - a PDU list   P(number, Name)       the module's PDUs, numbered from 1.
 * This header turns those lists into C typedefs; the codec turns the same
 * lists into its descriptor tables, so there is no second copy of a field.
 *
 * KIND, a, b:
 *   INT16, INT32                 signed 16/32-bit INTEGER            (a, b unused)
 *   UINT16                       unsigned 16-bit number that travels as INTEGER: sent
 *                                as the signed value of its 16 bits, received in
 *                                either sign
 *   ENUM         m               ENUMERATED held in 32 bits, largest value m
 *   BOOL, NIL                    BOOLEAN, NULL: one byte each
 *   TEXT         n               IA5String in char[n] with its NUL
 *   TEXTPTR      n               pointer to IA5String of <= n chars (0: no bound)
 *   OCTETS       n               {u16 length; n octets}
 *   OCTETSPTR16  n               {u16 length; pointer}  (n: bound, 0: none)
 *   OCTETSPTR32  n               {u32 length; pointer}  (n: bound, 0: none)
 *   BITS8, BITS16, BITS32  b     BIT STRING of b bits in an 8/16/32-bit word
 *   SEQOF        T, n            {u16 count; T list[n]}
 *   SEQOFPTR16   T, n            {u16 count; T *list}   (n: bound, 0: none)
 *   SEQOFPTR32   T, n            {u32 count; T *list}   (n: bound, 0: none)
 *   PTR          T               pointer to a T
 *   TYPE         T               a field of the named type T
 *   RECORD                       (type list only) SEQUENCE of QL_FIELDS_<Name>
 * Unused arguments are written as _.
 *
 * A member whose name is a C++ keyword carries a trailing underscore
 * (typename_); the value printer shows the name without it.
 */
#ifndef QUILLON_ASN1_FORMS_H
#define QUILLON_ASN1_FORMS_H

#include <stdint.h>

/* Element types of lists of plain integers. */
typedef int16_t INTEGER16;
typedef int32_t INTEGER32;

#define QL_DECL_INT16(n, a, b)       int16_t n;
#define QL_DECL_UINT16(n, a, b)      uint16_t n;
#define QL_DECL_INT32(n, a, b)       int32_t n;
#define QL_DECL_ENUM(n, a, b)        int32_t n;
#define QL_DECL_BOOL(n, a, b)        unsigned char n;
#define QL_DECL_NIL(n, a, b)         unsigned char n;
#define QL_DECL_TEXT(n, a, b)        char n[a];
#define QL_DECL_TEXTPTR(n, a, b)     char *n;
#define QL_DECL_OCTETS(n, a, b)      struct { uint16_t length; unsigned char value[a]; } n;
#define QL_DECL_OCTETSPTR16(n, a, b) struct { uint16_t length; unsigned char *value; } n;
#define QL_DECL_OCTETSPTR32(n, a, b) struct { uint32_t length; unsigned char *value; } n;
#define QL_DECL_BITS8(n, a, b)       uint8_t n;
#define QL_DECL_BITS16(n, a, b)      uint16_t n;
#define QL_DECL_BITS32(n, a, b)      uint32_t n;
#define QL_DECL_SEQOF(n, a, b)       struct { uint16_t count; a list[b]; } n;
#define QL_DECL_SEQOFPTR16(n, a, b)  struct { uint16_t count; a *list; } n;
#define QL_DECL_SEQOFPTR32(n, a, b)  struct { uint32_t count; a *list; } n;
#define QL_DECL_PTR(n, a, b)         a *n;
#define QL_DECL_TYPE(n, a, b)        a n;

/* One member of a record. */
#define QL_FIELD_DECL(name, kind, a, b) QL_DECL_##kind(name, a, b)

/* One named type: a record becomes a struct, every other form a typedef. */
#define QL_TYPEDEF(kind, name, a, b) QL_TYPEDEF_##kind(name, a, b)
#define QL_TYPEDEF_RECORD(name, a, b) \
    typedef struct name { QL_FIELDS_##name(QL_FIELD_DECL) } name;
#define QL_TYPEDEF_INT16(name, a, b)       typedef QL_DECL_INT16(name, a, b)
#define QL_TYPEDEF_UINT16(name, a, b)      typedef QL_DECL_UINT16(name, a, b)
#define QL_TYPEDEF_INT32(name, a, b)       typedef QL_DECL_INT32(name, a, b)
#define QL_TYPEDEF_ENUM(name, a, b)        typedef QL_DECL_ENUM(name, a, b)
#define QL_TYPEDEF_BOOL(name, a, b)        typedef QL_DECL_BOOL(name, a, b)
#define QL_TYPEDEF_NIL(name, a, b)         typedef QL_DECL_NIL(name, a, b)
#define QL_TYPEDEF_TEXT(name, a, b)        typedef QL_DECL_TEXT(name, a, b)
#define QL_TYPEDEF_TEXTPTR(name, a, b)     typedef QL_DECL_TEXTPTR(name, a, b)
#define QL_TYPEDEF_OCTETS(name, a, b)      typedef QL_DECL_OCTETS(name, a, b)
#define QL_TYPEDEF_OCTETSPTR16(name, a, b) typedef QL_DECL_OCTETSPTR16(name, a, b)
#define QL_TYPEDEF_OCTETSPTR32(name, a, b) typedef QL_DECL_OCTETSPTR32(name, a, b)
#define QL_TYPEDEF_BITS8(name, a, b)       typedef QL_DECL_BITS8(name, a, b)
#define QL_TYPEDEF_BITS16(name, a, b)      typedef QL_DECL_BITS16(name, a, b)
#define QL_TYPEDEF_BITS32(name, a, b)      typedef QL_DECL_BITS32(name, a, b)
#define QL_TYPEDEF_SEQOF(name, a, b)       typedef QL_DECL_SEQOF(name, a, b)
#define QL_TYPEDEF_SEQOFPTR16(name, a, b)  typedef QL_DECL_SEQOFPTR16(name, a, b)
#define QL_TYPEDEF_SEQOFPTR32(name, a, b)  typedef QL_DECL_SEQOFPTR32(name, a, b)
#define QL_TYPEDEF_PTR(name, a, b)         typedef QL_DECL_PTR(name, a, b)
#define QL_TYPEDEF_TYPE(name, a, b)        typedef QL_DECL_TYPE(name, a, b)

#endif
