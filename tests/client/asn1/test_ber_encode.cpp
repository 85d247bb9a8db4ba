// The encoder's octets, form by form, against the vectors the protocol fixes.
#include "codec_test_util.h"
#include "tst_schema.h"

#include <quillon/acs.h>

#include "client/asn1/modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ql::asn1 {
namespace {

using test::Bytes;
using test::encode;

TEST(BerEncode, AcsVectors) {
    ACSNameSrvRequest req{};
    req.streamType = cstaStream;
    // 0A is ENUMERATED and cstaStream has the value 1; the SEQUENCE around it is 3 octets long.
    EXPECT_EQ(encode(acs_asn_tbl, ACSNameSrvRequest_PDU, &req).bytes, (Bytes{0x30, 0x03, 0x0A, 0x01, 0x01}));

    ACSCloseStream close{};
    EXPECT_EQ(encode(acs_asn_tbl, ACSCloseStream_PDU, &close).bytes, (Bytes{0x30, 0x02, 0x05, 0x00}));
}

// `tlv` is the INTEGER alone; the loop puts the SEQUENCE header in front.
struct IntCase {
    int32_t value;
    Bytes tlv;
};

TEST(BerEncode, IntegersTakeTheFewestOctets) {
    // The values sit on both sides of each point where another octet becomes necessary. 128 cannot
    // go out as 80, which would read as -128, so it takes a leading 00; -129 likewise needs FF 7F.
    const IntCase cases[] = {
        {0, {0x02, 0x01, 0x00}},
        {127, {0x02, 0x01, 0x7F}},
        {128, {0x02, 0x02, 0x00, 0x80}},
        {-1, {0x02, 0x01, 0xFF}},
        {-128, {0x02, 0x01, 0x80}},
        {-129, {0x02, 0x02, 0xFF, 0x7F}},
        {0x7FFFFFFF, {0x02, 0x04, 0x7F, 0xFF, 0xFF, 0xFF}},
        {INT32_MIN, {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        TstInt32 v{c.value};
        // The longest field here is 6 octets, so one short-form length octet is enough. 128 gives
        // 30 04 02 02 00 80.
        Bytes want{0x30, static_cast<uint8_t>(c.tlv.size())};
        want.insert(want.end(), c.tlv.begin(), c.tlv.end());
        EXPECT_EQ(encode(tst_asn_tbl, 2, &v).bytes, want) << c.value;
    }
    // An INTEGER16 holding 0xFFFF is the signed -1.
    TstInt16 v16{static_cast<int16_t>(0xFFFF)};
    EXPECT_EQ(encode(tst_asn_tbl, 1, &v16).bytes, (Bytes{0x30, 0x03, 0x02, 0x01, 0xFF}));
}

TEST(BerEncode, BitStringsCarryAllTheirBits) {
    TstBits32 b32{1};
    // Length 5 is the unused-bits count, here 0, plus four octets. The zero octets are sent
    // although only the last bit is set.
    EXPECT_EQ(encode(tst_asn_tbl, 3, &b32).bytes,
              (Bytes{0x30, 0x07, 0x03, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01}));
    TstBits4 b4{0xF0};
    // Four bits occupy the top of one octet, with the unused-bits count saying 4.
    EXPECT_EQ(encode(tst_asn_tbl, 4, &b4).bytes, (Bytes{0x30, 0x04, 0x03, 0x02, 0x04, 0xF0}));
    // 14 bits: three content octets whatever is set; the two spare bits of
    // the word never travel.
    for (uint16_t word : {0x0000, 0xFFFF, 0x8001}) {
        TstBits14 b14{word};
        const Bytes got = encode(tst_asn_tbl, 5, &b14).bytes;
        // Seven octets: the SEQUENCE header, the BIT STRING header, the unused-bits count and two
        // octets of bits.
        ASSERT_EQ(got.size(), 7u);
        EXPECT_EQ(got[3], 0x03);
        EXPECT_EQ(got[4], 0x02);
        EXPECT_EQ(got[5], word >> 8);
        // 0xFC clears the two spare bits: 0xFFFF ends in FC, and 0x8001 in 00.
        EXPECT_EQ(got[6], word & 0xFC);
    }
}

TEST(BerEncode, LengthsSwitchToTheLongFormAt127) {
    // 127 already takes the long form 81 7F, although BER would allow a plain 7F; 126 is the last
    // length in one octet.
    const struct {
        size_t length;
        Bytes header;
    } cases[] = {
        {0, {0x16, 0x00}},
        {126, {0x16, 0x7E}},
        {127, {0x16, 0x81, 0x7F}},
        {128, {0x16, 0x81, 0x80}},
        {255, {0x16, 0x81, 0xFF}},
        {256, {0x16, 0x82, 0x01, 0x00}},
        {4000, {0x16, 0x82, 0x0F, 0xA0}},
    };
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        TstText v{text.data()};
        const Bytes got = encode(tst_asn_tbl, 6, &v).bytes;
        ASSERT_GE(got.size(), c.length + c.header.size()) << c.length;
        // The SEQUENCE header in front varies in size too, so the field header is located from the
        // end: the text is the last thing in the PDU and its header lies directly before it.
        const Bytes field(got.end() - static_cast<long>(c.length + c.header.size()),
                          got.end() - static_cast<long>(c.length));
        EXPECT_EQ(field, c.header) << c.length;
    }
}

TEST(BerEncode, TextsAtTheirBound) {
    ACSKeyRequest req{};
    std::memset(req.loginID, 'a', sizeof req.loginID - 1);  // 48 characters: fits
    EXPECT_EQ(encode(acs_asn_tbl, ACSKeyRequest_PDU, &req).status, CodecStatus::ok);
    std::memset(req.loginID, 'a', sizeof req.loginID);  // no NUL within the field
    // The search for the NUL must stop at the field's 49 bytes and not run on into whatever
    // follows.
    EXPECT_EQ(encode(acs_asn_tbl, ACSKeyRequest_PDU, &req).status, CodecStatus::badValue);

    TstPair pair{};
    TstNested n{};
    // `first` is set because a null there also gives badValue and would hide the reason under
    // test.
    n.first = &pair;
    char comment[] = "12345678";  // bound 7
    n.comment = comment;
    EXPECT_EQ(encode(tst_asn_tbl, 12, &n).status, CodecStatus::badValue);
    // Cuts the same text to seven characters; success now shows that its length was the only
    // obstacle.
    comment[7] = '\0';
    EXPECT_EQ(encode(tst_asn_tbl, 12, &n).status, CodecStatus::ok);
}

TEST(BerEncode, BoundsAndMissingDataFail) {
    TstOctets o{};
    o.v.length = 6;  // field holds 5
    EXPECT_EQ(encode(tst_asn_tbl, 8, &o).status, CodecStatus::badValue);

    TstInline l{};
    l.v.count = 4;  // field holds 3
    EXPECT_EQ(encode(tst_asn_tbl, 10, &l).status, CodecStatus::badValue);

    ACSNameSrvReply reply{};
    reply.list.count = 257;  // bound 256
    // One real element against a count of 257: the bound has to be checked before any element past
    // the first is read.
    ACSNameAddr entries[1] = {};
    reply.list.list = entries;
    EXPECT_EQ(encode(acs_asn_tbl, ACSNameSrvReply_PDU, &reply).status, CodecStatus::badValue);
    reply.list = {2, nullptr};  // counted elements that are not there
    EXPECT_EQ(encode(acs_asn_tbl, ACSNameSrvReply_PDU, &reply).status, CodecStatus::badValue);

    TstNested n{};  // its PTR field is null
    n.first = nullptr;
    TstPair p{};
    // The pointed-to record is not optional, so a null is an error and not an empty value.
    EXPECT_EQ(encode(tst_asn_tbl, 12, &n).status, CodecStatus::badValue);
    n.first = &p;
    // The comment and blob pointers are still null here, and the value encodes all the same.
    EXPECT_EQ(encode(tst_asn_tbl, 12, &n).status, CodecStatus::ok);
}

TEST(BerEncode, PduNumbersOutsideTheModuleFail) {
    ACSCloseStream close{};
    // 0 lies below the first number, and 13 exists only in the Unix description. The number must
    // be refused before the value is read as some record type.
    for (unsigned pdu : {0u, 13u, 14u, 0xFFFFu})
        EXPECT_EQ(encode(acs_asn_tbl, pdu, &close).status, CodecStatus::badPdu) << pdu;
    EXPECT_EQ(encode(acs_unix_asn_tbl, 14, &close).status, CodecStatus::badPdu);
    ACSAuthReplyTwo two{};
    EXPECT_EQ(encode(acs_unix_asn_tbl, ACSAuthReplyTwo_PDU, &two).status, CodecStatus::ok);
}

TEST(BerEncode, StopsAtTheBufferBudget) {
    // Unbounded data larger than the buffer: refused without reading past
    // what the buffer could have held (ASan watches the reads).
    std::vector<char> endless(QL_MAX_ENCODED_PDU + 1, 'z');  // no NUL at all
    // The text has no bound in its type, so the room in the output is what ends the search for a
    // NUL.
    TstText t{endless.data()};
    EXPECT_EQ(encode(tst_asn_tbl, 6, &t).status, CodecStatus::noRoom);

    int16_t one[1] = {7};
    TstList32 l{};
    l.v.count = 0xFFFFFFFFu;  // a wild count over a one-element array
    l.v.list = one;
    // Must be refused without walking the array, since the second element is already out of
    // bounds.
    EXPECT_EQ(encode(tst_asn_tbl, 11, &l).status, CodecStatus::noRoom);

    // A value that fits 4096 octets but not a smaller buffer.
    std::string text(100, 'q');
    TstText small{text.data()};
    // The exact size is 100 characters plus two headers of 2 octets each, 104 in all, so 103 is
    // one octet short.
    EXPECT_EQ(encode(tst_asn_tbl, 6, &small, 103).status, CodecStatus::noRoom);
    EXPECT_EQ(encode(tst_asn_tbl, 6, &small, 104).status, CodecStatus::ok);
}

TEST(BerEncode, BareOctetStringPdu) {
    TstBare empty{0, nullptr};
    // This PDU has no SEQUENCE around it: the OCTET STRING is the whole message. Length 0 with a
    // null pointer is a valid empty value.
    EXPECT_EQ(encode(tst_asn_tbl, 13, &empty).bytes, (Bytes{0x04, 0x00}));
    unsigned char data[] = {1, 2, 3};
    TstBare three{3, data};
    EXPECT_EQ(encode(tst_asn_tbl, 13, &three).bytes, (Bytes{0x04, 0x03, 1, 2, 3}));
}

}  // namespace
}  // namespace ql::asn1
