// What the snap-in's Qserver pages find behind an administration stream:
// settings and streams set by the configuration, drops that take and drops
// the Qserver refuses, Qlinks with their driver values, the record of the
// requests in the order they came, the bulk operations on files of the
// simulator's own directory, and the registration a Qlink check reads.
#include "qoam_admin.h"
#include "sdb_client.h"

#include <quillon/csrv.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace simtest {
namespace {

using AttrPairsOf = std::vector<std::pair<int32_t, std::string>>;

// Each simulator started in these tests gets its configuration from here: the administration
// service, the user and the linger time, then `extra`. The extra text is appended as it stands, so
// its statements must bring their own line ends; it may be empty.
std::string pagesConfig(const std::string& extra) {
    return "service oam PELMORA#QSRV_OAM#OAM#QSIM\n"
           "user demo demo\n"
           "close-linger 200\n" +
           extra;
}

// ---- Configuration -------------------------------------------------------------------

TEST(PagesConfig, BadStatementsAreRefusedNamingTheirLine) {
    std::string error;
    // Several entries miss a limit by their size: 40000 does not fit a signed 16-bit number, seven
    // destinations are one more than the six accepted in the next test, and the address has 16
    // characters where a dotted IPv4 address needs at most 15. The stream with opened=10 closed=5
    // would end before it began.
    const char* bad[] = {
        "qserver high-water=40000",         "qserver destinations=1:2:3:4:5:6:7",
        "qserver destinations=",            "qserver tcp-address=1234567890123456",
        "qserver bogus=1",                  "qserver alarm-notify=maybe",
        "qserver extra alarm-notify=yes",   "qlink A hw-mark=x",
        "qlink A colour=red",               "stream a opened=10 closed=5",
        "stream a app=123456789012345678901", "stream a speed=1",
        "stream",                           "bulk-dir",
    };
    for (const char* line : bad) {
        EXPECT_FALSE(qlsim::Config::parse(line, error)) << line;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << line << ": " << error;
    }
    EXPECT_FALSE(qlsim::Config::parse("stream a id=7\nstream b id=7\n", error));
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

TEST(PagesSettings, TheConfiguredSettingsAreWhatTheGetRequestsReport) {
    // The settings are spread over three qserver statements that add up, so a later one must not
    // reset what an earlier one set.
    auto sim = startSim(pagesConfig(
        "qserver work-station=yes alarm-notify=yes high-water=-5 destinations=1:2:3:4:5:6\n"
        "qserver elog-size=2048 mtr-size=-1 max-tcp=-2 tcp=yes tcp-port=0x1234 tcp-address=127.0.0.9\n"
        "qserver name-format=7 auto-admin=yes log-sdb-changes=yes sdb-log-size=99\n"));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());

    OamMessage info, ext, sizes, sdbLog;
    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfo_PDU, &kNull, QsrvGetQsrvInfoConfEvent_PDU, info));
    const auto& i = info.as<QsrvGetQsrvInfoConfEvent>();
    EXPECT_TRUE(i.workStation);
    EXPECT_TRUE(i.alarmNotify);
    // Negative values are accepted and must come back with their sign: -5 here, and -2 and -1 for
    // the connections and the file size below.
    EXPECT_EQ(i.highWMark, -5);
    ASSERT_EQ(i.destinations.count, 6u);
    // Six destinations is the longest list the configuration takes; reading the last one shows
    // that it was not cut.
    EXPECT_EQ(i.destinations.list[5], 6);

    ASSERT_TRUE(admin.ask(QsrvGetQsrvInfoExt_PDU, &kNull, QsrvGetQsrvInfoExtConfEvent_PDU, ext));
    const auto& e = ext.as<QsrvGetQsrvInfoExtConfEvent>();
    EXPECT_EQ(e.maxTcpConns, -2);
    EXPECT_TRUE(e.tcpEnabled);
    // The port was configured in hexadecimal, so the parser must honour the 0x prefix: 0x1234 is
    // 4660.
    EXPECT_EQ(e.tcpPort, 0x1234);
    EXPECT_STREQ(e.tcpAddress, "127.0.0.9");
    EXPECT_EQ(static_cast<int>(e.tcpNameFormat), 7);  // an unknown format travels as it is
    EXPECT_TRUE(e.autoAdmin);

    ASSERT_TRUE(admin.ask(QsrvGetFileSize_PDU, &kNull, QsrvGetFileSizeConfEvent_PDU, sizes));
    EXPECT_EQ(sizes.as<QsrvGetFileSizeConfEvent>().elogSize, 2048);
    EXPECT_EQ(sizes.as<QsrvGetFileSizeConfEvent>().mtrSize, -1);
    ASSERT_TRUE(admin.ask(QsrvGetSdbLogOptions_PDU, &kNull, QsrvGetSdbLogOptionsConfEvent_PDU, sdbLog));
    EXPECT_TRUE(sdbLog.as<QsrvGetSdbLogOptionsConfEvent>().logSdbChanges);
    EXPECT_EQ(sdbLog.as<QsrvGetSdbLogOptionsConfEvent>().sdbLogSize, 99);
}

