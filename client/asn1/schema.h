// Descriptor tables of the message modules: what the codec knows of every
// named type, record field and PDU. The tables are generated from the
// modules' X-macro lists (include/quillon/*_schema.h) by the macros at the
// end of this file, so the C value records and their descriptions cannot
// drift apart: sizes and offsets come from the compiler's own layout.
#pragma once

#include <quillon/asn1_forms.h>

#include <cstddef>
#include <cstdint>

namespace ql::asn1 {

enum class Kind : uint8_t {
    Int16,
    Uint16,      // 16 bits sent as a signed INTEGER, received in either sign
    Int32,
    Enum,
    Bool,
    Nil,
    Text,        // char[bound]
    TextPtr,     // char*, at most `bound` characters (0: no bound)
    Octets,      // {u16 length; bound octets}
    OctetsPtr,   // {u16/u32 length; pointer}
    Bits,        // BIT STRING of `bound` bits in a word of `size` bytes
    SeqOf,       // {u16 count; elem list[bound]}
    SeqOfPtr,    // {u16/u32 count; elem *list}
    Ptr,         // pointer to one elem
    Record,      // SEQUENCE of fields
};

struct Field;

struct Type {
    const char* name;      // named type, or nullptr for a field's own form
    Kind kind;
    uint8_t countSize;     // width of the count or length word: 2 or 4
    uint32_t size;         // bytes of the value record (sizeof)
    uint32_t align;        // its alignment (alignof)
    uint32_t bound;        // characters, octets, elements or bits; enum max
    uint32_t dataOffset;   // offset of the octets or elements after the count
    const Type* elem;      // element or target type
    const Field* fields;   // members of a record
    uint16_t fieldCount;
};

struct Field {
    const char* name;
    uint32_t offset;
    const Type* type;
};

// A module: its PDUs by number (1..pduCount; pdus[0] is PDU 1).
struct Module {
    const char* name;
    const Type* const* pdus;
    uint16_t pduCount;
    void (*init)();        // registration entry; does nothing
};

inline const Type* pduType(const Module& m, unsigned pdu) {
    return (pdu >= 1 && pdu <= m.pduCount) ? m.pdus[pdu - 1] : nullptr;
}

// Element types of lists of plain integers.
extern const Type qlt_INTEGER16;
extern const Type qlt_INTEGER32;

}  // namespace ql::asn1

// ---------------------------------------------------------------------------
// Table generation from the X-macro lists.
//
// QL_FORM_<KIND>(C, a, b) is the Type of a value of C type C with the form's
// arguments; QL_DEFINE_TYPE(KIND, Name, a, b) defines qlt_<Name>, and for a
// record also the table of its fields.

#define QL_T_ ::ql::asn1::Type
#define QL_K_ ::ql::asn1::Kind
#define QL_SCALAR_(C, kind, bound) \
    QL_T_{nullptr, QL_K_::kind, 0, sizeof(C), alignof(C), bound, 0, nullptr, nullptr, 0}

#define QL_FORM_INT16(C, a, b) QL_SCALAR_(C, Int16, 0)
#define QL_FORM_UINT16(C, a, b) QL_SCALAR_(C, Uint16, 0)
#define QL_FORM_INT32(C, a, b) QL_SCALAR_(C, Int32, 0)
#define QL_FORM_ENUM(C, a, b) QL_SCALAR_(C, Enum, a)
#define QL_FORM_BOOL(C, a, b) QL_SCALAR_(C, Bool, 0)
#define QL_FORM_NIL(C, a, b) QL_SCALAR_(C, Nil, 0)
#define QL_FORM_TEXT(C, a, b) QL_SCALAR_(C, Text, a)
#define QL_FORM_TEXTPTR(C, a, b) QL_SCALAR_(C, TextPtr, a)
#define QL_FORM_BITS8(C, a, b) QL_SCALAR_(C, Bits, a)
#define QL_FORM_BITS16(C, a, b) QL_SCALAR_(C, Bits, a)
#define QL_FORM_BITS32(C, a, b) QL_SCALAR_(C, Bits, a)
#define QL_FORM_OCTETS(C, a, b) \
    QL_T_{nullptr, QL_K_::Octets, 2, sizeof(C), alignof(C), a, offsetof(C, value), nullptr, nullptr, 0}
#define QL_FORM_OCTETSPTR16(C, a, b) \
    QL_T_{nullptr, QL_K_::OctetsPtr, 2, sizeof(C), alignof(C), a, offsetof(C, value), nullptr, nullptr, 0}
