// The decoder: what it refuses, where it places a value, and the size it
// reports when the caller's buffer is too small.
#include "codec_test_util.h"
#include "tst_schema.h"

#include <quillon/acs.h>

#include "client/asn1/modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ql::asn1 {
namespace {

using test::Bytes;
using test::decode;
using test::encode;

// A one-field PDU of the test module: SEQUENCE around `tlv`.
Bytes seq(const Bytes& tlv) {
    // The length is written as one short-form octet, so `tlv` may hold at most 127 octets. For
    // example {02 01 05} becomes {30 03 02 01 05}.
    Bytes b(tlv.size() + 2);
    b[0] = 0x30;
    b[1] = static_cast<uint8_t>(tlv.size());
    std::copy(tlv.begin(), tlv.end(), b.begin() + 2);
    return b;
}

// `ber` is the complete PDU as received, `pdu` its number in the test module, and `what` names the
// case when it fails.
struct RefusalCase {
    const char* what;
    unsigned pdu;
    Bytes ber;
};

// Each input must give malformed, not a value and not a size.
TEST(BerDecode, RefusesWhatDoesNotFitTheSchema) {
    // Cases built with seq() have a correct outer length, so the fault lies in the field; those
    // written out in full break the framing itself. Some limits worked out: 00 80 00 is 32768 and
    // FF 7F FF is -32769, each one step outside INTEGER16; 03 02 03 F0 leaves 8 - 3 = 5 bits where
    // 4 are allowed. The five-octet length does say 2, the true size, so it is refused for its
    // form alone.
    const RefusalCase cases[] = {
        {"integer without octets", 2, seq({0x02, 0x00})},
        {"integer of five octets", 2, seq({0x02, 0x05, 0x00, 0x80, 0x00, 0x00, 0x00})},
        {"redundant leading 0x00", 2, seq({0x02, 0x02, 0x00, 0x01})},
        {"redundant leading 0xFF", 2, seq({0x02, 0x02, 0xFF, 0x80})},
        {"INTEGER16 above 32767", 1, seq({0x02, 0x03, 0x00, 0x80, 0x00})},
        {"INTEGER16 below -32768", 1, seq({0x02, 0x03, 0xFF, 0x7F, 0xFF})},
        {"ENUMERATED where INTEGER", 2, seq({0x0A, 0x01, 0x01})},
        {"boolean of two octets", 7, seq({0x01, 0x02, 0x00, 0x00})},
        {"NUL inside a text", 6, seq({0x16, 0x03, 'A', 0x00, 'B'})},
        {"NUL ending a text", 6, seq({0x16, 0x02, 'A', 0x00})},
        {"octets beyond OCTET STRING[5]", 8, seq({0x04, 0x06, 1, 2, 3, 4, 5, 6})},
        {"constructed octet string", 8, seq({0x24, 0x00})},
        {"more bits than the bound", 4, seq({0x03, 0x02, 0x03, 0xF0})},
        {"unused-bits count of 8", 3, seq({0x03, 0x02, 0x08, 0x00})},
        {"unused bits without octets", 3, seq({0x03, 0x01, 0x01})},
        {"bit string without octets", 3, seq({0x03, 0x00})},
        {"list beyond its inline bound", 10,
         seq({0x30, 0x0C, 0x02, 0x01, 1, 0x02, 0x01, 2, 0x02, 0x01, 3, 0x02, 0x01, 4})},
        {"element of the wrong kind", 10, seq({0x30, 0x03, 0x16, 0x01, 'a'})},
        {"indefinite length", 6, {0x30, 0x80, 0x16, 0x00, 0x00, 0x00}},
        {"length beyond the octets", 6, {0x30, 0x05, 0x16, 0x00}},
        {"length of five octets", 6, {0x30, 0x85, 0x00, 0x00, 0x00, 0x00, 0x02, 0x16, 0x00}},
        {"field missing", 2, {0x30, 0x00}},
        {"octets after the last field", 2, seq({0x02, 0x01, 0x05, 0x05, 0x00})},
        {"octets after the PDU", 2, {0x30, 0x03, 0x02, 0x01, 0x05, 0x00}},
        {"not a SEQUENCE", 2, {0x31, 0x03, 0x02, 0x01, 0x05}},
        {"empty input", 2, {}},
    };
    for (const auto& c : cases) {
        size_t needed = 0;
        // 512 bytes, aligned for any record, so that a short buffer is not what makes the call
        // fail.
        uint64_t buf[64];
        EXPECT_EQ(decodePDU(tst_asn_tbl, c.pdu, c.ber.data(), c.ber.size(), buf, sizeof buf, &needed),
                  CodecStatus::malformed)
            << c.what;
    }
}

TEST(BerDecode, AcceptsWhatBerAllows) {
    // The long form for a short length, as any BER sender may use it.
    const Bytes longForm{0x30, 0x81, 0x04, 0x02, 0x81, 0x01, 0x05};
    // Both the SEQUENCE and the INTEGER use the long form here: 81 04 covers the four octets 02 81
    // 01 05. The encoder keeps to the short form for such lengths, so only a hand-written input
    // reaches this path.
    auto d = decode(tst_asn_tbl, 2, longForm);
    ASSERT_EQ(d.status, CodecStatus::ok);
    EXPECT_EQ(d.as<TstInt32>().v, 5);
    // Any non-zero octet is TRUE.
    d = decode(tst_asn_tbl, 7, seq({0x01, 0x01, 0x5A}));
    ASSERT_EQ(d.status, CodecStatus::ok);
    EXPECT_TRUE(d.as<TstBool>().v);
    // A shorter bit string fills the word from its top; unused bits are
    // dropped even when the sender set them.
    d = decode(tst_asn_tbl, 3, seq({0x03, 0x02, 0x04, 0xAF}));
    ASSERT_EQ(d.status, CodecStatus::ok);
    // The content octet AF with 4 unused bits leaves 1010, which lands in the top four bits of the
    // word; the F is dropped.
    EXPECT_EQ(d.as<TstBits32>().v, 0xA0000000u);
}

TEST(BerDecode, UnsignedSixteenBitsArriveInEitherSign) {
    // Sent as the signed value of its 16 bits; a peer that sends the
    // positive number is understood too.
    for (const Bytes& tlv : {Bytes{0x02, 0x02, 0x9C, 0x40}, Bytes{0x02, 0x03, 0x00, 0x9C, 0x40}}) {
        // 40000 is 0x9C40. Read as a signed 16-bit number that is -25536, sent in two octets; as a
        // positive number it needs a leading 00 and so three. Both must store the same 16 bits.
        auto d = decode(tst_asn_tbl, 14, seq(tlv));
        ASSERT_EQ(d.status, CodecStatus::ok);
        EXPECT_EQ(d.as<TstUint16>().v, 40000);
    }
    // 65536 and -32769 lie just outside what 16 bits can mean in either reading, so accepting both
    // signs must not turn into plain truncation.
    EXPECT_EQ(decode(tst_asn_tbl, 14, seq({0x02, 0x03, 0x01, 0x00, 0x00})).status, CodecStatus::malformed);
    EXPECT_EQ(decode(tst_asn_tbl, 14, seq({0x02, 0x03, 0xFF, 0x7F, 0xFF})).status, CodecStatus::malformed);
    TstUint16 v{40000};
    // When sending, only the signed two-octet form is used.
    EXPECT_EQ(encode(tst_asn_tbl, 14, &v).bytes, seq({0x02, 0x02, 0x9C, 0x40}));
}

TEST(BerDecode, TextBoundsOfAFixedField) {
    // LoginID is IA5String[49]: 48 characters and the NUL.
    ACSKeyRequest req{};
    // The 49th byte keeps the NUL from the initialisation.
    std::memset(req.loginID, 'k', 48);
    const auto enc = encode(acs_asn_tbl, ACSKeyRequest_PDU, &req);
    ASSERT_EQ(enc.status, CodecStatus::ok);
    auto d = decode(acs_asn_tbl, ACSKeyRequest_PDU, enc.bytes);
    ASSERT_EQ(d.status, CodecStatus::ok);
    EXPECT_EQ(std::string(d.as<ACSKeyRequest>().loginID), std::string(48, 'k'));

    // Correctly framed: 0x33 is 51, the two header octets plus 0x31 = 49 characters. Only the
    // missing room for the NUL makes it too long.
    Bytes tooLong{0x30, 0x33, 0x16, 0x31};
    tooLong.insert(tooLong.end(), 49, 'k');
    EXPECT_EQ(decode(acs_asn_tbl, ACSKeyRequest_PDU, tooLong).status, CodecStatus::malformed);

    // A NUL inside the field's text: the field could hold only "A".
    EXPECT_EQ(decode(acs_asn_tbl, ACSKeyRequest_PDU, Bytes{0x30, 0x05, 0x16, 0x03, 'A', 0x00, 'B'}).status,
              CodecStatus::malformed);
}

// A name-server reply whose texts leave the pointed-to data unaligned, so
// that padding counts in the size.
struct NameReplyFixture : ::testing::Test {
    ACSNameAddr entries[3] = {};
    ACSNameSrvReply reply{};
    // Twelve octets, with zeros among them, so the value must be carried by its length and not as
    // text.
    unsigned char addr[12] = {0, 0, 0, 1, 127, 0, 0, 1, 0, 0, 0x05, 0x59};
    // Each array is exactly its text plus the NUL: 8, 2 and 14 bytes. The entries point into these
    // members, so they stay valid as long as the fixture.
    char n0[8] = "A#B#C#Q", n1[2] = "x", n2[14] = "PELMORA#CSTA#";
    Bytes ber;

