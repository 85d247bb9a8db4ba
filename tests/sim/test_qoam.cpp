// The Qserver's administration behind an administration stream: raw qoam
// (class 10), csrv (class 25) and driver (class 7) requests, answers split
// into parts counted down by numLeft, settings read back, the stream lists,
// tracing and alarms.
#include "qoam_admin.h"

#include <quillon/csrv.h>
#include <quillon/drvr.h>
#include <quillon/qoam.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace simtest {
namespace {

// Drives a simulator over administration streams and checks the answers as they come off the wire.
// A test starts from configuration text, opens an Admin, sends unconfirmed requests with qoam and
// answered ones with ask, then reads the changed state back with a get request. An unconfirmed
// change gives no sign of its own, so a later answer on the same stream is what shows it was
// taken. oamConfig names its Qlinks PBX0 upwards without identifiers, so PBX0 has driver ID 1, and
// the tests rely on those names, numbers and their order.
std::string oamConfig(int qlinks, int page) {
    std::string text =
        "service oam PELMORA#QSRV_OAM#OAM#QSIM\n"
        "user demo demo\n"
        "close-linger 200\n"
        "oam-page " + std::to_string(page) + "\n";
    for (int i = 0; i < qlinks; ++i) text += "qlink PBX" + std::to_string(i) + "\n";
    return text;
}

// A simulator with two open administration streams: the administrator's
// and another one.
struct TwoStreams {
    // Declared first and so destroyed last: both streams are gone before the simulator they are
    // connected to.
    std::unique_ptr<qlsim::Simulator> sim;
    std::unique_ptr<Admin> admin;
    std::unique_ptr<OamStream> other;
    // If the simulator does not start, both stream pointers stay null and ready() answers false,
    // so the failure shows in the test's first assertion. Answers come in pages of four.
    explicit TwoStreams(int qlinks) : sim(startSim(oamConfig(qlinks, 4))) {
        if (!sim) return;
        admin = std::make_unique<Admin>(*sim);
        other = std::make_unique<OamStream>(*sim);
    }
    // Must hold before a test dereferences either pointer. `other` needs no null check of its own,
    // as the constructor makes both or neither.
    bool ready() const { return admin && admin->stream.open() && other->open(); }
};

// ---- Configuration ---------------------------------------------------------------

TEST(AdminConfig, TheAdministrationStatementsAndTheirBounds) {
    std::string error;
    const auto config = qlsim::Config::parse(
        "sdb-file /tmp/x.db\noam-page 16\nqlink A\nqlink B id=9\nqlink C\n", error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->sdbFile, "/tmp/x.db");
    EXPECT_EQ(config->oamPage, 16u);
    ASSERT_EQ(config->qlinks.size(), 3u);
    EXPECT_EQ(config->qlinks[1].driverID, 9);
    // Page sizes 0 and 17 are refused while 16 is accepted above, and 40000 is more than a signed
    // 16-bit number holds. The others are a missing value, a word too many and an unknown key.
    for (const char* bad : {"oam-page 0", "oam-page 17", "qlink A id=40000", "sdb-file",
                            "sdb-file a b", "qlink A bogus=1"}) {
        EXPECT_FALSE(qlsim::Config::parse(bad, error)) << bad;
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the line number.
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

TEST(AdminConfig, QlinksWithoutAnIdentifierFollowThePreviousOne) {
    // id=-1: listed but not registered; the numbering goes on past it.
    auto sim = startSim(oamConfig(0, 4) + "qlink A\nqlink B id=9\nqlink C\nqlink D id=-1\nqlink E\n");
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    OamMessage drivers;
    ASSERT_TRUE(admin.ask(QsrvGetDriverInfo_PDU, &kNull, QsrvGetDriverInfoConfEvent_PDU, drivers));
    const auto& d = drivers.as<QsrvGetDriverInfoConfEvent>().drvInfo;
    ASSERT_EQ(d.count, 4u);  // a page of four
    // A Qlink without an id takes the last number plus one: A gets 1, B states 9, C gets 10. D's
    // -1 does not count, so E goes on with 11.
    EXPECT_EQ(d.list[0].driverID, 1);
    EXPECT_EQ(d.list[1].driverID, 9);
    EXPECT_EQ(d.list[2].driverID, 10);
    EXPECT_EQ(d.list[3].driverID, -1);
    OamMessage rest;
    // Five Qlinks at four a page leave one for a second part. It belongs to the same answer, so it
    // is received without asking again.
    ASSERT_TRUE(admin.stream.receive(rest));
    ASSERT_EQ(rest.as<QsrvGetDriverInfoConfEvent>().drvInfo.count, 1u);
    EXPECT_EQ(rest.as<QsrvGetDriverInfoConfEvent>().drvInfo.list[0].driverID, 11);
}

TEST(QoamResources, AQlinkThatRefusesChangesAnswersAFailureAndKeepsItsValues) {
    auto sim = startSim(oamConfig(0, 4) + "qlink PBX0 refuse-set=2 hw-mark=30000 tcp-used=3\n");
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    QsrvSetDriverResource set{};
    std::strcpy(set.drvrAdvName, "PBX0");
    // The values asked for, 99 here and 0 below, differ from the configured 30000 and 3, so a
    // change taken in spite of the refusal would show in the list at the end.
    set.hwMark = 99;
    QsrvSetDriverTcpResource tcp{};
    std::strcpy(tcp.drvrAdvName, "PBX0");
    tcp.tcpMaxConnsUsed = 0;
    // The two requests carry different structures, so the loop pairs each PDU number with an
    // untyped pointer. Number and structure must match, as the compiler cannot check it.
    for (const auto& [type, value] : {std::pair<uint16_t, const void*>{QsrvSetDriverResource_PDU, &set},
                                      {QsrvSetDriverTcpResource_PDU, &tcp}}) {
        ASSERT_TRUE(admin.qoam(type, value));
        OamMessage refused;
        ASSERT_TRUE(admin.stream.receive(refused));
        // The refusal is a universal failure of the acs class, not the confirmation belonging to
        // the request. Its error is the 2 given as refuse-set.
        EXPECT_EQ(refused.header.messageClass, acsConf);
        ASSERT_EQ(refused.header.messageType, ACSUniversalFailureConfEvent_PDU);
        EXPECT_EQ(refused.as<ACSUniversalFailureConfEvent>().error, 2);
    }
    OamMessage list;
    ASSERT_TRUE(admin.ask(QsrvGetDriverResourcesExt_PDU, &kNull, QsrvGetDriverResExtConfEvent_PDU, list));
    const auto& r = list.as<QsrvGetDriverResExtConfEvent>().drvInfo;
    ASSERT_EQ(r.count, 1u);
    EXPECT_EQ(r.list[0].drvRes.hwMark, 30000);
    EXPECT_EQ(r.list[0].tcpMaxConnsUsed, 3);
}

// ---- Answers in parts ---------------------------------------------------------

struct PartsCase {
    int qlinks, page;
    // Entries expected in each part, in order of arrival: seven Qlinks at three a page give 3, 3
    // and 1.
    std::vector<uint32_t> counts;
};

class QoamParts : public testing::TestWithParam<PartsCase> {};

TEST_P(QoamParts, AListAnswerIsGatheredWholeAcrossItsParts) {
    const PartsCase& p = GetParam();
    auto sim = startSim(oamConfig(p.qlinks, p.page));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    std::vector<std::string> expected;
    for (int i = 0; i < p.qlinks; ++i) expected.push_back("PBX" + std::to_string(i));

    std::vector<uint32_t> counts;
    // driverNames returns the names of all parts joined and fills `counts` with the size of each,
    // so a wrong split shows even when the names are right.
    EXPECT_EQ(admin.driverNames(counts), expected);
    EXPECT_EQ(counts, p.counts);

    // The resource list of the same Qlinks comes in the same parts.
    counts.clear();
    ASSERT_TRUE(admin.qoam(QsrvGetDriverResources_PDU, &kNull));
    // The lambda fits gather to this message type: it appends the names of one part and returns
    // numLeft with the number of entries in the part. The names are copied into strings, so they
    // do not depend on the message they came from.
    const auto names = admin.gather<QsrvGetDriverResConfEvent>(
        QsrvGetDriverResConfEvent_PDU, counts, [](const QsrvGetDriverResConfEvent& c, auto& out) {
            for (uint32_t i = 0; i < c.drvInfo.count; ++i) out.push_back(c.drvInfo.list[i].drvrAdvName);
            return std::pair{c.numLeft, c.drvInfo.count};
        });
    EXPECT_EQ(names, expected);
    EXPECT_EQ(counts, p.counts);
    EXPECT_TRUE(admin.stream.silent());  // nothing after the last part
}

// The cases are a short last part, an exact multiple that must not be followed by an empty part, a
// list shorter than a page, an empty list that still gets one answer, and one full page of 16, the
// largest size the configuration takes.
INSTANTIATE_TEST_SUITE_P(Splits, QoamParts,
                         testing::Values(PartsCase{7, 3, {3, 3, 1}}, PartsCase{6, 3, {3, 3}},
                                         PartsCase{2, 4, {2}}, PartsCase{0, 4, {0}},
                                         PartsCase{16, 16, {16}}));

// ---- Settings -------------------------------------------------------------------

TEST(QoamSettings, WhatTheSetRequestsChangeTheGetRequestsReport) {
    auto sim = startSim(oamConfig(1, 4));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    const uint8_t yes = 1;
    const QsrvSetHighWaterMark mark{300};
    QsrvSetErrLevelMask mask{};
    // Two destinations are set and the second is read back below, so a list cut to its first entry
    // would be noticed.
    mask.destinations.count = 2;
    mask.destinations.list[0] = 2;
    mask.destinations.list[1] = 5;
    const QsrvSetFileSize sizes{4096, 2048};
    // Requests without a confirmation are not answered.
    ASSERT_TRUE(admin.qoam(QsrvBelieveWorkStationID_PDU, &yes));
    ASSERT_TRUE(admin.qoam(QsrvSetSDBCheck_PDU, &yes));
    ASSERT_TRUE(admin.qoam(QsrvSetHighWaterMark_PDU, &mark));
    ASSERT_TRUE(admin.qoam(QsrvSetErrLevelMask_PDU, &mask));
    ASSERT_TRUE(admin.qoam(QsrvSetFileSize_PDU, &sizes));
    ASSERT_TRUE(admin.qoam(QsrvSetAutoAdmin_PDU, &yes));
    // Checked before the first get request, as a stray answer would otherwise be waiting in front
    // of the reply that request expects.
    EXPECT_TRUE(admin.stream.silent());

    OamMessage info;
    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfo_PDU, &kNull, QsrvGetQsrvInfoConfEvent_PDU, info));
    const auto& i = info.as<QsrvGetQsrvInfoConfEvent>();
    EXPECT_TRUE(i.workStation);
    EXPECT_TRUE(i.sdbCheck);
    // Nothing here turned alarm notification on, so it must still be off; a set request that
    // changed the wrong flag would show.
    EXPECT_FALSE(i.alarmNotify);
    EXPECT_EQ(i.highWMark, 300);
    ASSERT_EQ(i.destinations.count, 2);
    EXPECT_EQ(i.destinations.list[1], 5);
    OamMessage size;
    ASSERT_TRUE(admin.ask(QsrvGetFileSize_PDU, &kNull, QsrvGetFileSizeConfEvent_PDU, size));
    EXPECT_EQ(size.as<QsrvGetFileSizeConfEvent>().elogSize, 4096);
    EXPECT_EQ(size.as<QsrvGetFileSizeConfEvent>().mtrSize, 2048);

    // The transport options are confirmed.
    QsrvSetTcpOptions tcp{12, 1, "10.1.2.3", 2};
    OamMessage done;
    ASSERT_TRUE(admin.ask(QsrvSetTcpOptions_PDU, &tcp, QsrvSetTcpOptionsConfEvent_PDU, done));
    // The 0 switches SPX off, while the TCP options just sent switch TCP on; the extended
    // information must report the two separately.
    const QsrvSetSpxOptions spx{0};
    OamMessage done2;
    ASSERT_TRUE(admin.ask(QsrvSetSpxOptions_PDU, &spx, QsrvSetSpxOptionsConfEvent_PDU, done2));
    OamMessage ext;
    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfoExt_PDU, &kNull, QsrvGetQsrvInfoExtConfEvent_PDU, ext));
    const auto& e = ext.as<QsrvGetQsrvInfoExtConfEvent>();
    EXPECT_EQ(e.maxTcpConns, 12);
    EXPECT_TRUE(e.tcpEnabled);
    EXPECT_FALSE(e.spxEnabled);
    EXPECT_STREQ(e.tcpAddress, "10.1.2.3");
    EXPECT_EQ(e.tcpNameFormat, 2);
    // This was changed by the unconfirmed QsrvSetAutoAdmin in the first group and is read back
    // only now, in the extended information.
    EXPECT_TRUE(e.autoAdmin);

    const QsrvSetSdbLogOptions log{1, 777};
    OamMessage done3, got;
    ASSERT_TRUE(admin.ask(QsrvSetSdbLogOptions_PDU, &log, QsrvSetSdbLogOptionsConfEvent_PDU, done3));
    ASSERT_TRUE(admin.ask(QsrvGetSdbLogOptions_PDU, &kNull, QsrvGetSdbLogOptionsConfEvent_PDU, got));
    EXPECT_TRUE(got.as<QsrvGetSdbLogOptionsConfEvent>().logSdbChanges);
    EXPECT_EQ(got.as<QsrvGetSdbLogOptionsConfEvent>().sdbLogSize, 777);

    // An answer's number sent as a request gets nothing, and so does a
    // request whose PDU does not decode (a bare NULL for the high-water
    // mark); the stream goes on.
    ASSERT_TRUE(admin.qoam(QsrvGetFileSizeConfEvent_PDU, &sizes));
    // The body is encoded as QsrvGetQsrvInfo, a bare NULL, while the last argument puts the number
    // of QsrvSetHighWaterMark in the header. It goes through the raw client, since the usual path
    // takes a single number for both.
    ASSERT_TRUE(admin.stream.raw().send(messageOf(qoamRequest, ql::asn1::qoam_unix_asn_tbl,
                                                  QsrvGetQsrvInfo_PDU, &kNull,
                                                  QsrvSetHighWaterMark_PDU)));
    EXPECT_TRUE(admin.stream.silent());
    OamMessage again;
    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfo_PDU, &kNull, QsrvGetQsrvInfoConfEvent_PDU, again));
    // The mark is still 300: the request that did not decode changed nothing, and the stream still
    // answers.
    EXPECT_EQ(again.as<QsrvGetQsrvInfoConfEvent>().highWMark, 300);
}

