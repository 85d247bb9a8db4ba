// Hand-built BER octets for the decoder tests: a TLV with a definite length
// (short form below 127, long form from 127 on), and joins of TLVs.
#pragma once

#include "codec_test_util.h"

#include <initializer_list>
#include <string>

namespace ql::asn1::test {

// The tag is a single octet and the content is copied as given, so nested values have to be built
// from the inside out.
inline Bytes tlv(uint8_t tag, const Bytes& content) {
    Bytes out{tag};
    const size_t n = content.size();
    if (n < 127) {
        out.push_back(static_cast<uint8_t>(n));
    } else {
        Bytes len;
        // Takes the low octet each round and puts it in front, which gives big-endian order with
        // no leading zero. A content of 300 octets yields 01 2C behind a first length octet of 82;
        // 127 yields 7F behind 81.
        for (size_t v = n; v; v >>= 8) len.insert(len.begin(), static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(0x80 | len.size()));
        out.insert(out.end(), len.begin(), len.end());
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes repeat(const Bytes& part, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes seq(const Bytes& content) { return tlv(0x30, content); }
inline Bytes ia5(const std::string& s) { return tlv(0x16, Bytes(s.begin(), s.end())); }
inline Bytes octets(size_t n, uint8_t fill = 0xA5) { return tlv(0x04, Bytes(n, fill)); }
// The cast keeps the two's complement octet, so -1 travels as FF.
inline Bytes int1(int8_t v) { return Bytes{0x02, 0x01, static_cast<uint8_t>(v)}; }
inline Bytes enum1(uint8_t v) { return Bytes{0x0A, 0x01, v}; }
inline Bytes boolean(bool v) { return Bytes{0x01, 0x01, static_cast<uint8_t>(v ? 0xFF : 0x00)}; }

}  // namespace ql::asn1::test