    // Prepares the octets in `ber` for each test. If the ASSERT fails, gtest skips the test body,
    // so no test decodes an empty input.
    void SetUp() override {
        char* names[] = {n0, n1, n2};
        for (int i = 0; i < 3; ++i) {
            entries[i].serverName = names[i];
            // The middle entry has no address at all: length 0 with a null pointer, between two
            // entries that have one.
            entries[i].serverAddr.length = static_cast<uint16_t>(i == 1 ? 0 : sizeof addr);
            entries[i].serverAddr.value = i == 1 ? nullptr : addr;
        }
        reply.more = 1;
        reply.list.count = 3;
        reply.list.list = entries;
        auto enc = encode(acs_asn_tbl, ACSNameSrvReply_PDU, &reply);
        ASSERT_EQ(enc.status, CodecStatus::ok);
        ber = enc.bytes;
    }
};

TEST_F(NameReplyFixture, DecodedValueLiesWhollyInTheBuffer) {
    auto d = decode(acs_asn_tbl, ACSNameSrvReply_PDU, ber);
    ASSERT_EQ(d.status, CodecStatus::ok);
    const auto& r = d.as<ACSNameSrvReply>();
    const auto* lo = reinterpret_cast<const uint8_t*>(d.storage.data());
    // The limit is the reported size, not the size of the storage, so data placed beyond what was
    // reported counts as outside.
    const auto* hi = lo + d.needed;
    auto inside = [&](const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        return b >= lo && b + n <= hi;
    };
    EXPECT_TRUE(r.more);
    ASSERT_EQ(r.list.count, 3);
    // Must hold before the loop below may follow the pointer.
    ASSERT_TRUE(inside(r.list.list, 3 * sizeof(ACSNameAddr)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r.list.list) % alignof(ACSNameAddr), 0u);
    for (int i = 0; i < 3; ++i) {
        const ACSNameAddr& e = r.list.list[i];
        EXPECT_TRUE(inside(e.serverName, std::strlen(e.serverName) + 1));
        EXPECT_STREQ(e.serverName, entries[i].serverName);
        ASSERT_EQ(e.serverAddr.length, entries[i].serverAddr.length);
        if (e.serverAddr.length) {
            EXPECT_TRUE(inside(e.serverAddr.value, e.serverAddr.length));
            EXPECT_EQ(std::memcmp(e.serverAddr.value, addr, sizeof addr), 0);
        } else {
            // An empty octet string comes back as a null pointer, not as one to the end of the
            // buffer.
            EXPECT_EQ(e.serverAddr.value, nullptr);
        }
    }
}

TEST_F(NameReplyFixture, SizeNeededIsExactAndNothingIsWrittenPastTheCapacity) {
    size_t needed = 0;
    // A null buffer with capacity 0 is a pure size query: it still walks the whole input and
    // reports the size.
    ASSERT_EQ(decodePDU(acs_asn_tbl, ACSNameSrvReply_PDU, ber.data(), ber.size(), nullptr, 0, &needed),
              CodecStatus::bufferTooSmall);
    ASSERT_GT(needed, sizeof(ACSNameSrvReply));
    constexpr size_t guard = 32;
    // Tries each capacity up to and including `needed`; only the last may succeed. All the others
    // must report the same full size, wherever the data stopped fitting.
    for (size_t capacity = 0; capacity <= needed; ++capacity) {
        // Dividing and adding one word rounds up: for 132 bytes it gives 17 words, or 136 bytes.
        std::vector<uint64_t> storage((needed + guard) / 8 + 1);
        auto* buf = reinterpret_cast<uint8_t*>(storage.data());
        std::memset(buf, 0xA5, needed + guard);
        size_t reported = 0;
        const CodecStatus s =
            decodePDU(acs_asn_tbl, ACSNameSrvReply_PDU, ber.data(), ber.size(), buf, capacity, &reported);
        EXPECT_EQ(s, capacity == needed ? CodecStatus::ok : CodecStatus::bufferTooSmall) << capacity;
        EXPECT_EQ(reported, needed) << capacity;
        // Bytes below the capacity may hold a partial value after a failure; from the capacity
        // onward the fill pattern must be untouched.
        for (size_t i = capacity; i < needed + guard; ++i)
            ASSERT_EQ(buf[i], 0xA5) << "byte " << i << " written with capacity " << capacity;
    }
}

TEST_F(NameReplyFixture, DecodeIntoOwnMemory) {
    void* value = nullptr;
    size_t needed = 0;
    ASSERT_EQ(decodePDUAlloc(acs_asn_tbl, ACSNameSrvReply_PDU, ber.data(), ber.size(), &value, &needed),
              CodecStatus::ok);
    const auto* r = static_cast<const ACSNameSrvReply*>(value);
    EXPECT_EQ(r->list.count, 3);
    EXPECT_STREQ(r->list.list[2].serverName, n2);
    // Takes the same module and PDU number as the decode. `r` and all it points to are invalid
    // from here on.
    releasePDU(acs_asn_tbl, ACSNameSrvReply_PDU, value);

    const Bytes bad{0x30, 0x00};
    // `value` still holds the released address at this point, so the null check below shows that a
    // failing call resets it.
    EXPECT_EQ(decodePDUAlloc(acs_asn_tbl, ACSNameSrvReply_PDU, bad.data(), bad.size(), &value),
              CodecStatus::malformed);
    EXPECT_EQ(value, nullptr);
}

TEST(BerDecode, EmptyListAndBounds) {
    // more FALSE, empty list: count 0 and no pointer to follow.
    auto d = decode(acs_asn_tbl, ACSNameSrvReply_PDU, {0x30, 0x05, 0x01, 0x01, 0x00, 0x30, 0x00});
    ASSERT_EQ(d.status, CodecStatus::ok);
    EXPECT_EQ(d.as<ACSNameSrvReply>().list.count, 0);
    // The list record is inside the reply, so the empty case is told by the count and the null
    // pointer together.
    EXPECT_EQ(d.as<ACSNameSrvReply>().list.list, nullptr);

    // 257 entries break the list's bound of 256.
    Bytes body;
    // Each entry is six octets, an empty name and an empty address, so the body has 257 * 6 = 1542
    // (0x0606) octets.
    for (int i = 0; i < 257; ++i) body.insert(body.end(), {0x30, 0x04, 0x16, 0x00, 0x04, 0x00});
    // 82 announces two length octets, high one first. The lengths are correct at each level, which
    // leaves the element count as the reason for the refusal.
    Bytes list{0x30, 0x82, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
    list.insert(list.end(), body.begin(), body.end());
    Bytes pdu{0x01, 0x01, 0x00};
    pdu.insert(pdu.end(), list.begin(), list.end());
    Bytes ber{0x30, 0x82, static_cast<uint8_t>(pdu.size() >> 8), static_cast<uint8_t>(pdu.size())};
    ber.insert(ber.end(), pdu.begin(), pdu.end());
    EXPECT_EQ(decode(acs_asn_tbl, ACSNameSrvReply_PDU, ber).status, CodecStatus::malformed);
}

TEST(BerDecode, PduNumbersOutsideTheModule) {
    // A well-formed PDU holding only a NULL, so the number is what must be refused. 13 is one past
    // the end of acs_asn_tbl, and 14 one past acs_unix_asn_tbl.
    const Bytes ber{0x30, 0x02, 0x05, 0x00};
    uint64_t buf[16];
    size_t needed;
    for (unsigned pdu : {0u, 13u})
        EXPECT_EQ(decodePDU(acs_asn_tbl, pdu, ber.data(), ber.size(), buf, sizeof buf, &needed),
                  CodecStatus::badPdu);
    EXPECT_EQ(decodePDU(acs_unix_asn_tbl, 14, ber.data(), ber.size(), buf, sizeof buf, &needed),
              CodecStatus::badPdu);
}

TEST(BerDecode, NullOnlyPduIsOneByte) {
    auto d = decode(acs_asn_tbl, ACSCloseStreamConfEvent_PDU, {0x30, 0x02, 0x05, 0x00});
    ASSERT_EQ(d.status, CodecStatus::ok);
    // A NULL carries no data, but a C++ object takes at least one byte.
    EXPECT_EQ(d.needed, 1u);
    // The outer length is right; the NULL itself has a content octet, which it may not have.
    EXPECT_EQ(decode(acs_asn_tbl, ACSCloseStreamConfEvent_PDU, {0x30, 0x03, 0x05, 0x01, 0x00}).status,
              CodecStatus::malformed);
}

TEST(BerDecode, HugeCountsAreRefusedNotAllocated) {
    // 30000 one-octet-short elements would make a list far larger than any
    // buffer; the decoder measures it without writing and reports the size.
    Bytes body;
    // 30000 elements of 3 octets make 90000 (0x015F90), which is why the headers below need three
    // length octets.
    for (int i = 0; i < 30000; ++i) body.insert(body.end(), {0x02, 0x01, 0x07});
    Bytes list{0x30, 0x83, static_cast<uint8_t>(body.size() >> 16), static_cast<uint8_t>(body.size() >> 8),
               static_cast<uint8_t>(body.size())};
    list.insert(list.end(), body.begin(), body.end());
    Bytes ber{0x30, 0x83, static_cast<uint8_t>(list.size() >> 16), static_cast<uint8_t>(list.size() >> 8),
              static_cast<uint8_t>(list.size())};
    ber.insert(ber.end(), list.begin(), list.end());
    // Only 64 bytes, far less than the list needs.
    uint64_t buf[8];
    size_t needed = 0;
    EXPECT_EQ(decodePDU(tst_asn_tbl, 11, ber.data(), ber.size(), buf, sizeof buf, &needed),
              CodecStatus::bufferTooSmall);
    // Not an exact figure, since the record that holds the count and pointer is included too.
    EXPECT_GE(needed, 30000u * sizeof(int16_t));
    auto d = decode(tst_asn_tbl, 11, ber);
    ASSERT_EQ(d.status, CodecStatus::ok);
    EXPECT_EQ(d.as<TstList32>().v.count, 30000u);
    // The last element shows that the list was filled to its end.
    EXPECT_EQ(d.as<TstList32>().v.list[29999], 7);
}

}  // namespace
}  // namespace ql::asn1