// ---- Requests left unanswered or refused, and the components listed ------------------------

TEST(PagesAnswers, UnansweredRequestsStaySilentFailingOnesAreRefusedComponentsAreListed) {
    // The lists hold request numbers separated by colons. A request named in `unanswered` gets
    // silence, one named in `failing` a universal failure, and the rest are answered as usual.
    auto sim = startSim(pagesConfig("qserver unanswered=7:26 failing=28\n"
                                    "component 1.2.3 Qserver core\ncomponent X\n"));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    ASSERT_TRUE(admin.qoam(QsrvGetQsrvInfo_PDU, &kNull));
    ASSERT_TRUE(admin.qoam(QsrvGetQsrvInfoExt_PDU, &kNull));
    // Covers both requests above at once: an answer to either would break the silence.
    EXPECT_TRUE(admin.stream.silent());

    QsrvSetTcpOptions tcp{};
    ASSERT_TRUE(admin.qoam(QsrvSetTcpOptions_PDU, &tcp));
    OamMessage refused;
    ASSERT_TRUE(admin.stream.receive(refused));
    EXPECT_EQ(refused.header.messageClass, acsConf);
    EXPECT_EQ(refused.header.messageType, ACSUniversalFailureConfEvent_PDU);
    EXPECT_EQ(refused.header.invokeID, 44u);
    // Others are answered as ever.
    const QsrvSetSpxOptions spx{1};
    OamMessage conf;
    EXPECT_TRUE(admin.ask(QsrvSetSpxOptions_PDU, &spx, QsrvSetSpxOptionsConfEvent_PDU, conf));

    ASSERT_TRUE(admin.qoam(QsrvGetAboutInfo_PDU, &kNull));
    OamMessage about;
    ASSERT_TRUE(admin.stream.receive(about));
    ASSERT_EQ(about.header.messageType, QsrvGetAboutConfEvent_PDU);
    const auto& a = about.as<QsrvGetAboutConfEvent>();
    ASSERT_EQ(a.aboutInfo.count, 2u);
    EXPECT_EQ(a.numLeft, 0);
    // The first word of a component statement is the version and the rest of the line is the text,
    // spaces included. "component X" has only a version, so its text is empty and it is still
    // listed.
    EXPECT_STREQ(a.aboutInfo.list[0].aboutVer, "1.2.3");
    EXPECT_STREQ(a.aboutInfo.list[0].aboutString, "Qserver core");
    EXPECT_STREQ(a.aboutInfo.list[1].aboutString, "");

    std::string error;
    // A request number must be above 0 and below 256, and each element of the list is checked, so
    // 7:x fails on its second part.
    for (const char* bad : {"qserver unanswered=0", "qserver failing=256", "qserver unanswered=",
                            "qserver failing=7:x", "component", "component 123456789012345678901",
                            "component 1 a23456789012345678901234567890123456789012"})
        EXPECT_FALSE(qlsim::Config::parse(bad, error)) << bad;
}

// ---- The record of requests ------------------------------------------------------------

