// One check for a whole module: every PDU, filled field by field from its
// descriptor, survives encode, decode and re-encode, lies wholly in its
// buffer, can be traced, and reports the exact size it needs.
#pragma once

#include "codec_test_util.h"
#include "schema_values.h"

#include <gtest/gtest.h>

#include <string>

namespace ql::asn1::test {

// `capacity` is the encoder's buffer: generic values fill inline lists to
// their bound, which can make an answer larger than a request buffer.
inline void expectEveryPduRoundTrips(const Module& m, size_t capacity = QL_MAX_ENCODED_PDU) {
    for (unsigned pdu = 1; pdu <= m.pduCount; ++pdu) {
        const Type& t = *pduType(m, pdu);
        SCOPED_TRACE(t.name);
        ValueBuilder builder;
        const uint8_t* in = builder.make(t);

        auto enc = encode(m, pdu, in, capacity);
        ASSERT_EQ(enc.status, CodecStatus::ok);
        auto dec = decode(m, pdu, enc.bytes);
        ASSERT_EQ(dec.status, CodecStatus::ok);
        const auto* out = reinterpret_cast<const uint8_t*>(dec.storage.data());
        EXPECT_EQ(firstDifference(t, in, out), "");
        // Whatever the record points to lies behind it in the same buffer.
        EXPECT_EQ(firstStrayPointer(t, out, out + t.size, out + dec.needed), "");
        EXPECT_EQ(encode(m, pdu, out, capacity).bytes, enc.bytes);

        // One byte short of the size reported is too small.
        Bytes shortBuf(dec.needed + 8);
        size_t needed = 0;
        EXPECT_EQ(decodePDU(m, pdu, enc.bytes.data(), enc.bytes.size(), shortBuf.data(), dec.needed - 1, &needed),
                  CodecStatus::bufferTooSmall);
        EXPECT_EQ(needed, dec.needed);

        // The trace can show every PDU, named as the module names it.
        std::string text(capacity * 4, '\0');
        BufferSink sink{text.data(), text.size()};
        EXPECT_GT(printPDU(m, pdu, out, bufferSinkPrint, &sink), 0);
        EXPECT_EQ(text.rfind(std::string("value ") + t.name + " ::= ", 0), 0u) << text.c_str();
    }
}

}  // namespace ql::asn1::test
