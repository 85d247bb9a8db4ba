// Every acs PDU survives encode then decode, field by field, in both
// libraries' descriptions; the nested test PDU covers the remaining forms.
#include "codec_test_util.h"
#include "tst_schema.h"

#include <quillon/acs.h>

#include "client/asn1/modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace ql::asn1 {
namespace {

using test::decode;
using test::encode;
using test::setText;

// Decoded values stay alive for the whole test program: the records the
// tests compare point into them.
std::vector<test::Decoded> keep;

// Encodes `in`, decodes the octets and returns a copy of the decoded top-level record for the
// caller to compare field by field. The checks are EXPECT because gtest's ASSERT macros return
// without a value and so do not compile in a function that returns T; a failed step is reported
// and the rest still runs. T must be the record type that belongs to `pdu`, since nothing here
// ties the two together.
template <class T>
T roundTrip(const Module& m, unsigned pdu, const T& in) {
    auto enc = encode(m, pdu, &in);
    EXPECT_EQ(enc.status, CodecStatus::ok) << pdu;
    auto dec = decode(m, pdu, enc.bytes);
    EXPECT_EQ(dec.status, CodecStatus::ok) << pdu;
    // `needed` counts the record plus the data its pointers lead to, so it may exceed sizeof(T)
    // but not fall below it; the copy below relies on that.
    EXPECT_LE(sizeof(T), dec.needed);
    // A shallow copy: lists, texts and octets reached through pointers stay in the decoded
    // storage.
    T out;
    std::memcpy(&out, dec.storage.data(), sizeof out);
    // Re-encoding the decoded value gives the same octets.
    EXPECT_EQ(encode(m, pdu, dec.storage.data()).bytes, enc.bytes) << pdu;
    // Comes last because `dec` is still read for the re-encoding. The move has to hand the storage
    // block over at its old address, also when `keep` grows, or the pointers in `out` would
    // dangle.
    keep.push_back(std::move(dec));  // pointers in `out` point into it
    return out;
}

TEST(AcsModule, StreamControlPdus) {
    // Both libraries' descriptions must carry the same C records, so each runs through identical
    // checks.
    for (const Module* m : {&acs_asn_tbl, &acs_unix_asn_tbl}) {
        // Zeroed first, so each text not set below is an empty string.
        ACSOpenStream open{};
        open.streamType = cstaStream;
        setText(open.serverID, "PELMORA#CSTA#CSTA#QS1");
        setText(open.loginID, "alice");
        open.cryptPass.length = 8;
        // 0xF0 to 0xF7 all have the top bit set, which would show an octet treated as text or as a
        // signed number.
        for (int i = 0; i < 8; ++i) open.cryptPass.value[i] = static_cast<unsigned char>(0xF0 + i);
        setText(open.applicationName, "demo");
        open.level = 1;
        setText(open.apiVer, "QL1:2-3");
        setText(open.libVer, "2.31");
        auto o = roundTrip(*m, ACSOpenStream_PDU, open);
        EXPECT_EQ(o.streamType, cstaStream);
        EXPECT_STREQ(o.serverID, open.serverID);
        EXPECT_STREQ(o.loginID, "alice");
        EXPECT_EQ(o.cryptPass.length, 8);
        EXPECT_EQ(std::memcmp(o.cryptPass.value, open.cryptPass.value, 8), 0);
        EXPECT_STREQ(o.applicationName, "demo");
        EXPECT_EQ(o.level, 1);
        EXPECT_STREQ(o.apiVer, "QL1:2-3");
        EXPECT_STREQ(o.libVer, "2.31");
        // Left unset above: an empty text must come back empty, not pick up bytes of its
        // neighbours.
        EXPECT_STREQ(o.qsrvVer, "");

        ACSOpenStreamConfEvent conf{};
        setText(conf.apiVer, "QL3");
        setText(conf.drvrVer, "d-7");
        auto c = roundTrip(*m, ACSOpenStreamConfEvent_PDU, conf);
        EXPECT_STREQ(c.apiVer, "QL3");
        EXPECT_STREQ(c.drvrVer, "d-7");

        // These records hold no data to compare, so the checks inside roundTrip are the whole
        // test.
        roundTrip(*m, ACSCloseStream_PDU, ACSCloseStream{});
        roundTrip(*m, ACSCloseStreamConfEvent_PDU, ACSCloseStreamConfEvent{});
        roundTrip(*m, ACSAbortStream_PDU, ACSAbortStream{});
        // The literals also pin the numeric values of the enumerators. 25 fits one content octet
        // while 1008 (0x03F0) needs two.
        EXPECT_EQ(roundTrip(*m, ACSUniversalFailureConfEvent_PDU,
                            ACSUniversalFailureConfEvent{ACSERR_BAD_PASSWORD_OR_LOGIN}).error, 25);
        EXPECT_EQ(roundTrip(*m, ACSUniversalFailureEvent_PDU,
                            ACSUniversalFailureEvent{ACSERR_OAM_IN_USE_BY_LINK}).error, 1008);
    }
}

TEST(AcsModule, LoginAndNameServerPdus) {
    for (const Module* m : {&acs_asn_tbl, &acs_unix_asn_tbl}) {
        ACSKeyRequest kr{};
        setText(kr.loginID, "bob");
        EXPECT_STREQ(roundTrip(*m, ACSKeyRequest_PDU, kr).loginID, "bob");

        ACSKeyReply key{};
        // Outside the 16-bit range: -70000 travels as the three octets FE EE 90, so a truncated or
        // wrongly extended sign would show.
        key.objectID = -70000;
        key.key.length = 8;
        std::memcpy(key.key.value, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        auto k = roundTrip(*m, ACSKeyReply_PDU, key);
        EXPECT_EQ(k.objectID, -70000);
        EXPECT_EQ(std::memcmp(k.key.value, key.key.value, 8), 0);

        EXPECT_EQ(roundTrip(*m, ACSNameSrvRequest_PDU, ACSNameSrvRequest{oamStream}).streamType, oamStream);

        char name[] = "PELMORA#QSRV_OAM#OAM#QS1";
        unsigned char addr[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        // The entry refers to the local `name` and `addr`, which must live until roundTrip has
        // encoded them; the decoded copy has its own data.
        ACSNameAddr entry{name, {12, addr}};
        ACSNameSrvReply reply{};
        reply.more = 1;
        reply.list.count = 1;
        reply.list.list = &entry;
        auto r = roundTrip(*m, ACSNameSrvReply_PDU, reply);
        // ASSERT, because the next lines index the list.
        ASSERT_EQ(r.list.count, 1);
        EXPECT_STREQ(r.list.list[0].serverName, name);
        EXPECT_EQ(std::memcmp(r.list.list[0].serverAddr.value, addr, 12), 0);

        ACSAuthReply auth{};
        auth.objectID = 42;
        auth.key.length = 8;
        auth.authInfo.authType = ACS_AUTH_LOGIN_AND_PASSWORD;
        setText(auth.authInfo.authLoginID, "carol");
        auto a = roundTrip(*m, ACSAuthReply_PDU, auth);
        EXPECT_EQ(a.objectID, 42);
        EXPECT_EQ(a.authInfo.authType, 2);
        EXPECT_STREQ(a.authInfo.authLoginID, "carol");
    }
    // Outside the loop because only the Unix description has this PDU; it is number 13 and
    // acs_asn_tbl ends at 12.
    ACSAuthReplyTwo two{};
    two.encodeType = 3;
    setText(two.pipe, "\\\\server\\pipe\\ql");
    auto t = roundTrip(acs_unix_asn_tbl, ACSAuthReplyTwo_PDU, two);
    EXPECT_EQ(t.encodeType, 3);
    EXPECT_STREQ(t.pipe, two.pipe);
}

TEST(AcsModule, NestedFormsRoundTrip) {
    // The tags differ in length and the numbers in sign and width, so swapped or shifted elements
    // cannot compare equal.
    TstPair pairs[2] = {{"ab", -2}, {"wxyz", 300}};
    TstPair first{"q", 9};
    unsigned char blob[6] = {9, 8, 7, 6, 5, 4};
    char comment[] = "note";
    TstNested n{};
    n.flag = 1;
    std::strcpy(n.name, "abc");
    n.pairs.count = 2;
    n.pairs.list = pairs;
    // This pointer is required: the encoder answers badValue when it is null.
    n.first = &first;
    // The elements of this list lie inside the record, unlike those of `pairs`, which are reached
    // through a pointer.
    n.hourly.count = 2;
    n.hourly.list[0] = -1;
    n.hourly.list[1] = 0x7FFF;
    n.blob.length = 6;
    n.blob.value = blob;
    // Sets the first and the last of the 32 bits, so a bit string cut short or shifted at either
    // end is noticed.
    n.mask = 0x80000001u;
    n.comment = comment;
    n.typename_ = 77;
    auto out = roundTrip(tst_asn_tbl, 12, n);
    EXPECT_EQ(out.flag, 1);
    EXPECT_STREQ(out.name, "abc");
    ASSERT_EQ(out.pairs.count, 2);
    EXPECT_STREQ(out.pairs.list[1].tag, "wxyz");
    EXPECT_EQ(out.pairs.list[1].n, 300);
    EXPECT_EQ(out.pairs.list[0].n, -2);
    EXPECT_STREQ(out.first->tag, "q");
    EXPECT_EQ(out.hourly.count, 2);
    EXPECT_EQ(out.hourly.list[0], -1);
    EXPECT_EQ(out.hourly.list[1], 0x7FFF);
    EXPECT_EQ(std::memcmp(out.blob.value, blob, 6), 0);
    EXPECT_EQ(out.mask, 0x80000001u);
    EXPECT_STREQ(out.comment, "note");
    EXPECT_EQ(out.typename_, 77);
}

TEST(AcsModule, RegistrationEntriesDoNothing) {
    for (const Module* m : {&acs_asn_tbl, &acs_unix_asn_tbl}) {
        ASSERT_NE(m->init, nullptr);
        // Nothing is compared afterwards; the call only has to return, and the PDUs work in the
        // other tests without it.
        m->init();
    }
    // PDU numbers start at 1, so the count is also the highest valid number.
    EXPECT_EQ(acs_asn_tbl.pduCount, 12);
    EXPECT_EQ(acs_unix_asn_tbl.pduCount, 13);
}

}  // namespace
}  // namespace ql::asn1