TEST(PagesRecord, EveryRequestIsRecordedInTheOrderItCameAnsweredOrNot) {
    auto sim = startSim(pagesConfig(""));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    // Empties the record of whatever opening the stream put there, so that waiting for five below
    // counts this test's requests alone.
    sim->clearReceived();
    const uint8_t yes = 1;
    const QsrvSetHighWaterMark mark{77};
    const QsrvSetFileSize sizes{10, 20};
    QsrvSetTcpOptions tcp{};
    tcp.maxTcpConns = 9;
    std::strcpy(tcp.tcpAddress, "127.0.0.2");
    // Unanswered and answered requests mixed, as a page apply sends them.
    ASSERT_TRUE(admin.qoam(QsrvBelieveWorkStationID_PDU, &yes));
    ASSERT_TRUE(admin.qoam(QsrvSetHighWaterMark_PDU, &mark));
    ASSERT_TRUE(admin.qoam(QsrvSetFileSize_PDU, &sizes));
    OamMessage conf;
    ASSERT_TRUE(admin.ask(QsrvSetTcpOptions_PDU, &tcp, QsrvSetTcpOptionsConfEvent_PDU, conf));
    ASSERT_TRUE(admin.qoam(QsrvSetAutoAdmin_PDU, &yes));
    // The last request has no confirmation, so nothing on the stream tells when it has arrived.
    // The test waits up to five seconds for the fifth entry before it reads the record.
    ASSERT_TRUE(sim->waitReceived(5, 5000));

    std::vector<uint16_t> types;
    std::vector<uint8_t> highWaterPdu;
    for (const auto& m : sim->received()) {
        // The header is looked at only when the message was well formed, and other classes are
        // passed over, so the list holds just the qoam requests.
        if (!m.wellFormed || m.header.messageClass != qoamRequest) continue;
        types.push_back(m.header.messageType);
        if (m.header.messageType == QsrvSetHighWaterMark_PDU) highWaterPdu = m.pdu;
    }
    // Comparing the whole list checks order and completeness together: the confirmed request must
    // stand fourth, between the unconfirmed ones.
    EXPECT_EQ(types, (std::vector<uint16_t>{QsrvBelieveWorkStationID_PDU, QsrvSetHighWaterMark_PDU,
                                            QsrvSetFileSize_PDU, QsrvSetTcpOptions_PDU, QsrvSetAutoAdmin_PDU}));
    // The value sent is in the record, for a test to decode.
    void* decoded = nullptr;
    ASSERT_EQ(ql::asn1::decodePDUAlloc(ql::asn1::qoam_unix_asn_tbl, QsrvSetHighWaterMark_PDU, highWaterPdu.data(),
                                       highWaterPdu.size(), &decoded),
              ql::asn1::CodecStatus::ok);
    EXPECT_EQ(static_cast<QsrvSetHighWaterMark*>(decoded)->highWMark, 77);
    // The decoder allocated the value, so it has to be released here, with the same table and PDU
    // number it was decoded with.
    ql::asn1::releasePDU(ql::asn1::qoam_unix_asn_tbl, QsrvSetHighWaterMark_PDU, decoded);
}

// ---- Streams -----------------------------------------------------------------------------

// Streams of the status pages: three open (one the Qserver keeps when asked
// to drop it), two closed; the administrator's own real stream is listed too.
const long long kOpened = 1700000000;  // fixed times, so the dates are known
// The page size of two makes the four open streams arrive in two parts. alice and ALICE differ
// only in case, so a lookup that ignored case would mix them up. bob has a fixed identifier, as a
// test drops him by number, and a stream with `closed` goes on the old list.
std::string streamsConfig() {
    const std::string t = std::to_string(kOpened);
    return pagesConfig("oam-page 2\nqlink PELMORA#LINK1#CSTA#QSIM id=3\n"
                       "stream alice app=Dialer qlink=3 opened=" + t + " trace=yes\n"
                       "stream ALICE app=Monitor qlink=3 opened=" + std::to_string(kOpened + 60) + "\n"
                       "stream bob app=Dialer id=900 drop=no opened=" + t + "\n"
                       "stream carol app=Wallboard opened=" + t + " closed=" + std::to_string(kOpened + 3600) + "\n"
                       "stream dave app=Dialer opened=" + t + " closed=" + std::to_string(kOpened + 7200) + "\n");
}

// One complete stream list: the entries of all parts in order of arrival, and the number of
// entries in each part.
struct Listed {
    std::vector<ConnectListEntry> entries;
    std::vector<uint32_t> counts;
};

