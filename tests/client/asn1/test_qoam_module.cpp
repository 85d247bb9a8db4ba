// The administration modules qoam, drvr and csrv: their octets on the wire,
// the bounds a received answer must keep, and the fields the snap-in reads.
#include "ber_bytes.h"
#include "codec_test_util.h"

#include <quillon/csrv.h>
#include <quillon/drvr.h>
#include <quillon/qoam.h>

#include "client/asn1/modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ql::asn1 {
namespace {

using namespace test;

// Checks the administration codecs from both sides: records filled here are encoded and compared
// with octets written out by hand, and hand-built answers are decoded and read field by field. The
// case tables carry a module pointer beside the PDU number, because the cases span several module
// descriptions. driverAnswer() builds one nested answer with list lengths as parameters, so it
// serves both the full lists and those one entry too long. Decoded records are read in place from
// the decode result, which must outlive the references taken from it.
TEST(QoamModule, RequestsEncodeAsExpected) {
    QsrvGetQsrvInfo info{};
    // 300 is 0x012C and needs two content octets, 01 2C.
    QsrvSetHighWaterMark mark{300};
    QsrvSetErrLevelMask levels{};
    // The list lies inline in the record, and the count decides how much is sent: two entries go
    // out and the zeros behind them do not.
    levels.destinations.count = 2;
    levels.destinations.list[0] = 1;
    levels.destinations.list[1] = 300;
    QsrvGetDriverInfoConfEvent drivers{};
    // Just this date is set. The other date stays zero and is sent as seven zeros, and the driver
    // list stays empty and is sent as 30 00.
    drivers.minUpd = OAMDate{1998, 12, 31, 23, 59, 58, 4};
    // The three highest bits of 0xE0 are sent, which leaves 5 unused bits in the octet.
    QsrvGetServerTypeConfEvent serverType{2, 0xE0};
    CsrvSetMsgTrace csrvTrace{1, -1, 1, 0};
    unsigned char three[3] = {1, 2, 3};
    // A null pointer is accepted together with length 0; the same pointer with length 4 is refused
    // in DriverMessagesCarryTheirOctetsUnchanged.
    QSRVDriverOAMReq emptyDriverMsg{0, nullptr};
    QSRVDriverOAMReq driverMsg{3, three};

    // 1998 is 0x07CE and takes two content octets, so it is written out; the other parts fit the
    // one octet of int1.
    const Bytes date1998 = seq(cat({{0x02, 0x02, 0x07, 0xCE}, int1(12), int1(31), int1(23), int1(59),
                                    int1(58), int1(4)}));
    struct Case {
        const char* what;
        const Module* m;
        unsigned pdu;
        const void* value;
        Bytes expected;
    } cases[] = {
        {"NULL-only request", &qoam_asn_tbl, QsrvGetQsrvInfo_PDU, &info, {0x30, 0x02, 0x05, 0x00}},
        {"INTEGER16 300", &qoam_asn_tbl, QsrvSetHighWaterMark_PDU, &mark,
         {0x30, 0x04, 0x02, 0x02, 0x01, 0x2C}},
        {"inline list of INTEGER16", &qoam_asn_tbl, QsrvSetErrLevelMask_PDU, &levels,
         seq(seq(cat({int1(1), {0x02, 0x02, 0x01, 0x2C}})))},
        // OAMDate: year, month, date, hour, min, sec, day, in that order.
        {"dates and an empty list", &qoam_asn_tbl, QsrvGetDriverInfoConfEvent_PDU, &drivers,
         seq(cat({date1998, seq(repeat(int1(0), 7)), int1(0), seq({})}))},
        {"3-bit BIT STRING", &qoam_unix_asn_tbl, QsrvGetServerTypeConfEvent_PDU, &serverType,
         seq(cat({enum1(2), {0x03, 0x02, 0x05, 0xE0}}))},
        {"csrv trace switches", &csrv_asn_tbl, CsrvSetMsgTrace_PDU, &csrvTrace,
         seq(cat({int1(1), int1(-1), boolean(true), boolean(false)}))},
        // drvr PDUs are bare OCTET STRINGs, no SEQUENCE around them.
        {"empty driver message", &drvr_asn_tbl, QSRVDriverOAMReq_PDU, &emptyDriverMsg, {0x04, 0x00}},
        {"driver message", &drvr_asn_tbl, QSRVDriverOAMReq_PDU, &driverMsg, {0x04, 0x03, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        auto enc = encode(*c.m, c.pdu, c.value);
        EXPECT_EQ(enc.status, CodecStatus::ok) << c.what;
        EXPECT_EQ(enc.bytes, c.expected) << c.what;
        // The expected octets are decoded as well, even when encode gave something else, so one
        // run reports on both directions.
        EXPECT_EQ(decode(*c.m, c.pdu, c.expected).status, CodecStatus::ok) << c.what;
    }
}

TEST(QoamModule, UnixOnlyRequestsFailInTheClientLibrary) {
    QsrvGetServerType req{};
    auto unixEnc = encode(qoam_unix_asn_tbl, QsrvGetServerType_PDU, &req);
    EXPECT_EQ(unixEnc.status, CodecStatus::ok);
    EXPECT_EQ(unixEnc.bytes, (Bytes{0x30, 0x02, 0x05, 0x00}));
    // The record and the number are the ones that worked above, so the failure comes from the
    // client library's description alone.
    EXPECT_EQ(encode(qoam_asn_tbl, QsrvGetServerType_PDU, &req).status, CodecStatus::badPdu);
    EXPECT_EQ(encode(qoam_unix_asn_tbl, QsrvUnloadPbxConfEvent_PDU, &req).status, CodecStatus::ok);
}

// A driver-information answer with one driver whose message rates have the
// given numbers of entries, hourly values and last-hour values.
Bytes driverAnswer(size_t entries, size_t hourly, size_t lastHour) {
    // The hourly list holds 7s and the last-hour list -3s, so a decoder that mixed up the two
    // lists would be noticed.
    const Bytes entry = seq(cat({ia5("CSTA"), seq(repeat(int1(7), hourly)), seq(repeat(int1(-3), lastHour))}));
    // The trailing 5 is the value later read as sumLastIntv.
    const Bytes rate = seq(cat({seq(repeat(entry, entries)), int1(5)}));
    // The same rate is used twice, once for each direction, so a longer list breaks the bound in
    // both.
    const Bytes driver = seq(cat({int1(2), ia5("QLINK_A"), int1(0), repeat(int1(0), 5), rate, rate, boolean(true)}));
    const Bytes date = seq(repeat(int1(0), 7));
    return seq(cat({date, date, int1(0), seq(driver)}));
}

TEST(QoamModule, MessageRatesFullToTheirBoundsDecode) {
    // 3, 23 and 20 are the largest counts that decode; the next test raises each by one in turn
    // and expects a refusal.
    auto dec = decode(qoam_asn_tbl, QsrvGetDriverInfoConfEvent_PDU, driverAnswer(3, 23, 20));
    ASSERT_EQ(dec.status, CodecStatus::ok);
    const auto& answer = dec.as<QsrvGetDriverInfoConfEvent>();
    ASSERT_EQ(answer.drvInfo.count, 1u);
    const QsrvDriverInfo& d = answer.drvInfo.list[0];
    EXPECT_EQ(d.driverID, 2);
    EXPECT_STREQ(d.drvrAdvName, "QLINK_A");
    EXPECT_EQ(d.msgTrace, 1);
    EXPECT_EQ(d.qsrvToDrv.sumLastIntv, 5);
    ASSERT_EQ(d.drvToQsrv.msgRate.count, 3);
    // The last entry is read, and below it the last value of each list, index 22 and index 19,
    // because a wrong step between elements would show most there.
    const MsgRateEntry& last = d.drvToQsrv.msgRate.list[2];
    EXPECT_STREQ(last.typename_, "CSTA");
    ASSERT_EQ(last.hourly.count, 23);
    EXPECT_EQ(last.hourly.list[22], 7);
    ASSERT_EQ(last.lastHour.count, 20);
    EXPECT_EQ(last.lastHour.list[19], -3);

    // The trace shows the field by its own name, without the C++ escape.
    std::string text(8192, '\0');
    // The string keeps its full 8192 bytes; find() runs on into the zeros behind the text, where
    // neither search word can match.
    BufferSink sink{text.data(), text.size()};
    printPDU(qoam_asn_tbl, QsrvGetDriverInfoConfEvent_PDU, &answer, bufferSinkPrint, &sink);
    EXPECT_NE(text.find("typename \"CSTA\""), std::string::npos);
    EXPECT_EQ(text.find("typename_"), std::string::npos);
}

TEST(QoamModule, ReceivedValuesBeyondTheirBoundsAreRefused) {
    // Builds a library answer of n entries, so that 256 can pass and 257 fail with otherwise equal
    // contents.
    auto pbxList = [](size_t n) {
        return seq(cat({boolean(false), seq(repeat(seq(cat({ia5("pbx"), boolean(true), enum1(1)})), n))}));
    };
    struct Case {
        const char* what;
        const Module* m;
        unsigned pdu;
        Bytes ber;
        CodecStatus expected;
    } cases[] = {
        {"INTEGER16 40000", &qoam_asn_tbl, QsrvSetHighWaterMark_PDU, seq({0x02, 0x03, 0x00, 0x9C, 0x40}),
         CodecStatus::malformed},
        {"4 message-rate entries", &qoam_asn_tbl, QsrvGetDriverInfoConfEvent_PDU, driverAnswer(4, 23, 20),
         CodecStatus::malformed},
        {"24 hourly values", &qoam_asn_tbl, QsrvGetDriverInfoConfEvent_PDU, driverAnswer(3, 24, 20),
         CodecStatus::malformed},
        {"21 last-hour values", &qoam_asn_tbl, QsrvGetDriverInfoConfEvent_PDU, driverAnswer(3, 23, 21),
         CodecStatus::malformed},
        {"alarm text of 255", &qoam_asn_tbl, QsrvAlarmInfoEvent_PDU, seq(ia5(std::string(255, 'a'))),
         CodecStatus::ok},
        {"alarm text of 256", &qoam_asn_tbl, QsrvAlarmInfoEvent_PDU, seq(ia5(std::string(256, 'a'))),
         CodecStatus::malformed},
        {"driver name of 49", &qoam_asn_tbl, QsrvDeleteDriverResource_PDU, seq(ia5(std::string(49, 'd'))),
         CodecStatus::malformed},
        {"7 error-log destinations", &qoam_asn_tbl, QsrvSetErrLevelMask_PDU, seq(seq(repeat(int1(1), 7))),
         CodecStatus::malformed},
        {"256 switch-driver libraries", &qoam_unix_asn_tbl, QsrvGetPbxDllConfEvent_PDU, pbxList(256),
         CodecStatus::ok},
        {"257 switch-driver libraries", &qoam_unix_asn_tbl, QsrvGetPbxDllConfEvent_PDU, pbxList(257),
         CodecStatus::malformed},
        {"csrv version of 21", &csrv_asn_tbl, CsrvGetCsrvInfoConfEvent_PDU,
         seq(cat({ia5(std::string(21, 'v')), boolean(true), boolean(true)})), CodecStatus::malformed},
        {"driver message in a SEQUENCE", &drvr_asn_tbl, QSRVDriverOAMConfEvent_PDU, seq(octets(2)),
         CodecStatus::malformed},
        {"octets after a driver message", &drvr_asn_tbl, QSRVDriverOAMEvent_PDU, cat({octets(1), octets(1)}),
         CodecStatus::malformed},
    };
    // The last two cases are well-formed BER and still refused: one has a SEQUENCE where a bare
    // OCTET STRING is due, the other a second element after the PDU has ended.
    for (const Case& c : cases) EXPECT_EQ(decode(*c.m, c.pdu, c.ber).status, c.expected) << c.what;
}

TEST(QoamModule, DriverMessagesCarryTheirOctetsUnchanged) {
    // The sizes cover the forms of the length: one octet up to 127, 81 C8 for 200 and 82 13 88 for
    // 5000.
    for (size_t n : {0u, 1u, 126u, 127u, 200u, 5000u}) {
        auto dec = decode(drvr_asn_tbl, QSRVDriverOAMConfEvent_PDU, octets(n, 0x5A));
        ASSERT_EQ(dec.status, CodecStatus::ok) << n;
        const auto& msg = dec.as<QSRVDriverOAMConfEvent>();
        ASSERT_EQ(msg.length, n);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(msg.value[i], 0x5A) << n;
        // A driver request of the same octets goes out as they came.
        QSRVDriverOAMReq req{msg.length, msg.value};
        // The capacity is passed because 5000 octets exceed the default, which is too small even
        // for the 4100 used below.
        EXPECT_EQ(encode(drvr_asn_tbl, QSRVDriverOAMReq_PDU, &req, 8192).bytes, octets(n, 0x5A)) << n;
    }
    unsigned char big[4100] = {};
    QSRVDriverOAMReq tooBig{sizeof big, big};
    // noRoom tells a valid message with too little space for it apart from badValue, which is
    // about the record.
    EXPECT_EQ(encode(drvr_asn_tbl, QSRVDriverOAMReq_PDU, &tooBig).status, CodecStatus::noRoom);
    QSRVDriverOAMReq lost{4, nullptr};
    EXPECT_EQ(encode(drvr_asn_tbl, QSRVDriverOAMReq_PDU, &lost).status, CodecStatus::badValue);
}

TEST(QoamModule, ConnectionAndLibraryListsKeepTheirFields) {
    ConnectListEntry conn{};
    // 70001 is above 65535, so the number would not survive in a 16-bit field.
    conn.connectionID = 70001;
    conn.driverID = 3;
    setText(conn.login, "admin");
    conn.clientNet = -2;
    setText(conn.clientNode, "0A0B0C");
    setText(conn.appName, "QLADMIN");
    // The parts are chosen to differ, so two parts swapped on the way would not go unnoticed.
    conn.timeOpened = OAMDate{2001, 2, 3, 4, 5, 6, 0};
    conn.clientToQsrv.msgRate.count = 1;
    setText(conn.clientToQsrv.msgRate.list[0].typename_, "sdb");
    conn.msgTrace = 1;
    conn.connState = 2;
    QsrvGetConnectIDConfEvent list{};
    list.numLeft = 4;
    list.clientInfo.count = 1;
    // The list points to a record on the stack; after decoding, the entry read below belongs to
    // the result's own storage.
    list.clientInfo.list = &conn;
    auto enc = encode(qoam_asn_tbl, QsrvGetConnectIDConfEvent_PDU, &list);
    ASSERT_EQ(enc.status, CodecStatus::ok);
    auto dec = decode(qoam_asn_tbl, QsrvGetConnectIDConfEvent_PDU, enc.bytes);
    ASSERT_EQ(dec.status, CodecStatus::ok);
    const auto& got = dec.as<QsrvGetConnectIDConfEvent>();
    EXPECT_EQ(got.numLeft, 4);
    ASSERT_EQ(got.clientInfo.count, 1u);
    const ConnectListEntry& c = got.clientInfo.list[0];
    EXPECT_EQ(c.connectionID, 70001);
    EXPECT_STREQ(c.login, "admin");
    EXPECT_EQ(c.clientNet, -2);
    EXPECT_STREQ(c.clientNode, "0A0B0C");
    EXPECT_STREQ(c.appName, "QLADMIN");
    EXPECT_EQ(c.timeOpened.year, 2001);
    EXPECT_EQ(c.timeOpened.sec, 6);
    EXPECT_STREQ(c.clientToQsrv.msgRate.list[0].typename_, "sdb");
    EXPECT_EQ(c.msgTrace, 1);
    EXPECT_EQ(c.connState, 2);

    // The two entries differ in name, autoLoad and status, so entries or fields in the wrong place
    // show up.
    PbxDLLInfo libs[2] = {{"pbxa", 1, 0}, {"pbxb", 0, 5}};
    QsrvGetPbxDllConfEvent pbx{1, {2, libs}};
    auto pbxEnc = encode(qoam_unix_asn_tbl, QsrvGetPbxDllConfEvent_PDU, &pbx);
    auto pbxDec = decode(qoam_unix_asn_tbl, QsrvGetPbxDllConfEvent_PDU, pbxEnc.bytes);
    ASSERT_EQ(pbxDec.status, CodecStatus::ok);
    const auto& p = pbxDec.as<QsrvGetPbxDllConfEvent>();
    EXPECT_EQ(p.more, 1);
    ASSERT_EQ(p.list.count, 2);
    EXPECT_STREQ(p.list.list[1].pbxDLLName, "pbxb");
    EXPECT_EQ(p.list.list[1].status, 5);
    EXPECT_EQ(p.list.list[0].autoLoad, 1);
}

TEST(CsrvModule, DriverResourcesKeepTheirFields) {
    CsrvDriverResource res{};
    res.driverID = 9;
    setText(res.drvrAdvName, "PELMORA#CSTA#CSTA#QS1");
    res.systemStatus = -1;
    // 1 << 20 is 1048576 and needs three content octets, 10 00 00, so this field too must be wider
    // than 16 bits.
    res.csdiMaxBytes = 1 << 20;
    res.msgsSentDrv = 123456;
    CsrvGetDriverResConfEvent answer{0, {1, &res}};
    auto enc = encode(csrv_asn_tbl, CsrvGetDriverResConfEvent_PDU, &answer);
    auto dec = decode(csrv_asn_tbl, CsrvGetDriverResConfEvent_PDU, enc.bytes);
    ASSERT_EQ(dec.status, CodecStatus::ok);
    const auto& got = dec.as<CsrvGetDriverResConfEvent>();
    ASSERT_EQ(got.drvInfo.count, 1u);
    EXPECT_EQ(got.drvInfo.list[0].driverID, 9);
    EXPECT_STREQ(got.drvInfo.list[0].drvrAdvName, "PELMORA#CSTA#CSTA#QS1");
    EXPECT_EQ(got.drvInfo.list[0].systemStatus, -1);
    EXPECT_EQ(got.drvInfo.list[0].csdiMaxBytes, 1 << 20);
    EXPECT_EQ(got.drvInfo.list[0].msgsSentDrv, 123456);
}

}  // namespace
}  // namespace ql::asn1