TEST(QoamSettings, ResourceRecordsAreSetAndDeletedByName) {
    auto sim = startSim(oamConfig(2, 4));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    QsrvDeleteDriverResource gone{};
    std::strcpy(gone.drvrAdvName, "PBX0");
    OamMessage done;
    ASSERT_TRUE(admin.ask(QsrvDeleteDriverResource_PDU, &gone, QsrvDeleteDriverResourceConfEvent_PDU, done));
    // Zeroed first, so the fields not filled in below are sent as 0 and not as leftover memory.
    QsrvSetDriverResource set{};
    std::strcpy(set.drvrAdvName, "PBX1");
    set.hwMark = 99;
    set.invokeMax = 7;
    OamMessage done2;
    ASSERT_TRUE(admin.ask(QsrvSetDriverResource_PDU, &set, QsrvSetDriverResourceConfEvent_PDU, done2));
    OamMessage list;
    ASSERT_TRUE(admin.ask(QsrvGetDriverResources_PDU, &kNull, QsrvGetDriverResConfEvent_PDU, list));
    const auto& r = list.as<QsrvGetDriverResConfEvent>();
    // PBX0's record is deleted, so PBX1's is the only one left and stands first in the list.
    ASSERT_EQ(r.drvInfo.count, 1u);
    EXPECT_STREQ(r.drvInfo.list[0].drvrAdvName, "PBX1");
    EXPECT_EQ(r.drvInfo.list[0].hwMark, 99);
    EXPECT_EQ(r.drvInfo.list[0].invokeMax, 7);
}