// `open` selects both the request and the type of its answer. The two answer types have the same
// clientInfo and numLeft members, so one generic lambda reads either.
Listed listStreams(Admin& admin, bool open) {
    Listed out;
    const uint16_t request = open ? QsrvGetConnectIDList_PDU : QsrvGetOldConnectIDList_PDU;
    EXPECT_TRUE(admin.qoam(request, &kNull));
    auto take = [&](const auto& c, auto& names) {
        for (uint32_t i = 0; i < c.clientInfo.count; ++i) {
            // gather returns only names, so the whole entry is stored on the side, in the list
            // this function returns.
            out.entries.push_back(c.clientInfo.list[i]);
            names.push_back(c.clientInfo.list[i].login);
        }
        return std::pair{c.numLeft, c.clientInfo.count};
    };
    if (open)
        admin.gather<QsrvGetConnectIDConfEvent>(QsrvGetConnectIDConfEvent_PDU, out.counts, take);
    else
        admin.gather<QsrvGetOldConnectIDConfEvent>(QsrvGetOldConnectIDConfEvent_PDU, out.counts, take);
    return out;
}

// Needs login and application together, as alice and ALICE are told apart by case and a login may
// have several streams. The result points into `l`, so the list must outlive it; it is null when
// nothing matches.
const ConnectListEntry* entryOf(const Listed& l, const char* login, const char* app) {
    for (const ConnectListEntry& e : l.entries)
        if (std::strcmp(e.login, login) == 0 && std::strcmp(e.appName, app) == 0) return &e;
    return nullptr;
}

// The expected fields are worked out in local time, which is what the listed dates carry, so the
// check holds in whatever time zone the test runs. tm counts years from 1900 and months from 0,
// hence the two corrections.
void expectDate(const OAMDate& d, long long when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    EXPECT_EQ(d.year, tm.tm_year + 1900);
    EXPECT_EQ(d.month, tm.tm_mon + 1);
    EXPECT_EQ(d.date, tm.tm_mday);
    EXPECT_EQ(d.hour, tm.tm_hour);
    EXPECT_EQ(d.min, tm.tm_min);
    EXPECT_EQ(d.sec, tm.tm_sec);
}

// The configured streams behind one administrator's stream.
class PagesStreams : public testing::Test {
protected:
    // A failed start leaves `admin` null without stopping here, so each test has to check the
    // pointer before using it.
    void SetUp() override {
        sim = startSim(streamsConfig());
        if (sim) admin = std::make_unique<Admin>(*sim);
    }
    // Declared before `admin`, so the administrator's stream is destroyed first and the simulator
    // after it.
    std::unique_ptr<qlsim::Simulator> sim;
    std::unique_ptr<Admin> admin;
};

TEST_F(PagesStreams, ConfiguredStreamsAreListedWithTimesApplicationsAndQlinks) {
    ASSERT_TRUE(admin && admin->stream.open());

    const Listed open = listStreams(*admin, true);
    EXPECT_EQ(open.entries.size(), 4u);  // three listed and the administrator's own
    // Four entries at two a page fill exactly two parts, with no empty one behind them.
    EXPECT_EQ(open.counts, (std::vector<uint32_t>{2, 2}));
    const ConnectListEntry* alice = entryOf(open, "alice", "Dialer");
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->driverID, 3);
    EXPECT_TRUE(alice->msgTrace);
    // The state is 1 for an open stream; the closed carol below has 0.
    EXPECT_EQ(alice->connState, 1);
    expectDate(alice->timeOpened, kOpened);
    ASSERT_TRUE(entryOf(open, "ALICE", "Monitor"));
    expectDate(entryOf(open, "ALICE", "Monitor")->timeOpened, kOpened + 60);
    ASSERT_TRUE(entryOf(open, "bob", "Dialer"));
    EXPECT_EQ(entryOf(open, "bob", "Dialer")->connectionID, 900);

    const Listed closed = listStreams(*admin, false);
    ASSERT_EQ(closed.entries.size(), 2u);
    const ConnectListEntry* carol = entryOf(closed, "carol", "Wallboard");
    ASSERT_TRUE(carol);
    EXPECT_EQ(carol->connState, 0);
    expectDate(carol->timeOpened, kOpened);
    expectDate(carol->timeClosed, kOpened + 3600);
}

