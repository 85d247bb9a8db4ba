// BER encoder. It writes from the last octet of the buffer towards the first,
// so that every length is known before the octets that announce it, and
// encodes each PDU in one pass over its value record.
#include "client/asn1/ber_internal.h"

namespace ql::asn1 {
namespace {

// Walks a value record by its schema type and grows the encoding downwards. value() picks the form
// by kind; the helpers put the content down first and then call header(), which sets length and
// tag before it. A false return from any step ends the whole walk, so the first failure is the one
// status() reports. data() is a complete PDU only after value() has returned true.
class Encoder {
public:
    Encoder(uint8_t* buf, size_t capacity, CodecError* error)
        : start_(buf), pos_(buf + capacity), error_(error) {}

    CodecStatus status() const { return status_; }
    const uint8_t* data() const { return pos_; }
    size_t room() const { return static_cast<size_t>(pos_ - start_); }

    // Encodes one value of type `t` held at `src`.
    bool value(const Type& t, const uint8_t* src);

private:
    // Returns false in every case, so a caller can record the failure and leave in one statement.
    bool fail(CodecStatus s, const char* what, const Type& t) {
        status_ = s;
        setError(error_, "encode: %s (%s)", what, t.name ? t.name : "field");
        return false;
    }
    bool noRoom(const Type& t) { return fail(CodecStatus::noRoom, "PDU does not fit the buffer", t); }

    // The room check comes before pos_ moves, so pos_ never drops below start_ and a refused write
    // leaves the buffer as it was. The block keeps its own octet order; only successive blocks run
    // backwards. With n of 0, p may be null, which memcpy must not be given.
    bool putBytes(const void* p, size_t n, const Type& t) {
        if (n > room()) return noRoom(t);
        pos_ -= n;
        if (n) std::memcpy(pos_, p, n);
        return true;
    }
    bool putByte(uint8_t b, const Type& t) { return putBytes(&b, 1, t); }

    // Tag and length in front of `contentLength` octets already written.
    bool header(uint8_t tag, size_t contentLength, const Type& t);
    bool integer(int32_t v, uint8_t tag, const Type& t);
    bool text(const char* s, size_t n, const Type& t);
    bool bits(uint32_t word, const Type& t);
    bool elements(const Type& elem, const uint8_t* first, uint32_t count, const Type& t);
    bool record(const Type& t, const uint8_t* src);

