// BER decoder. It checks the octets against the schema and lays the value
// out in the caller's buffer in the same pass: the record first, then the
// texts, lists and octet strings its pointers reach, each placed at the next
// offset of its alignment. When the buffer runs out, decoding goes on without
// writing, so the size reported as needed comes from the very walk that
// places the value and decoding into exactly that many bytes succeeds.
#include "client/asn1/ber_internal.h"

#include <cstdlib>
#include <cstring>

namespace ql::asn1 {
namespace {

// A run of octets still to be read.
struct Span {
    const uint8_t* p;
    const uint8_t* end;
    size_t size() const { return static_cast<size_t>(end - p); }
    bool empty() const { return p == end; }
};

// Where the decoded value goes. Offsets count from the start of the buffer;
// writes beyond the capacity are dropped, never made.
class Placement {
public:
    Placement(uint8_t* base, size_t capacity) : base_(base), capacity_(capacity) {}

    // Reserves `size` bytes at the next multiple of `align`.
    uint64_t reserve(uint64_t size, uint32_t align) {
        used_ = (used_ + align - 1) / align * align;
        const uint64_t at = used_;
        used_ += size;
        return at;
    }
    uint64_t used() const { return used_; }

    // The bytes [at, at+size) when they lie wholly in the buffer.
    uint8_t* at(uint64_t offset, uint64_t size) const {
        return (base_ && offset + size <= capacity_) ? base_ + offset : nullptr;
    }
    void write(uint64_t offset, const void* src, size_t size) const {
        if (uint8_t* d = at(offset, size)) std::memcpy(d, src, size);
    }
    template <class T>
    void put(uint64_t offset, T v) const {
        write(offset, &v, sizeof v);
    }
    void zero(uint64_t offset, uint64_t size) const {
        if (uint8_t* d = at(offset, size)) std::memset(d, 0, size);
    }
    // The address a pointer field gets for data placed at `offset`.
    void putPointer(uint64_t field, uint64_t offset, bool present) const {
        const void* p = (present && base_) ? base_ + offset : nullptr;
        write(field, &p, sizeof p);
    }

private:
    uint8_t* base_;
    uint64_t capacity_;
    uint64_t used_ = 0;
};

// No decoded value may grow beyond this: a guard against counts that a
// hostile peer makes huge relative to their octets.
constexpr uint64_t maxValueSize = 64u * 1024 * 1024;

class Decoder {
public:
    Decoder(Placement& place, CodecError* error) : place_(place), error_(error) {}

    // Decodes one value of type `t` from the front of `in` into the bytes at
    // `offset` (reserved by the caller).
    bool value(const Type& t, Span& in, uint64_t offset);

private:
    bool fail(const char* what, const Type& t) {
        setError(error_, "decode: %s (%s)", what, t.name ? t.name : "field");
        return false;
    }
    bool tlv(Span& in, uint8_t tag, Span& content, const Type& t);
    bool integer(Span& in, const Type& t, uint64_t offset);
    bool text(const Span& c, const Type& t, uint64_t offset);
    bool octets(const Span& c, const Type& t, uint64_t offset);
    bool bits(const Span& c, const Type& t, uint64_t offset);
    bool countElements(Span c, uint32_t& count, const Type& t);
    bool elements(Span c, const Type& elem, uint32_t count, uint64_t first);
    bool list(const Span& c, const Type& t, uint64_t offset);
    bool record(Span c, const Type& t, uint64_t offset);
    bool reserveData(uint64_t size, uint32_t align, uint64_t& at, const Type& t) {
        at = place_.reserve(size, align);
        return place_.used() <= maxValueSize || fail("value too large", t);
    }