TEST_F(PagesStreams, ADropClosesAListedStreamAndOneTheQserverKeepsStaysOpen) {
    ASSERT_TRUE(admin && admin->stream.open());
    // alice has no identifier in the configuration, so it has to be read from the list before she
    // can be dropped.
    const Listed before = listStreams(*admin, true);
    const ConnectListEntry* alice = entryOf(before, "alice", "Dialer");
    ASSERT_TRUE(alice);

    // A drop has no answer; the lists show what it did.
    const QsrvDropClient dropAlice{alice->connectionID, 3};
    const QsrvDropClient dropBob{900, 0};
    const QsrvDropClient wrapped{900 + 0x10000, 0};  // not a 16-bit identifier: nobody
    ASSERT_TRUE(admin->qoam(QsrvDropClient_PDU, &dropAlice));
    ASSERT_TRUE(admin->qoam(QsrvDropClient_PDU, &dropBob));
    ASSERT_TRUE(admin->qoam(QsrvDropClient_PDU, &wrapped));
    EXPECT_TRUE(admin->stream.silent());

    const Listed open = listStreams(*admin, true);
    EXPECT_FALSE(entryOf(open, "alice", "Dialer"));
    EXPECT_TRUE(entryOf(open, "bob", "Dialer")) << "a refused drop leaves the stream open";
    // ALICE stays although alice was dropped: a drop goes by connection identifier and not by
    // login.
    EXPECT_TRUE(entryOf(open, "ALICE", "Monitor"));
    const Listed closed = listStreams(*admin, false);
    const ConnectListEntry* dropped = entryOf(closed, "alice", "Dialer");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->connState, 0);
    // The closing time is that of the drop and not a fixed one, so the test asks only that a date
    // was filled in.
    EXPECT_NE(dropped->timeClosed.year, 0);
}

// ---- Qlinks and their driver values -----------------------------------------------------

TEST(PagesQlinks, ConfiguredDriverValuesAreListedAndAQlinkWithoutARecordIsLeftOut) {
    // LINK1 sets its driver values in the configuration. LINK2 gives up its record at both the
    // Qserver and the CSTA server but stays a registered Qlink, so it may be missing from the
    // resource lists only.
    auto sim = startSim(pagesConfig(
        "qlink PELMORA#LINK1#CSTA#QSIM hw-mark=77 buf-size=8192 invoke-max=-3 csdi-max=1000\n"
        "qlink PELMORA#LINK2#CSTA#QSIM resource=no csrv-resource=no\n"));
    ASSERT_TRUE(sim);
    Admin admin(*sim);
    ASSERT_TRUE(admin.stream.open());
    std::vector<QsrvDriverResource> records;
    std::vector<uint32_t> counts;
    ASSERT_TRUE(admin.qoam(QsrvGetDriverResources_PDU, &kNull));
    // The names gather returns are not used here; the lambda runs for its side effect of copying
    // the whole records into `records`.
    admin.gather<QsrvGetDriverResConfEvent>(
        QsrvGetDriverResConfEvent_PDU, counts, [&](const QsrvGetDriverResConfEvent& c, auto& names) {
            for (uint32_t i = 0; i < c.drvInfo.count; ++i) {
                records.push_back(c.drvInfo.list[i]);
                names.push_back(c.drvInfo.list[i].drvrAdvName);
            }
            return std::pair{c.numLeft, c.drvInfo.count};
        });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].drvrAdvName, "PELMORA#LINK1#CSTA#QSIM");
    EXPECT_EQ(records[0].hwMark, 77);
    EXPECT_EQ(records[0].qldiBufSize, 8192);
    EXPECT_EQ(records[0].invokeMax, -3);

    // Both are registered: the driver list names them.
    counts.clear();
    EXPECT_EQ(admin.driverNames(counts),
              (std::vector<std::string>{"PELMORA#LINK1#CSTA#QSIM", "PELMORA#LINK2#CSTA#QSIM"}));

    // The CSTA server lists the one with its record.
    ASSERT_TRUE(admin.stream.send(csrvRequest, ql::asn1::csrv_asn_tbl, CsrvGetDriverResources_PDU, &kNull));
    OamMessage m;
    ASSERT_TRUE(admin.stream.receive(m));
    ASSERT_EQ(m.header.messageType, CsrvGetDriverResConfEvent_PDU);
    const auto& res = m.as<CsrvGetDriverResConfEvent>();
    // LINK2 is missing here because of csrv-resource=no, the CSTA server's own switch, apart from
    // the resource=no that kept it out of the Qserver's list above.
    ASSERT_EQ(res.drvInfo.count, 1u);
    EXPECT_EQ(res.numLeft, 0);
    EXPECT_EQ(res.drvInfo.list[0].csdiMaxBytes, 1000);
}