// ---- Streams, tracing, alarms -----------------------------------------------------

TEST(QoamStreams, OpenStreamsAreListedTracedAndDropped) {
    TwoStreams t(3);
    ASSERT_TRUE(t.ready());
    Admin& admin = *t.admin;
    OamStream& other = *t.other;

    // Trace the second Qlink and the other stream.
    QsrvSetMsgTrace trace{};
    // Flag 1 picks a single target by its identifier. The three Qlinks are numbered from 1, so
    // driverID 2 is PBX1, the entry at index 1 of the driver list.
    trace.driverFlag = 1;
    trace.driverID = 2;
    trace.driverTrace = 1;
    trace.clientFlag = 1;
    trace.clientID = other.raw().id();
    trace.clientTrace = 1;
    ASSERT_TRUE(admin.qoam(QsrvSetMsgTrace_PDU, &trace));
    OamMessage info;
    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfo_PDU, &kNull, QsrvGetQsrvInfoConfEvent_PDU, info));
    // One Qlink and one stream traced: not all of them.
    EXPECT_FALSE(info.as<QsrvGetQsrvInfoConfEvent>().traceDrivers);
    EXPECT_FALSE(info.as<QsrvGetQsrvInfoConfEvent>().traceClients);
    OamMessage drivers;
    ASSERT_TRUE(admin.ask(QsrvGetDriverInfo_PDU, &kNull, QsrvGetDriverInfoConfEvent_PDU, drivers));
    const auto& d = drivers.as<QsrvGetDriverInfoConfEvent>().drvInfo;
    ASSERT_EQ(d.count, 3u);
    EXPECT_FALSE(d.list[0].msgTrace);
    EXPECT_TRUE(d.list[1].msgTrace);
    EXPECT_EQ(d.list[1].driverID, 2);

    OamMessage open;
    ASSERT_TRUE(admin.ask(QsrvGetConnectIDList_PDU, &kNull, QsrvGetConnectIDConfEvent_PDU, open));
    const auto& list = open.as<QsrvGetConnectIDConfEvent>().clientInfo;
    ASSERT_EQ(list.count, 2u);
    for (uint32_t i = 0; i < list.count; ++i) {
        EXPECT_STREQ(list.list[i].login, "demo");
        // The comparison is true for the other stream and false for the administrator's own, so
        // this one line checks that the trace is on where it was asked for and off elsewhere.
        EXPECT_EQ(list.list[i].msgTrace, list.list[i].connectionID == other.raw().id());
        // The opening time comes from the running clock, so the test only asks for a plausible
        // year; a date left at zero would fail.
        EXPECT_GE(list.list[i].timeOpened.year, 2000);
    }

    // Flag 2 traces every stream (the driver side left as it is with 3);
    // flag 4 stops every trace, the one Qlink's too.
    QsrvSetMsgTrace all{};
    all.driverFlag = 3;
    all.clientFlag = 2;
    all.clientTrace = 1;
    ASSERT_TRUE(admin.qoam(QsrvSetMsgTrace_PDU, &all));
    OamMessage allInfo;
    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfo_PDU, &kNull, QsrvGetQsrvInfoConfEvent_PDU, allInfo));
    // Still false: flag 3 left the Qlinks as they were, and only one of the three is traced.
    EXPECT_FALSE(allInfo.as<QsrvGetQsrvInfoConfEvent>().traceDrivers);
    EXPECT_TRUE(allInfo.as<QsrvGetQsrvInfoConfEvent>().traceClients);
    QsrvSetMsgTrace stop{};
    stop.driverFlag = stop.clientFlag = 4;
    ASSERT_TRUE(admin.qoam(QsrvSetMsgTrace_PDU, &stop));
    OamMessage stopInfo, stopDrivers;
    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfo_PDU, &kNull, QsrvGetQsrvInfoConfEvent_PDU, stopInfo));
    EXPECT_FALSE(stopInfo.as<QsrvGetQsrvInfoConfEvent>().traceClients);
    ASSERT_TRUE(admin.ask(QsrvGetDriverInfo_PDU, &kNull, QsrvGetDriverInfoConfEvent_PDU, stopDrivers));
    // traceDrivers was false even while PBX1 was traced, so only the Qlink's own entry can show
    // that flag 4 reached it.
    EXPECT_FALSE(stopDrivers.as<QsrvGetDriverInfoConfEvent>().drvInfo.list[1].msgTrace);

    // Dropping the other stream ends its connection; it moves to the old list.
    const QsrvDropClient drop{other.raw().id(), 0};
    ASSERT_TRUE(admin.qoam(QsrvDropClient_PDU, &drop));
    Bytes rest;
    // The drop has no answer, so its effect is seen from the dropped side: the receive must end in
    // `closed` within two seconds, not in a timeout.
    EXPECT_EQ(other.raw().receive(rest, 2000), SpxClient::Got::closed);
    OamMessage old;
    // The client may see the end before the stream appears on the old list. The list is therefore
    // asked for up to 50 times, 20 ms apart, about a second in all, and the first answer with one
    // entry ends the test.
    for (int tries = 0; tries < 50; ++tries) {
        OamMessage m;
        ASSERT_TRUE(admin.ask(QsrvGetOldConnectIDList_PDU, &kNull, QsrvGetOldConnectIDConfEvent_PDU, m));
        if (m.as<QsrvGetOldConnectIDConfEvent>().clientInfo.count == 1) {
            const auto& entry = m.as<QsrvGetOldConnectIDConfEvent>().clientInfo.list[0];
            EXPECT_EQ(entry.connectionID, other.raw().id());
            EXPECT_GE(entry.timeClosed.year, 2000);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the dropped stream never showed among the closed ones";
}

TEST(QoamAlarms, AnAlarmReachesEveryAdministrationStreamOnlyWhileNotificationIsOn) {
    TwoStreams t(0);
    ASSERT_TRUE(t.ready());
    Admin& admin = *t.admin;
    OamStream& other = *t.other;
    auto& sim = t.sim;
    // raiseAlarm returns the number of streams reached: 0 while notification is off, 2 once it is
    // on and both streams are open.
    EXPECT_EQ(sim->raiseAlarm("ignored"), 0u);
    const uint8_t on = 1;
    ASSERT_TRUE(admin.qoam(QsrvSetAlarmNotify_PDU, &on));
    OamMessage info;  // the setting has been taken once this is answered
    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfo_PDU, &kNull, QsrvGetQsrvInfoConfEvent_PDU, info));
    EXPECT_TRUE(info.as<QsrvGetQsrvInfoConfEvent>().alarmNotify);
    EXPECT_EQ(sim->raiseAlarm("Qlink PBX0 is down"), 2u);
    // One stream turned notification on, yet both get the event, as the setting belongs to the
    // Qserver and not to a stream. Had "ignored" been sent or kept earlier, it would arrive first
    // here and fail the text comparison.
    for (OamStream* s : {&admin.stream, &other}) {
        OamMessage alarm;
        ASSERT_TRUE(s->receive(alarm));
        EXPECT_EQ(alarm.header.messageClass, qoamEvent);
        EXPECT_EQ(alarm.header.messageType, QsrvAlarmInfoEvent_PDU);
        EXPECT_STREQ(alarm.as<QsrvAlarmInfoEvent>().message, "Qlink PBX0 is down");
    }
}