    Placement& place_;
    CodecError* error_;
};

// Reads a length in definite form: short, or long with up to four octets.
bool readLength(Span& in, size_t& length) {
    if (in.empty()) return false;
    const uint8_t first = *in.p++;
    if (first < 0x80) {
        length = first;
        return true;
    }
    const unsigned k = first & 0x7F;
    if (k == 0 || k > 4 || in.size() < k) return false;  // indefinite or absurd
    uint64_t len = 0;
    for (unsigned i = 0; i < k; ++i) len = (len << 8) | *in.p++;
    length = static_cast<size_t>(len);
    return len <= in.size();
}

bool Decoder::tlv(Span& in, uint8_t tag, Span& content, const Type& t) {
    if (in.empty()) return fail("value missing", t);
    if (*in.p != tag) return fail("unexpected tag", t);
    ++in.p;
    size_t len;
    if (!readLength(in, len) || len > in.size()) return fail("bad length", t);
    content = {in.p, in.p + len};
    in.p += len;
    return true;
}

bool Decoder::integer(Span& in, const Type& t, uint64_t offset) {
    Span c;
    if (!tlv(in, tagOf(t.kind), c, t)) return false;
    const size_t n = c.size();
    if (n == 0 || n > 4) return fail("integer of no or too many octets", t);
    if (n > 1 && ((c.p[0] == 0x00 && !(c.p[1] & 0x80)) || (c.p[0] == 0xFF && (c.p[1] & 0x80))))
        return fail("integer not in its shortest form", t);
    int64_t v = static_cast<int8_t>(c.p[0]);
    for (size_t i = 1; i < n; ++i) v = v * 256 + c.p[i];
    if (t.kind == Kind::Uint16) {
        if (v < INT16_MIN || v > UINT16_MAX) return fail("integer outside 16 bits", t);
        place_.put<uint16_t>(offset, static_cast<uint16_t>(v));
    } else if (t.size == 2) {
        if (v < INT16_MIN || v > INT16_MAX) return fail("integer outside 16 bits", t);
        place_.put<int16_t>(offset, static_cast<int16_t>(v));
    } else {
        place_.put<int32_t>(offset, static_cast<int32_t>(v));
    }
    return true;
}

bool Decoder::text(const Span& c, const Type& t, uint64_t offset) {
    const size_t n = c.size();
    // A value text ends at its NUL: one inside would hide what follows it.
    if (std::memchr(c.p, '\0', n)) return fail("NUL inside a text", t);
    if (t.kind == Kind::Text) {
        if (n >= t.bound) return fail("text longer than its field", t);
        place_.write(offset, c.p, n);
        place_.put<char>(offset + n, '\0');
        return true;
    }
    if (t.bound && n > t.bound) return fail("text longer than its bound", t);
    uint64_t at;
    if (!reserveData(n + 1, 1, at, t)) return false;
    place_.write(at, c.p, n);
    place_.put<char>(at + n, '\0');
    place_.putPointer(offset, at, true);
    return true;
}

bool Decoder::octets(const Span& c, const Type& t, uint64_t offset) {
    const size_t n = c.size();
    if (t.kind == Kind::Octets) {
        if (n > t.bound) return fail("octet string longer than its field", t);
        place_.put<uint16_t>(offset, static_cast<uint16_t>(n));
        place_.write(offset + t.dataOffset, c.p, n);
        return true;
    }
    if ((t.bound && n > t.bound) || (t.countSize == 2 && n > UINT16_MAX))
        return fail("octet string longer than its bound", t);
    uint64_t at;
    if (!reserveData(n, 1, at, t)) return false;
    place_.write(at, c.p, n);
    if (t.countSize == 2)
        place_.put<uint16_t>(offset, static_cast<uint16_t>(n));
    else
        place_.put<uint32_t>(offset, static_cast<uint32_t>(n));
    place_.putPointer(offset + t.dataOffset, at, n != 0);
    return true;
}

bool Decoder::bits(const Span& c, const Type& t, uint64_t offset) {
    if (c.empty()) return fail("bit string without its unused-bits octet", t);
    const unsigned unused = c.p[0];
    const size_t n = c.size() - 1;
    if (unused > 7 || (n == 0 && unused != 0)) return fail("bad unused-bits count", t);
    if (n * 8 - unused > t.bound) return fail("bit string longer than its bound", t);
    const unsigned wordBits = t.size * 8;
    uint32_t word = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t octet = c.p[1 + i];
        if (i + 1 == n) octet &= 0xFFu << unused;  // the unused bits carry nothing
        word |= octet << (wordBits - 8 * (i + 1));
    }
    if (t.size == 1)
        place_.put<uint8_t>(offset, static_cast<uint8_t>(word));
    else if (t.size == 2)
        place_.put<uint16_t>(offset, static_cast<uint16_t>(word));
    else
        place_.put<uint32_t>(offset, word);
    return true;
}

bool Decoder::countElements(Span c, uint32_t& count, const Type& t) {
    // Steps over the elements' tags and lengths only; their contents are
    // checked when they are decoded.
    count = 0;
    while (!c.empty()) {
        ++c.p;
        size_t len;
        if (!readLength(c, len) || len > c.size()) return fail("bad length in list", t);
        c.p += len;
        ++count;
    }
    return true;
}

bool Decoder::elements(Span c, const Type& elem, uint32_t count, uint64_t first) {
    for (uint32_t i = 0; i < count; ++i)
        if (!value(elem, c, first + static_cast<uint64_t>(i) * elem.size)) return false;
    return true;
}

bool Decoder::list(const Span& c, const Type& t, uint64_t offset) {
    uint32_t count;
    if (!countElements(c, count, t)) return false;
    const Type& elem = *t.elem;
    if (t.kind == Kind::SeqOf) {
        if (count > t.bound) return fail("list longer than its field", t);
        place_.put<uint16_t>(offset, static_cast<uint16_t>(count));
        return elements(c, elem, count, offset + t.dataOffset);
    }
    if ((t.bound && count > t.bound) || (t.countSize == 2 && count > UINT16_MAX))
        return fail("list longer than its bound", t);
    uint64_t at;
    if (!reserveData(static_cast<uint64_t>(count) * elem.size, elem.align, at, t)) return false;
    place_.zero(at, static_cast<uint64_t>(count) * elem.size);
    if (t.countSize == 2)
        place_.put<uint16_t>(offset, static_cast<uint16_t>(count));
    else
        place_.put<uint32_t>(offset, count);
    place_.putPointer(offset + t.dataOffset, at, count != 0);
    return elements(c, elem, count, at);
}

bool Decoder::record(Span c, const Type& t, uint64_t offset) {
    for (uint16_t i = 0; i < t.fieldCount; ++i)
        if (!value(*t.fields[i].type, c, offset + t.fields[i].offset)) return false;
    return c.empty() || fail("octets after the last field", t);
}

bool Decoder::value(const Type& t, Span& in, uint64_t offset) {
    Span c;
    switch (t.kind) {
    case Kind::Int16:
    case Kind::Uint16:
    case Kind::Int32:
    case Kind::Enum:
        return integer(in, t, offset);
    case Kind::Bool:
        if (!tlv(in, tagBoolean, c, t)) return false;
        if (c.size() != 1) return fail("boolean not of one octet", t);
        place_.put<uint8_t>(offset, c.p[0] ? 1 : 0);
        return true;
    case Kind::Nil:
        if (!tlv(in, tagNull, c, t)) return false;
        return c.empty() || fail("null with content", t);
    case Kind::Text:
    case Kind::TextPtr:
        return tlv(in, tagIA5String, c, t) && text(c, t, offset);
    case Kind::Octets:
    case Kind::OctetsPtr:
        return tlv(in, tagOctetString, c, t) && octets(c, t, offset);
    case Kind::Bits:
        return tlv(in, tagBitString, c, t) && bits(c, t, offset);
    case Kind::SeqOf:
    case Kind::SeqOfPtr:
        return tlv(in, tagSequence, c, t) && list(c, t, offset);
    case Kind::Ptr: {
        uint64_t at;
        if (!reserveData(t.elem->size, t.elem->align, at, t)) return false;
        place_.zero(at, t.elem->size);
        place_.putPointer(offset, at, true);
        return value(*t.elem, in, at);
    }
    case Kind::Record:
        return tlv(in, tagSequence, c, t) && record(c, t, offset);
    }
    return fail("unknown form", t);
}

// The whole PDU: the top record at offset 0, nothing after it.
CodecStatus decodeInto(const Type& t, const uint8_t* ber, size_t length, Placement& place,
                       CodecError* error) {
    if (!ber && length) return CodecStatus::malformed;
    Decoder dec(place, error);
    Span in{ber, ber + length};
    const uint64_t top = place.reserve(t.size, t.align);
    place.zero(top, t.size);
    if (!dec.value(t, in, top)) return CodecStatus::malformed;
    if (!in.empty()) {
        setError(error, "decode: octets after the PDU (%s)", t.name);
        return CodecStatus::malformed;
    }
    return CodecStatus::ok;
}

}  // namespace

