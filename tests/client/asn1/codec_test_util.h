// Small helpers of the codec tests: encode to a byte vector, decode into a
// vector-backed buffer.
#pragma once

#include "client/asn1/codec.h"

#include <quillon/framing.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ql::asn1::test {

// Copies `s` into a fixed text field, cut to leave room for the NUL.
template <size_t N>
void setText(char (&field)[N], const char* s) {
    const size_t n = strnlen(s, N - 1);
    std::memcpy(field, s, n);
    field[n] = '\0';
}

using Bytes = std::vector<uint8_t>;

struct Encoding {
    CodecStatus status;
    Bytes bytes;
};

inline Encoding encode(const Module& m, unsigned pdu, const void* value, size_t capacity = QL_MAX_ENCODED_PDU) {
    std::vector<uint8_t> buf(capacity);
    const uint8_t* out = nullptr;
    size_t n = 0;
    const CodecStatus s = encodePDU(m, pdu, value, buf.data(), buf.size(), &out, &n);
    if (s != CodecStatus::ok) return {s, {}};
    return {s, Bytes(out, out + n)};
}

// A decoded value in an aligned buffer of its own exact size.
struct Decoded {
    CodecStatus status;
    size_t needed = 0;
    std::vector<uint64_t> storage;  // uint64_t: aligned for every record
    template <class T>
    const T& as() const { return *reinterpret_cast<const T*>(storage.data()); }
};

inline Decoded decode(const Module& m, unsigned pdu, const Bytes& ber) {
    Decoded d;
    d.status = decodePDU(m, pdu, ber.data(), ber.size(), nullptr, 0, &d.needed);
    if (d.status != CodecStatus::bufferTooSmall && d.status != CodecStatus::ok) return d;
    d.storage.assign(d.needed / 8 + 1, 0);
    d.status = decodePDU(m, pdu, ber.data(), ber.size(), d.storage.data(), d.needed, &d.needed);
    return d;
}

}  // namespace ql::asn1::test