// The CSTA server's administration stream has no alarms: one alarm is one
// event at the administrator's, not a second on that stream.
TEST(QoamAlarms, TheCstaServersStreamGetsNone) {
    auto sim = startSim(oamConfig(0, 4) + "service oam PELMORA#CSRV_OAM#OAM#QSIM\nqserver alarm-notify=yes\n");
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    auto csrv = openStream(*sim, "PELMORA#CSRV_OAM#OAM#QSIM", oamStream);
    ASSERT_TRUE(admin.stream.open() && csrv);
    // Two administration streams are open, but the count is 1, so the CSTA server's stream is
    // already left out when the alarm is counted.
    EXPECT_EQ(sim->raiseAlarm("Qlink PBX0 is down"), 1u);
    OamMessage alarm;
    ASSERT_TRUE(admin.stream.receive(alarm));
    EXPECT_EQ(alarm.header.messageType, QsrvAlarmInfoEvent_PDU);
    Bytes message;
    // `timedOut` and not `closed`: the stream is still open and stayed quiet for 200 ms.
    EXPECT_EQ(csrv->receive(message, 200), SpxClient::Got::timedOut);
}

// ---- The CSTA server and the driver -------------------------------------------------

TEST(CsrvTracing, StopEndsTheServersAndEveryQlinksTracing) {
    auto sim = startSim(oamConfig(0, 4) + "qserver csta-trace=yes\nqlink A csta-trace=yes rose-trace=yes\nqlink B rose-trace=yes\n");
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    // Requests to the CSTA server travel on the same administration stream; the class in the
    // header and the csrv table set them apart from qoam requests.
    auto csrv = [&](uint16_t type, const void* value) {
        return admin.stream.send(csrvRequest, ql::asn1::csrv_asn_tbl, type, value, 5);
    };
    // The values are the flag, the Qlink's identifier, the CSTA trace and the ROSE trace. Here 3
    // stops all tracing, whereas in QsrvSetMsgTrace 4 does that and 3 leaves a side as it is.
    const CsrvSetMsgTrace stop{3, 0, 0, 0};
    ASSERT_TRUE(csrv(CsrvSetMsgTrace_PDU, &stop));
    ASSERT_TRUE(csrv(CsrvGetDriverInfo_PDU, &kNull));
    OamMessage drivers;
    ASSERT_TRUE(admin.stream.receive(drivers));
    const auto& d = drivers.as<CsrvGetDriverInfoConfEvent>().drvInfo;
    ASSERT_EQ(d.count, 2u);
    // Qlink A started with both traces and B with the ROSE trace alone, so both kinds have to be
    // off for both Qlinks.
    for (uint32_t i = 0; i < d.count; ++i) EXPECT_FALSE(d.list[i].cstaTrace || d.list[i].roseTrace) << i;
    // All Qlinks (2): the server's own, the Qlinks' stay.
    const CsrvSetMsgTrace all{2, 0, 0, 1};
    ASSERT_TRUE(csrv(CsrvSetMsgTrace_PDU, &all));
    ASSERT_TRUE(csrv(CsrvGetCsrvInfo_PDU, &kNull));
    OamMessage info;
    ASSERT_TRUE(admin.stream.receive(info));
    // The server began with its CSTA trace on through the configuration. The stop cleared it, and
    // the request after it turned on only the ROSE trace.
    EXPECT_FALSE(info.as<CsrvGetCsrvInfoConfEvent>().cstaTrace);
    EXPECT_TRUE(info.as<CsrvGetCsrvInfoConfEvent>().roseTrace);
}