// ---- Registration of a Qlink ---------------------------------------------------------------

TEST(PagesRegistration, AttributeFiveHundredSixSaysWhetherTheQlinkIsRegistered) {
    auto sim = startSim(pagesConfig("qlink PELMORA#LINK1#CSTA#QSIM\n"));
    ASSERT_TRUE(sim);
    Sdb sdb(*sim);
    ASSERT_TRUE(sdb.ready());
    // A stored value does not decide: the Qserver answers from its own state.
    ASSERT_EQ(sdb.insert(16, {{500, "pelmora#link1#csta#qsim"}, {506, "FALSE"}, {510, "2"}}), 0);
    // Both stored values contradict the expected answers: LINK1 is stored as FALSE but configured,
    // LINK9 is stored as TRUE but is no Qlink of this simulator. An answer taken from the database
    // would therefore fail in both cases.
    ASSERT_EQ(sdb.insert(16, {{500, "PELMORA#LINK9#CSTA#QSIM"}, {506, "TRUE"}}), 0);
    struct Case {
        const char* name;
        const char* registered;
    };
    // The configuration spells LINK1 in capitals and the database in small letters, so TRUE also
    // shows that the names are matched without regard to case.
    for (const Case& c : {Case{"pelmora#link1#csta#qsim", "TRUE"}, Case{"PELMORA#LINK9#CSTA#QSIM", "FALSE"}}) {
        const auto s = sdb.select(16, {{500, c.name}}, {506});
        ASSERT_EQ(s.error, 0) << c.name;
        EXPECT_EQ(s.attributes, (AttrPairsOf{{506, c.registered}})) << c.name;
    }
    // Asked for with other attributes, it comes once and the rest as stored.
    const auto s = sdb.select(16, {{500, "pelmora#link1#csta#qsim"}}, {500, 506, 510});
    // 506 stands last although it was asked for second, and the stored FALSE must not appear
    // beside the TRUE.
    EXPECT_EQ(s.attributes, (AttrPairsOf{{500, "pelmora#link1#csta#qsim"}, {510, "2"}, {506, "TRUE"}}));
}

// ---- Bulk operations ---------------------------------------------------------------------------

class BulkDir {
public:
    // mkdtemp writes the unique name over the XXXXXX, so it needs a writable array and not a
    // string literal. If it fails, `path` stays empty, which the tests check before they go on.
    BulkDir() {
        char name[] = "/tmp/qlsim-bulk-XXXXXX";
        if (::mkdtemp(name)) path = name;
    }
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor. An empty path means no directory was made, so there is nothing to remove.
    ~BulkDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    // A file that cannot be opened reads as an empty string, just as an empty file does; `exists`
    // tells the two apart.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next request is sent.
    void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }
    std::string path;
};

// snprintf cuts text that is too long and still ends it with a zero, so a field of 4 given
// "abcdef" holds "abc".
void put(char* field, size_t size, const char* text) { std::snprintf(field, size, "%s", text); }
// The size comes from sizeof, so `field` must be the array itself; for a pointer it would be the
// size of the pointer.
#define QL_PUT(field, text) put(field, sizeof field, text)

