// Pieces shared by the encoder, the decoder and the printer.
#pragma once

#include "client/asn1/codec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ql::asn1 {

// Universal tags in their one-octet form.
enum : uint8_t {
    tagBoolean = 0x01,
    tagInteger = 0x02,
    tagBitString = 0x03,
    tagOctetString = 0x04,
    tagNull = 0x05,
    tagEnumerated = 0x0A,
    tagIA5String = 0x16,
    tagSequence = 0x30,
};

inline uint8_t tagOf(Kind kind) {
    switch (kind) {
    case Kind::Int16:
    case Kind::Uint16:
    case Kind::Int32: return tagInteger;
    case Kind::Enum: return tagEnumerated;
    case Kind::Bool: return tagBoolean;
    case Kind::Nil: return tagNull;
    case Kind::Text:
    case Kind::TextPtr: return tagIA5String;
    case Kind::Octets:
    case Kind::OctetsPtr: return tagOctetString;
    case Kind::Bits: return tagBitString;
    case Kind::SeqOf:
    case Kind::SeqOfPtr:
    case Kind::Record: return tagSequence;
    case Kind::Ptr: break;
    }
    return 0;
}

// Value records may sit at any address in a caller's buffer, so fields are
// read and written with memcpy rather than through typed pointers.
template <class T>
inline T load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

inline uint32_t loadCount(const uint8_t* p, unsigned width) {
    return width == 4 ? load<uint32_t>(p) : load<uint16_t>(p);
}
inline int32_t loadSigned(const uint8_t* p, const Type& t) {
    return t.size == 2 ? load<int16_t>(p) : load<int32_t>(p);
}
inline uint32_t loadWord(const uint8_t* p, unsigned bytes) {
    return bytes == 1 ? load<uint8_t>(p) : bytes == 2 ? load<uint16_t>(p) : load<uint32_t>(p);
}

inline void setError(CodecError* e, const char* format, ...) {
    if (!e) return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(e->text, sizeof e->text, format, ap);
    va_end(ap);
}

// The name a field is shown by: a trailing underscore (added where the name
// is a C++ keyword) is not part of it.
inline int shownNameLength(const char* name) {
    size_t n = std::strlen(name);
    if (n > 1 && name[n - 1] == '_') --n;
    return static_cast<int>(n);
}

}  // namespace ql::asn1