CodecStatus decodePDU(const Module& module, unsigned pdu, const uint8_t* ber, size_t length,
                      void* buf, size_t capacity, size_t* needed, CodecError* error) {
    const Type* t = pduType(module, pdu);
    if (!t) {
        setError(error, "decode: %s has no PDU %u", module.name, pdu);
        return CodecStatus::badPdu;
    }
    Placement place(static_cast<uint8_t*>(buf), buf ? capacity : 0);
    const CodecStatus s = decodeInto(*t, ber, length, place, error);
    if (needed) *needed = static_cast<size_t>(place.used());
    if (s != CodecStatus::ok) return s;
    return place.used() <= (buf ? capacity : 0) ? CodecStatus::ok : CodecStatus::bufferTooSmall;
}

CodecStatus decodePDUAlloc(const Module& module, unsigned pdu, const uint8_t* ber, size_t length,
                           void** value, size_t* needed, CodecError* error) {
    *value = nullptr;
    size_t size = 0;
    CodecStatus s = decodePDU(module, pdu, ber, length, nullptr, 0, &size, error);
    if (s != CodecStatus::bufferTooSmall && s != CodecStatus::ok) return s;
    void* mem = std::malloc(size ? size : 1);
    if (!mem) return CodecStatus::noMemory;
    s = decodePDU(module, pdu, ber, length, mem, size, needed, error);
    if (s != CodecStatus::ok) {
        std::free(mem);
        return s;
    }
    *value = mem;
    return CodecStatus::ok;
}

void releasePDU(const Module&, unsigned, void* value) { std::free(value); }

}  // namespace ql::asn1