TEST(PagesBulk, FileNamesMustBePlainNamesOfTheBulkDirectory) {
    // Declared before the simulator and so destroyed after it: the directory is removed only when
    // nothing works in it any more.
    BulkDir dir;
    ASSERT_FALSE(dir.path.empty());
    auto sim = startSim(pagesConfig("bulk-dir " + dir.path + "\n"));
    ASSERT_TRUE(sim);
    Sdb sdb(*sim);
    ASSERT_TRUE(sdb.ready());
    struct Case {
        const char* name;
        int32_t error;
    };
    // The refused names are an empty one, two dots alone or inside a name, and the separators of
    // both path styles with the drive colon. back.up shows that a single dot is allowed.
    const Case cases[] = {
        {"back.up", 0},           {"", SDBERR_INVALID_FILE_NAME},   {"..", SDBERR_INVALID_FILE_NAME},
        {"a..b", SDBERR_INVALID_FILE_NAME}, {"sub/file", SDBERR_INVALID_FILE_NAME},
        {"c:file", SDBERR_INVALID_FILE_NAME}, {"..\\up", SDBERR_INVALID_FILE_NAME},
    };
    for (const Case& c : cases) {
        SDBBackupPdsDataBase r{};
        QL_PUT(r.fileNm, c.name);
        EXPECT_EQ(sdb.failure(SDBBackupPdsDataBase_PDU, &r), c.error) << c.name;
    }
    SDBCreateTemplate same{};
    QL_PUT(same.flatFile, "one");
    // "one" and "ONE" count as the same file, so the names are compared without regard to case.
    QL_PUT(same.simpleFile, "ONE");
    EXPECT_EQ(sdb.failure(SDBCreateTemplate_PDU, &same), SDBERR_DUPLICATE_FILE_NAMES);
    // Only the plain name made a file, and nothing left the directory.
    std::vector<std::string> made;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) made.push_back(e.path().filename());
    EXPECT_EQ(made, (std::vector<std::string>{"back.up"}));
}