TEST(CsrvTracing, PerQlinkAndForTheServer) {
    auto sim = startSim(oamConfig(2, 4));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    auto csrv = [&](uint16_t type, const void* value) {
        return admin.stream.send(csrvRequest, ql::asn1::csrv_asn_tbl, type, value, 5);
    };
    // Flag 1 traces the one Qlink with identifier 2, CSTA only; flag 0 is for the server itself,
    // ROSE only. Opposite kinds are chosen so that a request applied to the wrong target shows up.
    const CsrvSetMsgTrace one{1, 2, 1, 0}, server{0, 0, 0, 1};
    ASSERT_TRUE(csrv(CsrvSetMsgTrace_PDU, &one));
    ASSERT_TRUE(csrv(CsrvSetMsgTrace_PDU, &server));
    ASSERT_TRUE(csrv(CsrvGetDriverInfo_PDU, &kNull));
    OamMessage drivers;
    ASSERT_TRUE(admin.stream.receive(drivers));
    EXPECT_EQ(drivers.header.messageClass, csrvConf);
    ASSERT_EQ(drivers.header.messageType, CsrvGetDriverInfoConfEvent_PDU);
    const auto& d = drivers.as<CsrvGetDriverInfoConfEvent>();
    EXPECT_EQ(d.numLeft, 0);
    ASSERT_EQ(d.drvInfo.count, 2u);
    EXPECT_FALSE(d.drvInfo.list[0].cstaTrace);
    EXPECT_TRUE(d.drvInfo.list[1].cstaTrace);
    EXPECT_FALSE(d.drvInfo.list[1].roseTrace);
    ASSERT_TRUE(csrv(CsrvGetCsrvInfo_PDU, &kNull));
    OamMessage info;
    ASSERT_TRUE(admin.stream.receive(info));
    ASSERT_EQ(info.header.messageType, CsrvGetCsrvInfoConfEvent_PDU);
    // The Qlink's CSTA trace must not appear as the server's, just as the server's ROSE trace did
    // not appear on the Qlink above.
    EXPECT_FALSE(info.as<CsrvGetCsrvInfoConfEvent>().cstaTrace);
    EXPECT_TRUE(info.as<CsrvGetCsrvInfoConfEvent>().roseTrace);
}

