// The sdb module: object-kind masks and option bits on the wire, the list
// records requests point to, unsigned connection numbers, and the answers
// the snap-in reads field by field.
#include "ber_bytes.h"
#include "codec_test_util.h"

#include <quillon/sdb.h>

#include "client/asn1/modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ql::asn1 {
namespace {

using namespace test;

// Encodes requests and compares their octets, decodes hand-built answers and reads their fields,
// and tries values one step past their limits. Three rules run through the tests. Object kinds are
// 32-bit masks sent as bit strings with the highest bit first; connection numbers above 32767 must
// come back unsigned; and attribute, key and file lists are separate records reached through a
// pointer. An empty list is therefore a record with count 0, while a null pointer in its place
// makes encode fail.
const Module& sdb = sdb_asn_tbl;

// A 32-bit mask takes a length of 5, one octet for the unused-bit count and four for the mask. The
// object kinds used here differ in the last octet alone.
Bytes fileTypeBits(uint8_t last) { return {0x03, 0x05, 0x00, 0x00, 0x00, 0x00, last}; }

TEST(SdbModule, RequestsEncodeAsExpected) {
    SDBQueryAttributes devices{deviceFile, 4096, -1};
    SDBQueryAttributes users{userFile, 512, 0};
    SDBQueryAttributes qlinkGroups{qlistFile, 512, 0};
    // With a count of 0 the null list is never followed, so this record is valid and is sent as an
    // empty SEQUENCE.
    SDBAttributeList none{0, nullptr};
    SDBInsertObject insert{7, userFile, &none};
    // The filter's text pointer is null and is still sent, as an IA5String of length 0, so the
    // field keeps its place in the SEQUENCE.
    SDBSelectKey selectKey{1, deviceFile, 100, {SDB_NO_ATTRIBUTE, nullptr}, 4096};
    // 40000 goes out as the two octets 9C 40, without a leading zero. A signed reading of them
    // gives -25536, so the decoder has to turn the value back into an unsigned one.
    SDBCloseConnection close{40000};
    SDBUpdateDataBase update{};
    // Five bits from the high end, which leaves 3 unused; the 0xE0 below has three bits and leaves
    // 5.
    update.options = 0xF8;
    SDBConvertDataBase convert{};
    convert.options = 0xE0;

    struct Case {
        const char* what;
        unsigned pdu;
        const void* value;
        Bytes expected;
    } cases[] = {
        // SDBFileType: BIT STRING bit 0 is the mask's most significant bit.
        {"deviceFile, retrnCnt -1", SDBQueryAttributes_PDU, &devices,
         seq(cat({fileTypeBits(0x04), {0x02, 0x02, 0x10, 0x00}, int1(-1)}))},
        {"userFile", SDBQueryAttributes_PDU, &users, seq(cat({fileTypeBits(0x01), {0x02, 0x02, 0x02, 0x00}, int1(0)}))},
        {"qlistFile", SDBQueryAttributes_PDU, &qlinkGroups,
         seq(cat({fileTypeBits(0x20), {0x02, 0x02, 0x02, 0x00}, int1(0)}))},
        {"empty attribute list", SDBInsertObject_PDU, &insert, seq(cat({int1(7), fileTypeBits(0x01), seq({})}))},
        {"filter of no attribute", SDBSelectKey_PDU, &selectKey,
         seq(cat({int1(1), fileTypeBits(0x04), enum1(100), seq(cat({enum1(0), ia5("")})),
                  {0x02, 0x02, 0x10, 0x00}}))},
        // Connection numbers are unsigned in memory, INTEGER on the wire.
        {"connection 40000", SDBCloseConnection_PDU, &close, seq({0x02, 0x02, 0x9C, 0x40})},
        {"5 option bits", SDBUpdateDataBase_PDU, &update,
         seq(cat({ia5(""), ia5(""), ia5(""), {0x03, 0x02, 0x03, 0xF8}}))},
        {"3 conversion bits", SDBConvertDataBase_PDU, &convert,
         seq(cat({ia5(""), ia5(""), ia5(""), {0x03, 0x02, 0x05, 0xE0}, ia5("")}))},
    };
    for (const Case& c : cases) {
        auto enc = encode(sdb, c.pdu, c.value);
        EXPECT_EQ(enc.status, CodecStatus::ok) << c.what;
        EXPECT_EQ(enc.bytes, c.expected) << c.what;
    }
}

TEST(SdbModule, MasksAndConnectionNumbersDecodeToTheirMemoryValues) {
    auto files = decode(sdb, SDBQueryAttributes_PDU, seq(cat({fileTypeBits(0x04), int1(0), int1(-1)})));
    ASSERT_EQ(files.status, CodecStatus::ok);
    // The enumerator is converted first, so that both sides are compared in the type of the mask.
    EXPECT_EQ(files.as<SDBQueryAttributes>().fileType, static_cast<SDBFileType>(deviceFile));
    EXPECT_EQ(files.as<SDBQueryAttributes>().retrnCnt, -1);

    auto conn = decode(sdb, SDBOpenConnConfEvent_PDU, seq(cat({{0x02, 0x02, 0x9C, 0x40}, ia5("ou=x")})));
    ASSERT_EQ(conn.status, CodecStatus::ok);
    // The octets 9C 40 must arrive as 40000 and not as -25536, the counterpart of the encoding
    // tested above.
    EXPECT_EQ(conn.as<SDBOpenConnConfEvent>().connID, 40000);
    EXPECT_STREQ(conn.as<SDBOpenConnConfEvent>().context, "ou=x");

    // Eleven version texts, the driver type, two more texts, the state and
    // the record-manager version.
    const Bytes versions = seq(cat({repeat(ia5("1.0"), 11), {0x03, 0x02, 0x05, 0x20}, ia5("2.1"), ia5("3.0"),
                                    enum1(1), ia5("K7")}));
    auto ver = decode(sdb, SDBQueryVersionsConfEvent_PDU, versions);
    ASSERT_EQ(ver.status, CodecStatus::ok);
    const auto& v = ver.as<SDBQueryVersionsConfEvent>();
    // The octet 0x20 with 5 unused bits is the bit string 001, so the third bit alone is set.
    EXPECT_EQ(v.driverType, SDB_DRIVER_DIRECTORY);
    EXPECT_EQ(v.driverState, SDB_DRIVER_READY);
    // The texts around the driver type and the state have different values, so a field too many or
    // too few before them would put the wrong text here.
    EXPECT_STREQ(v.qservVersion, "1.0");
    EXPECT_STREQ(v.driverVersion, "2.1");
    EXPECT_STREQ(v.qsrvvxmVersion, "3.0");
    EXPECT_STREQ(v.klvrVersion, "K7");
}

TEST(SdbModule, ReceivedValuesBeyondTheirBoundsAreRefused) {
    // Octets need no terminator, so the key may use its limit of 4096 in full.
    auto keyAnswer = [](size_t n) { return seq(cat({enum1(0), octets(n)})); };
    // A text also needs room for its NUL, which is why 511 characters pass and 512 do not.
    auto connAnswer = [](size_t n) { return seq(cat({int1(1), ia5(std::string(n, 'c'))})); };
    struct Case {
        const char* what;
        unsigned pdu;
        Bytes ber;
        CodecStatus expected;
    } cases[] = {
        {"key octets of 4096", SDBSelectKeyConfEvent_PDU, keyAnswer(4096), CodecStatus::ok},
        {"key octets of 4097", SDBSelectKeyConfEvent_PDU, keyAnswer(4097), CodecStatus::malformed},
        {"context of 511", SDBOpenConnConfEvent_PDU, connAnswer(511), CodecStatus::ok},
        {"context of 512", SDBOpenConnConfEvent_PDU, connAnswer(512), CodecStatus::malformed},
        {"record-manager version of 8", SDBQueryVersionsConfEvent_PDU,
         seq(cat({repeat(ia5(""), 11), {0x03, 0x02, 0x05, 0x20}, ia5(""), ia5(""), enum1(1), ia5("12345678")})),
         CodecStatus::malformed},
        {"driver type of 9 bits", SDBQueryVersionsConfEvent_PDU,
         seq(cat({repeat(ia5(""), 11), {0x03, 0x03, 0x07, 0x20, 0x80}, ia5(""), ia5(""), enum1(1), ia5("")})),
         CodecStatus::malformed},
        {"file type of 33 bits", SDBQueryAttributes_PDU,
         seq(cat({{0x03, 0x06, 0x07, 0, 0, 0, 4, 0x80}, int1(0), int1(0)})), CodecStatus::malformed},
    };
    // The over-long masks are one bit too wide: five data octets with 7 bits unused make 33 bits,
    // and two make 9. The extra bit is set in both.
    for (const Case& c : cases) EXPECT_EQ(decode(sdb, c.pdu, c.ber).status, c.expected) << c.what;
}

TEST(SdbModule, RequestsWithoutTheirListsOrTooLongTextsFail) {
    SDBSelectObject select{};
    // The key list is present and empty, so the list that is missing from this request is
    // attrList.
    SDBKeyList keys{0, nullptr};
    select.keyList = &keys;  // attrList left null
    EXPECT_EQ(encode(sdb, SDBSelectObject_PDU, &select).status, CodecStatus::badValue);

    SDBAttributeList claims{2, nullptr};  // a count without its records
    // Count 0 with a null list was accepted in RequestsEncodeAsExpected; with count 2 there would
    // be records to read, and the pointer leads to none.
    SDBInsertObject insert{1, userFile, &claims};
    EXPECT_EQ(encode(sdb, SDBInsertObject_PDU, &insert).status, CodecStatus::badValue);

    SDBOpenConnection open{};
    std::memset(open.context, 'c', sizeof open.context);  // no room for the NUL
    EXPECT_EQ(encode(sdb, SDBOpenConnection_PDU, &open).status, CodecStatus::badValue);
    // Puts a NUL into the last byte, which makes a text of 511 characters, the longest the array
    // can hold.
    std::memset(open.context + 511, 0, 1);
    EXPECT_EQ(encode(sdb, SDBOpenConnection_PDU, &open).status, CodecStatus::ok);

    SDBQueryStatus status{};
    EXPECT_EQ(encode(sdb, SDBUpdatePdsDataBaseConfEvent_PDU + 1, &status).status, CodecStatus::badPdu);
}

TEST(SdbModule, SelectionAnswersKeepTheirAttributes) {
    // The texts are arrays because attrDesc points to characters that are not const, which a
    // string literal cannot initialise in C++.
    char name[] = "jdoe";
    char empty[] = "";
    SDBAttrHdr attrs[2] = {{100, name}, {105, empty}};
    SDBAttributeList list{2, attrs};
    SDBSelectObjectConfEvent answer{&list, 17, SDB_MORE_RECORDS};
    auto enc = encode(sdb, SDBSelectObjectConfEvent_PDU, &answer);
    ASSERT_EQ(enc.status, CodecStatus::ok);
    // An empty attribute value travels as an IA5String of length 0.
    EXPECT_EQ(enc.bytes, seq(cat({seq(cat({seq(cat({enum1(100), ia5("jdoe")})), seq(cat({enum1(105), ia5("")}))})),
                                  int1(17), enum1(1)})));
    auto dec = decode(sdb, SDBSelectObjectConfEvent_PDU, enc.bytes);
    ASSERT_EQ(dec.status, CodecStatus::ok);
    const auto& got = dec.as<SDBSelectObjectConfEvent>();
    // The pointer is tested before it is followed, as a failed assertion ends the test here
    // instead of crashing in the next line.
    ASSERT_NE(got.attrList, nullptr);
    ASSERT_EQ(got.attrList->count, 2u);
    EXPECT_EQ(got.attrList->list[0].attrID, 100);
    EXPECT_STREQ(got.attrList->list[0].attrDesc, "jdoe");
    EXPECT_STREQ(got.attrList->list[1].attrDesc, "");
    EXPECT_EQ(got.retrnCnt, 17);
    EXPECT_EQ(got.status, SDB_MORE_RECORDS);

    // The last part of an answer: no more records, an empty list.
    auto last = decode(sdb, SDBSelectObjectConfEvent_PDU, seq(cat({seq({}), int1(-1), enum1(0)})));
    ASSERT_EQ(last.status, CodecStatus::ok);
    // An empty list decodes to a record with count 0 and not to a null pointer, so a reader can
    // look at the count straight away.
    ASSERT_NE(last.as<SDBSelectObjectConfEvent>().attrList, nullptr);
    EXPECT_EQ(last.as<SDBSelectObjectConfEvent>().attrList->count, 0u);
    EXPECT_EQ(last.as<SDBSelectObjectConfEvent>().status, SDB_NO_MORE_RECORDS);
}

TEST(SdbModule, FailureAndQueryAnswersKeepTheirFields) {
    // The error is a two-octet enumeration, 02 0E, which is 526; the attribute number 101 fits one
    // octet.
    auto fail = decode(sdb, SDBUniversalFailureConfEvent_PDU, seq(cat({{0x0A, 0x02, 0x02, 0x0E}, enum1(101)})));
    ASSERT_EQ(fail.status, CodecStatus::ok);
    EXPECT_EQ(fail.as<SDBUniversalFailureConfEvent>().error, SDBERR_DUPLICATE_SDB_KEY);
    EXPECT_EQ(fail.as<SDBUniversalFailureConfEvent>().attrID, 101);

    SDBQryAttr attr{};
    // 300 and the 900 below need two content octets each, 01 2C and 03 84, so enumerations wider
    // than one octet are covered.
    attr.attrID = 300;
    std::strcpy(attr.attrName, "deviceNumber");
    attr.rootID = SDB_NO_ATTRIBUTE;
    attr.dataLen = 64;
    attr.dataType = 900;
    attr.flag2 = -1;
    SDBQryAttrList attrs{1, &attr};
    SDBQueryAttributesConfEvent query{&attrs, 1, SDB_NO_MORE_RECORDS};
    // The encoded octets are a temporary that is gone after this statement, so nothing read from q
    // may still point into them.
    auto q = decode(sdb, SDBQueryAttributesConfEvent_PDU, encode(sdb, SDBQueryAttributesConfEvent_PDU, &query).bytes);
    ASSERT_EQ(q.status, CodecStatus::ok);
    const SDBQryAttr& a = q.as<SDBQueryAttributesConfEvent>().attrList->list[0];
    EXPECT_EQ(a.attrID, 300);
    EXPECT_STREQ(a.attrName, "deviceNumber");
    EXPECT_EQ(a.dataLen, 64);
    EXPECT_EQ(a.dataType, 900);
    EXPECT_EQ(a.flag2, -1);

    SDBFileHdr fileHdrs[2] = {{dlistFile, "DLIST.DAT"}, {qlinkFile, "QLINK.DAT"}};
    SDBFileList fileList{2, fileHdrs};
    SDBQueryFilesConfEvent files{&fileList};
    auto f = decode(sdb, SDBQueryFilesConfEvent_PDU, encode(sdb, SDBQueryFilesConfEvent_PDU, &files).bytes);
    ASSERT_EQ(f.status, CodecStatus::ok);
    // The file list lies in the storage of f, and the reference is valid as long as f is.
    const SDBFileList& fl = *f.as<SDBQueryFilesConfEvent>().fileList;
    ASSERT_EQ(fl.count, 2u);
    // The second entry is checked because it is found only if the decoder steps over the first by
    // the right size.
    EXPECT_EQ(fl.list[1].fileType, static_cast<SDBFileType>(qlinkFile));
    EXPECT_STREQ(fl.list[1].fileName, "QLINK.DAT");
}

}  // namespace
}  // namespace ql::asn1