TEST(PagesBulk, BackUpBuildUpdateAndConvertWorkOnTheDirectorysFiles) {
    BulkDir dir;
    ASSERT_FALSE(dir.path.empty());
    auto sim = startSim(pagesConfig("bulk-dir " + dir.path + "\n"));
    ASSERT_TRUE(sim);
    Sdb sdb(*sim, "OU.SALES");
    ASSERT_TRUE(sdb.ready());
    ASSERT_EQ(sdb.insert(1, {{100, "ann"}, {101, "Ann Smith"}}), 0);

    // A template: both files made, empty databases.
    SDBCreateTemplate t{};
    QL_PUT(t.flatFile, "tmpl.flt");
    QL_PUT(t.simpleFile, "tmpl.smp");
    ASSERT_EQ(sdb.failure(SDBCreateTemplate_PDU, &t), 0);
    // The heading line alone is a valid database without objects.
    EXPECT_EQ(dir.read("tmpl.smp"), "QSIM-SDB 1\n");
    EXPECT_TRUE(dir.exists("tmpl.flt"));

    // A backup of the context holds its user.
    SDBBackupPdsDataBase b{};
    QL_PUT(b.fileNm, "sales.flt");
    QL_PUT(b.comments, "nightly");
    // The short form names the context that the connection above was opened with as OU.SALES, so
    // the backup must find ann there.
    QL_PUT(b.context, "SALES");
    ASSERT_EQ(sdb.failure(SDBBackupPdsDataBase_PDU, &b), 0);
    EXPECT_NE(dir.read("sales.flt").find("a 101 Ann Smith"), std::string::npos);

    // A simple file with a new user and ann again: built into a flat file
    // and taken into the database; ann is already there (an error line).
    dir.write("new.smp", "QSIM-SDB 1\no 1 X\na 100 bea\na 101 Bea\no 1 X\na 100 ANN\na 101 Other\n");
    SDBUpdatePdsDataBase u{};
    QL_PUT(u.flatFile, "new.flt");
    QL_PUT(u.simpleFile, "new.smp");
    QL_PUT(u.errorFile, "new.err");
    QL_PUT(u.context, "OU.SALES");
    // 0x18 joins two steps: 0x10 builds the flat file from the simple one, and 0x08 takes the flat
    // file into the database.
    u.options = 0x18;
    ASSERT_EQ(sdb.failure(SDBUpdatePdsDataBase_PDU, &u), 0);
    EXPECT_TRUE(dir.exists("new.flt"));
    // ANN in the file is the stored ann, as names are matched without regard to case. Without
    // overwrite that object becomes an error line, yet the run succeeds and bea is still added.
    EXPECT_NE(dir.read("new.err").find("already present"), std::string::npos);
    EXPECT_EQ(sdb.select(1, {{100, "bea"}}, {101}).attributes, (AttrPairsOf{{101, "Bea"}}));
    EXPECT_EQ(sdb.select(1, {{100, "ann"}}, {101}).attributes, (AttrPairsOf{{101, "Ann Smith"}}));

    // With overwrite the stored one is replaced; with the stop option the
    // first error refuses the run.
    u.options = 0x08 | 0x20;
    // Without 0x10 nothing is built, so this run reads the new.flt that the run before left
    // behind.
    ASSERT_EQ(sdb.failure(SDBUpdatePdsDataBase_PDU, &u), 0);
    EXPECT_EQ(sdb.select(1, {{100, "ann"}}, {101}).attributes, (AttrPairsOf{{101, "Other"}}));
    u.options = 0x08 | 0x40;
    // Both users of new.flt are in the database by now and overwrite is off, so the first object
    // is already an error and 0x40 turns it into a failure of the run.
    EXPECT_EQ(sdb.failure(SDBUpdatePdsDataBase_PDU, &u), SDBERR_UPDATE_FROM_FLAT_FILE_FAILED);

    // Objects the database would refuse are error lines; with the stop
    // option the first ends a build before the flat file is written.
    dir.write("odd.smp", "QSIM-SDB 1\no 1 X\na 101 no name\no 1 X\na 100 a.b\no 1 X\na 100 cy\n");
    SDBUpdatePdsDataBase build{};
    QL_PUT(build.flatFile, "odd.flt");
    QL_PUT(build.simpleFile, "odd.smp");
    QL_PUT(build.errorFile, "odd.err");
    build.options = 0x10;
    ASSERT_EQ(sdb.failure(SDBUpdatePdsDataBase_PDU, &build), 0);
    // The first object lacks attribute 100, its name; the second has the name a.b, which is
    // refused. The third, cy, is built all the same, and the request still reports 0.
    EXPECT_EQ(dir.read("odd.err"), "object 1: no name\nobject 2: attribute 100 refused with 551\n");
    EXPECT_NE(dir.read("odd.flt").find("a 100 cy"), std::string::npos);
    EXPECT_EQ(dir.read("odd.flt").find("a.b"), std::string::npos);
    // Removed so that the check below tells whether the next run wrote the file, not whether the
    // last one did.
    std::filesystem::remove(dir.file("odd.flt"));
    build.options = 0x10 | 0x40;
    EXPECT_EQ(sdb.failure(SDBUpdatePdsDataBase_PDU, &build), SDBERR_UPDATE_FROM_SIMPLE_FILE_FAILED);
    EXPECT_FALSE(dir.exists("odd.flt"));
    // One line only: the run stopped at the first object, and the error file was written anew, not
    // added to.
    EXPECT_EQ(dir.read("odd.err"), "object 1: no name\n");

    // Missing and damaged inputs.
    QL_PUT(u.flatFile, "none.flt");
    u.options = 0x08;
    EXPECT_EQ(sdb.failure(SDBUpdatePdsDataBase_PDU, &u), SDBERR_FILE_NOT_PRESENT);
    dir.write("bad.flt", "not a database\n");
    QL_PUT(u.flatFile, "bad.flt");
    EXPECT_EQ(sdb.failure(SDBUpdatePdsDataBase_PDU, &u), SDBERR_INVALID_FILE_FORMAT);
    u.options = 0;
    // No step is selected, so the request itself is refused as invalid data, although it still
    // names the damaged bad.flt.
    EXPECT_EQ(sdb.failure(SDBUpdatePdsDataBase_PDU, &u), SDBERR_INVALID_DATA);

    // A conversion writes the objects again in the asked context.
    SDBConvertDataBase c{};
    // The input is the backup made at the start of this test, so the conversion depends on that
    // step having succeeded.
    QL_PUT(c.flatFile, "sales.flt");
    QL_PUT(c.finalFile, "pds.flt");
    QL_PUT(c.errorFile, "pds.err");
    QL_PUT(c.context, "OU.NORTH");
    c.options = 0x40;
    ASSERT_EQ(sdb.failure(SDBConvertDataBase_PDU, &c), 0);
    // The object line now carries the asked context in place of the one the backup was taken from.
    EXPECT_NE(dir.read("pds.flt").find("o 1 OU.NORTH"), std::string::npos);
    EXPECT_EQ(dir.read("pds.err"), "");
}

}  // namespace
}  // namespace simtest