TEST(DriverRequest, TheDriverHandsTheOctetsBack) {
    auto sim = startSim(oamConfig(1, 4));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    // The explicit length 10 keeps the zero octet, at which a C string would end: three octets and
    // then the seven of " driver". The empty string checks that a length of 0 is answered as well.
    for (std::string octets : {std::string("\x01\x00\xFF driver", 10), std::string()}) {
        // The request only points into `octets`, so the string has to live until it is sent. The
        // loop variable is a non-const copy because the field takes a writable pointer.
        QSRVDriverOAMReq req{uint32_t(octets.size()), reinterpret_cast<unsigned char*>(octets.data())};
        ASSERT_TRUE(admin.stream.send(drvrRequest, ql::asn1::drvr_asn_tbl, QSRVDriverOAMReq_PDU, &req, 8));
        OamMessage conf;
        ASSERT_TRUE(admin.stream.receive(conf));
        EXPECT_EQ(conf.header.messageClass, drvrConf);
        EXPECT_EQ(conf.header.messageType, QSRVDriverOAMConfEvent_PDU);
        // The confirmation repeats the invoke ID given to send, which is how an answer is matched
        // to its request.
        EXPECT_EQ(conf.header.invokeID, 8u);
        const auto& got = conf.as<QSRVDriverOAMConfEvent>();
        // Built from pointer and length, so octets after a zero are compared too.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.value), got.length), octets);
    }
}

}  // namespace
}  // namespace simtest