    uint8_t* start_;
    // Octets from here to the end of the buffer are written; those from start_ up to here are
    // still free.
    uint8_t* pos_;
    CodecError* error_;
    CodecStatus status_ = CodecStatus::ok;
};

bool Encoder::header(uint8_t tag, size_t contentLength, const Type& t) {
    // Short form below 127; from 127 on the long form with as few octets as
    // possible (127 goes out as 0x81 0x7F).
    if (contentLength < 127) {
        if (!putByte(static_cast<uint8_t>(contentLength), t)) return false;
    } else {
        // Low octets go first because writing runs backwards. A length of 300 (0x12C) puts 2C,
        // then 01, then 82 for k = 2, and so reads 82 01 2C after the tag.
        uint8_t k = 0;
        for (size_t len = contentLength; len; len >>= 8, ++k)
            if (!putByte(static_cast<uint8_t>(len & 0xFF), t)) return false;
        if (!putByte(static_cast<uint8_t>(0x80 | k), t)) return false;
    }
    return putByte(tag, t);
}

bool Encoder::integer(int32_t v, uint8_t tag, const Type& t) {
    // Fewest two's-complement octets: drop leading octets that merely repeat
    // the sign of the next one.
    uint8_t octets[4];
    for (int i = 0; i < 4; ++i) octets[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (24 - 8 * i));
    int first = 0;
    // 128 is 00 00 00 80 and keeps two octets, 00 80, since 80 alone would read as -128; -1
    // shrinks to FF. Stopping at 3 leaves one octet for zero. The decoder refuses integers that
    // are not this short.
    while (first < 3 && ((octets[first] == 0x00 && !(octets[first + 1] & 0x80)) ||
                         (octets[first] == 0xFF && (octets[first + 1] & 0x80))))
        ++first;
    size_t n = static_cast<size_t>(4 - first);
    return putBytes(octets + first, n, t) && header(tag, n, t);
}

bool Encoder::text(const char* s, size_t n, const Type& t) {
    return putBytes(s, n, t) && header(tagIA5String, n, t);
}

bool Encoder::bits(uint32_t word, const Type& t) {
    const unsigned b = t.bound, wordBits = t.size * 8;
    // The schema's bound fixes the length, whatever the word holds. With a bound of 10, nbytes is
    // 2 and unused is 6, so three content octets go out, the first being 06.
    const unsigned nbytes = (b + 7) / 8, unused = (8 - b % 8) % 8;
    uint8_t octets[5];
    octets[0] = static_cast<uint8_t>(unused);
    for (unsigned i = 0; i < nbytes; ++i)
        octets[1 + i] = static_cast<uint8_t>(word >> (wordBits - 8 * (i + 1)));
    // Clears stray bits of the caller's word below the last used one; with 6 unused bits the mask
    // is C0.
    if (nbytes) octets[nbytes] &= static_cast<uint8_t>(0xFF << unused);
    return putBytes(octets, nbytes + 1, t) && header(tagBitString, nbytes + 1, t);
}

bool Encoder::elements(const Type& elem, const uint8_t* first, uint32_t count, const Type& t) {
    // Each element takes at least two octets; a count that cannot fit is
    // refused before any element is read, so a wild count never makes the
    // encoder walk beyond the caller's array.
    if (count > room() / 2) return noRoom(t);
    const size_t before = room();
    // The last element is written first so that the first one ends up in front. The drop in room()
    // is the content length: from 100 to 91 means 9 octets.
    for (uint32_t i = count; i-- > 0;)
        if (!value(elem, first + static_cast<size_t>(i) * elem.size)) return false;
    return header(tagSequence, before - room(), t);
}

bool Encoder::record(const Type& t, const uint8_t* src) {
    const size_t before = room();
    // Fields go last to first for the same reason. A record without fields skips the loop and
    // becomes 30 00.
    for (uint16_t i = t.fieldCount; i-- > 0;)
        if (!value(*t.fields[i].type, src + t.fields[i].offset)) return false;
    return header(tagSequence, before - room(), t);
}

bool Encoder::value(const Type& t, const uint8_t* src) {
    switch (t.kind) {
    case Kind::Int16:
    case Kind::Uint16:
    case Kind::Int32:
    case Kind::Enum:
        // A two-byte Uint16 is loaded as signed too: 65535 goes out as -1, which the decoder
        // accepts for this kind and casts back to 65535.
        return integer(loadSigned(src, t), tagOf(t.kind), t);
    case Kind::Bool:
        return putByte(*src ? 0xFF : 0x00, t) && header(tagBoolean, 1, t);
    case Kind::Nil:
        return header(tagNull, 0, t);
    case Kind::Text: {
        const size_t n = strnlen(reinterpret_cast<const char*>(src), t.bound);
        // The bound counts the NUL, so a field of 16 holds at most 15 characters; reaching the
        // bound means no NUL was found.
        if (n >= t.bound) return fail(CodecStatus::badValue, "text longer than its field", t);
        return text(reinterpret_cast<const char*>(src), n, t);
    }
    case Kind::TextPtr: {
        const char* s = load<const char*>(src);
        // A null pointer is sent as an empty text, so the receiver cannot tell the two apart.
        if (!s) return text("", 0, t);
        // Unbounded texts are measured only as far as the buffer could
        // hold them.
        const size_t limit = t.bound ? t.bound : room();
        // Looking one character past the limit tells a text that just fits from a longer one: with
        // a bound of 5, a result of 6 is refused.
        const size_t n = strnlen(s, limit + 1);
        if (t.bound && n > t.bound) return fail(CodecStatus::badValue, "text longer than its bound", t);
        if (n > limit) return noRoom(t);
        return text(s, n, t);
    }
    case Kind::Octets: {
        const uint16_t n = load<uint16_t>(src);
        if (n > t.bound) return fail(CodecStatus::badValue, "octet string longer than its field", t);
        return putBytes(src + t.dataOffset, n, t) && header(tagOctetString, n, t);
    }
    case Kind::OctetsPtr: {
        const uint32_t n = loadCount(src, t.countSize);
        const uint8_t* p = load<const uint8_t*>(src + t.dataOffset);
        if (t.bound && n > t.bound) return fail(CodecStatus::badValue, "octet string longer than its bound", t);
        if (n > room()) return noRoom(t);
        // A null pointer is fine for a count of zero, which is also how the decoder leaves an
        // empty octet string.
        if (n && !p) return fail(CodecStatus::badValue, "octet string without its octets", t);
        return putBytes(p, n, t) && header(tagOctetString, n, t);
    }
    case Kind::Bits:
        return bits(loadWord(src, t.size), t);
    case Kind::SeqOf: {
        const uint16_t n = load<uint16_t>(src);
        if (n > t.bound) return fail(CodecStatus::badValue, "list longer than its field", t);
        return elements(*t.elem, src + t.dataOffset, n, t);
    }
    case Kind::SeqOfPtr: {
        const uint32_t n = loadCount(src, t.countSize);
        const uint8_t* p = load<const uint8_t*>(src + t.dataOffset);
        if (t.bound && n > t.bound) return fail(CodecStatus::badValue, "list longer than its bound", t);
        if (n && !p) return fail(CodecStatus::badValue, "list without its elements", t);
        return elements(*t.elem, p, n, t);
    }
    case Kind::Ptr: {
        const uint8_t* p = load<const uint8_t*>(src);
        // The pointer leaves no mark in the encoding, only the record it reaches, so an absent
        // record cannot be expressed.
        if (!p) return fail(CodecStatus::badValue, "missing record", t);
        return value(*t.elem, p);
    }
    case Kind::Record:
        return record(t, src);
    }
    return fail(CodecStatus::badValue, "unknown form", t);
}

}  // namespace

CodecStatus encodePDU(const Module& module, unsigned pdu, const void* value, uint8_t* buf,
                      size_t capacity, const uint8_t** out, size_t* outLength, CodecError* error) {
    const Type* t = pduType(module, pdu);
    if (!t) {
        setError(error, "encode: %s has no PDU %u", module.name, pdu);
        return CodecStatus::badPdu;
    }
    if (!value || !buf) {
        setError(error, "encode: no value or buffer");
        return CodecStatus::badValue;
    }
    Encoder enc(buf, capacity, error);
    // On failure out and outLength stay untouched, though the tail of buf may already be
    // overwritten. On success out points into buf, usually not at its start: 30 octets in a buffer
    // of 100 begin at buf + 70.
    if (!enc.value(*t, static_cast<const uint8_t*>(value))) return enc.status();
    *out = enc.data();
    *outLength = static_cast<size_t>(buf + capacity - enc.data());
    return CodecStatus::ok;
}

}  // namespace ql::asn1