#define QL_FORM_OCTETSPTR32(C, a, b) \
    QL_T_{nullptr, QL_K_::OctetsPtr, 4, sizeof(C), alignof(C), a, offsetof(C, value), nullptr, nullptr, 0}
#define QL_FORM_SEQOF(C, a, b) \
    QL_T_{nullptr, QL_K_::SeqOf, 2, sizeof(C), alignof(C), b, offsetof(C, list), &qlt_##a, nullptr, 0}
#define QL_FORM_SEQOFPTR16(C, a, b) \
    QL_T_{nullptr, QL_K_::SeqOfPtr, 2, sizeof(C), alignof(C), b, offsetof(C, list), &qlt_##a, nullptr, 0}
#define QL_FORM_SEQOFPTR32(C, a, b) \
    QL_T_{nullptr, QL_K_::SeqOfPtr, 4, sizeof(C), alignof(C), b, offsetof(C, list), &qlt_##a, nullptr, 0}
#define QL_FORM_PTR(C, a, b) QL_T_{nullptr, QL_K_::Ptr, 0, sizeof(C), alignof(C), 0, 0, &qlt_##a, nullptr, 0}

// A field's own form: a Type object per field, except for fields of a named
// type, which point at that type's descriptor.
#define QL_FIELD_FORM(member, kind, a, b) QL_FIELD_FORM_##kind(member, a, b)
#define QL_FIELD_FORM_TYPE(member, a, b) \
    static constexpr const ::ql::asn1::Type* form_##member = &qlt_##a;
#define QL_FIELD_FORM_GENERIC_(member, kind, a, b)                                   \
    static constexpr ::ql::asn1::Type formv_##member = QL_FORM_##kind(decltype(Rec::member), a, b); \
    static constexpr const ::ql::asn1::Type* form_##member = &formv_##member;
#define QL_FIELD_FORM_INT16(m, a, b) QL_FIELD_FORM_GENERIC_(m, INT16, a, b)
#define QL_FIELD_FORM_UINT16(m, a, b) QL_FIELD_FORM_GENERIC_(m, UINT16, a, b)
#define QL_FIELD_FORM_INT32(m, a, b) QL_FIELD_FORM_GENERIC_(m, INT32, a, b)
#define QL_FIELD_FORM_ENUM(m, a, b) QL_FIELD_FORM_GENERIC_(m, ENUM, a, b)
#define QL_FIELD_FORM_BOOL(m, a, b) QL_FIELD_FORM_GENERIC_(m, BOOL, a, b)
#define QL_FIELD_FORM_NIL(m, a, b) QL_FIELD_FORM_GENERIC_(m, NIL, a, b)
#define QL_FIELD_FORM_TEXT(m, a, b) QL_FIELD_FORM_GENERIC_(m, TEXT, a, b)
#define QL_FIELD_FORM_TEXTPTR(m, a, b) QL_FIELD_FORM_GENERIC_(m, TEXTPTR, a, b)
#define QL_FIELD_FORM_OCTETS(m, a, b) QL_FIELD_FORM_GENERIC_(m, OCTETS, a, b)
#define QL_FIELD_FORM_OCTETSPTR16(m, a, b) QL_FIELD_FORM_GENERIC_(m, OCTETSPTR16, a, b)
#define QL_FIELD_FORM_OCTETSPTR32(m, a, b) QL_FIELD_FORM_GENERIC_(m, OCTETSPTR32, a, b)
#define QL_FIELD_FORM_BITS8(m, a, b) QL_FIELD_FORM_GENERIC_(m, BITS8, a, b)
#define QL_FIELD_FORM_BITS16(m, a, b) QL_FIELD_FORM_GENERIC_(m, BITS16, a, b)
#define QL_FIELD_FORM_BITS32(m, a, b) QL_FIELD_FORM_GENERIC_(m, BITS32, a, b)
#define QL_FIELD_FORM_SEQOF(m, a, b) QL_FIELD_FORM_GENERIC_(m, SEQOF, a, b)
#define QL_FIELD_FORM_SEQOFPTR16(m, a, b) QL_FIELD_FORM_GENERIC_(m, SEQOFPTR16, a, b)
#define QL_FIELD_FORM_SEQOFPTR32(m, a, b) QL_FIELD_FORM_GENERIC_(m, SEQOFPTR32, a, b)
#define QL_FIELD_FORM_PTR(m, a, b) QL_FIELD_FORM_GENERIC_(m, PTR, a, b)

#define QL_FIELD_ENTRY(member, kind, a, b) \
    ::ql::asn1::Field{#member, offsetof(Rec, member), form_##member},

// One named type of a module: qlt_<Name>.
#define QL_DEFINE_TYPE(kind, name, a, b) QL_DEFINE_TYPE_##kind(name, a, b)
#define QL_DEFINE_TYPE_RECORD(name, a, b)                                              \
    namespace record_##name {                                                          \
    using Rec = ::name;                                                                \
    QL_FIELDS_##name(QL_FIELD_FORM)                                                    \
    static constexpr ::ql::asn1::Field fields[] = {QL_FIELDS_##name(QL_FIELD_ENTRY)};  \
    }                                                                                  \
    constexpr ::ql::asn1::Type qlt_##name{#name, QL_K_::Record, 0, sizeof(::name), alignof(::name), 0, 0, \
        nullptr, record_##name::fields,                                               \
        static_cast<uint16_t>(sizeof(record_##name::fields) / sizeof(::ql::asn1::Field))};
#define QL_NAMED_(name, form) constexpr ::ql::asn1::Type qlt_##name = ::ql::asn1::named(#name, form);
#define QL_DEFINE_TYPE_INT16(n, a, b) QL_NAMED_(n, QL_FORM_INT16(::n, a, b))
#define QL_DEFINE_TYPE_UINT16(n, a, b) QL_NAMED_(n, QL_FORM_UINT16(::n, a, b))
#define QL_DEFINE_TYPE_INT32(n, a, b) QL_NAMED_(n, QL_FORM_INT32(::n, a, b))
#define QL_DEFINE_TYPE_ENUM(n, a, b) QL_NAMED_(n, QL_FORM_ENUM(::n, a, b))
#define QL_DEFINE_TYPE_BOOL(n, a, b) QL_NAMED_(n, QL_FORM_BOOL(::n, a, b))
#define QL_DEFINE_TYPE_NIL(n, a, b) QL_NAMED_(n, QL_FORM_NIL(::n, a, b))
#define QL_DEFINE_TYPE_TEXT(n, a, b) QL_NAMED_(n, QL_FORM_TEXT(::n, a, b))
#define QL_DEFINE_TYPE_TEXTPTR(n, a, b) QL_NAMED_(n, QL_FORM_TEXTPTR(::n, a, b))
#define QL_DEFINE_TYPE_OCTETS(n, a, b) QL_NAMED_(n, QL_FORM_OCTETS(::n, a, b))
#define QL_DEFINE_TYPE_OCTETSPTR16(n, a, b) QL_NAMED_(n, QL_FORM_OCTETSPTR16(::n, a, b))
#define QL_DEFINE_TYPE_OCTETSPTR32(n, a, b) QL_NAMED_(n, QL_FORM_OCTETSPTR32(::n, a, b))
#define QL_DEFINE_TYPE_BITS8(n, a, b) QL_NAMED_(n, QL_FORM_BITS8(::n, a, b))
#define QL_DEFINE_TYPE_BITS16(n, a, b) QL_NAMED_(n, QL_FORM_BITS16(::n, a, b))
#define QL_DEFINE_TYPE_BITS32(n, a, b) QL_NAMED_(n, QL_FORM_BITS32(::n, a, b))
#define QL_DEFINE_TYPE_SEQOF(n, a, b) QL_NAMED_(n, QL_FORM_SEQOF(::n, a, b))
#define QL_DEFINE_TYPE_SEQOFPTR16(n, a, b) QL_NAMED_(n, QL_FORM_SEQOFPTR16(::n, a, b))
#define QL_DEFINE_TYPE_SEQOFPTR32(n, a, b) QL_NAMED_(n, QL_FORM_SEQOFPTR32(::n, a, b))
#define QL_DEFINE_TYPE_PTR(n, a, b) QL_NAMED_(n, QL_FORM_PTR(::n, a, b))
// A named type that is another named type under a new name.
#define QL_DEFINE_TYPE_TYPE(n, a, b) QL_NAMED_(n, qlt_##a)

// The PDU table of a module; pdusNumberedInOrder checks the numbers of the
// list run 1, 2, ... without gaps.
#define QL_PDU_ENTRY(no, name) &qlt_##name,
#define QL_PDU_NUMBER(no, name) no,

namespace ql::asn1 {
constexpr Type named(const char* name, Type form) {
    form.name = name;
    return form;
}

template <size_t N>
constexpr bool pdusNumberedInOrder(const int (&numbers)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (numbers[i] != static_cast<int>(i + 1)) return false;
    return true;
}
}  // namespace ql::asn1
