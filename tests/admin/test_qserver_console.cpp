// The Qserver object's pages as an administrator uses them: the console
// program under a script, the snap-in it loads, the client library and the
// simulator (in this process, so its record of requests can be read).
#include "sim/simulator.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <quillon/acs.h>
#include <quillon/qoam.h>

#include <win32/profile.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Shared base configuration. startSim appends a test's own lines directly to it, so the last line
// must keep its newline. The QSRV_OAM service name is spelled out again where streams are matched
// by service, and those places must change together with it.
const std::string kAlpha =
    "service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ\n"
    "service oam PELMORA#CSRV_OAM#OAM#ALPHA versions=1 auth=info auth-login=ADMIN conf-prefix=LQ\n"
    "user ADMIN\n"
    "sdb-context SDB.SALES\n"
    "close-linger 200\n";

// Has to match the section the console writes. With any other name defaultQserver finds no key and
// answers "missing", whatever the console stored.
constexpr const char* kProfileSection = "Software\\Pelmora\\qladmin32\\QLA Snap-In Initialization";

// One qoam request as the Qserver received it, decoded.
struct Request {
    uint16_t type;
    std::vector<uint8_t> value;  // the decoded record's bytes
    // Copies the smaller of the two sizes into a zeroed T: a short value leaves the rest of the
    // record zero, a long one is cut, and an empty one (a request that did not decode) gives all
    // zeros. The type is not checked here, so compare `type` first and use only plain records.
    template <class T>
    T as() const {
        T out{};
        std::memcpy(&out, value.data(), std::min(sizeof out, value.size()));
        return out;
    }
};

class QserverConsole : public ::testing::Test {
protected:
    // May run twice for one test, because a test that loops over cases calls it by hand after each
    // pass. Resetting an empty pointer and removing a directory that is already gone both do
    // nothing. The check for an empty path covers a start that failed before `work` was set.
    void TearDown() override {
        sim.reset();
        if (!work.empty()) fs::remove_all(work);
    }

    // The Qserver ALPHA's services (`base`) and `extra` settings.
    void startSim(const std::string& extra, const std::string& base = kAlpha) {
        std::string error;
        auto config = qlsim::Config::parse(base + extra, error);
        ASSERT_TRUE(config) << error;
        sim = qlsim::Simulator::startOnFreeOffset(*config, error);
        ASSERT_TRUE(sim) << error;
        work = fs::temp_directory_path() / ("qserver-console-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work);
        setenv(QL_PROFILE_DIR_VARIABLE, work.c_str(), 1);
    }

    // Runs the console on the demo directory (the Qserver object QLALPHA.SDB,
    // "Default-Qserver" QLALPHA) with `script`; its transcript.
    std::string runConsole(const std::string& script, int& status) {
        const fs::path scriptFile = work / "run.script";
        const fs::path out = work / "run.out";
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before the fork.
        std::ofstream(scriptFile) << script << "\n";
        const pid_t pid = fork();
        // Only the child's environment and streams change here; its standard output becomes the
        // transcript file. It leaves with _exit so that the test program's buffers and exit
        // handlers are not run a second time. 127 reaches the caller as the status when a
        // redirection or the exec fails.
        if (pid == 0) {
            setenv("QL_IPX_PORT_OFFSET", std::to_string(sim->portOffset()).c_str(), 1);
            setenv("QL_LIBRARY_PATH", QL_CONSOLE_LIBRARY_PATH, 1);
            if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
            execl(QL_CONSOLE, QL_CONSOLE, "--demo", "--script", scriptFile.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Stays -1 unless the console exits by itself. A console that is killed at the limit or
        // ends by a signal therefore fails each check for status 0.
        status = -1;
        // The driver gives up a step after 10 s, a wait for the Qserver after 60.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(100);
        int raw = 0;
        // With WNOHANG, waitpid answers 0 while the child still runs, so this polls every 20 ms.
        // Past the limit the child is killed, and the second, blocking waitpid collects it so that
        // no zombie stays behind.
        while (waitpid(pid, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limit) {
                kill(pid, SIGKILL);
                waitpid(pid, &raw, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (WIFEXITED(raw)) status = WEXITSTATUS(raw);
        // Read after any ending, also a killed one, so a failing test can print how far the script
        // got.
        std::stringstream text;
        text << std::ifstream(out).rdbuf();
        return text.str();
    }

    // The qoam requests received, in order, decoded.
    std::vector<Request> qoamRequests() const {
        // Requests of other classes and malformed messages are left out. A qoam request with an
        // unknown type or a failed decode is still listed, with an empty value, so a comparison of
        // types does not lose it.
        std::vector<Request> out;
        for (const qlsim::ReceivedMessage& m : sim->received()) {
            if (!m.wellFormed || m.header.messageClass != qoamRequest) continue;
            Request r{m.header.messageType, {}};
            void* decoded = nullptr;
            const ql::asn1::Type* type = ql::asn1::pduType(ql::asn1::qoam_unix_asn_tbl, r.type);
            if (type && ql::asn1::decodePDUAlloc(ql::asn1::qoam_unix_asn_tbl, r.type, m.pdu.data(), m.pdu.size(),
                                                 &decoded) == ql::asn1::CodecStatus::ok) {
                const auto* bytes = static_cast<const uint8_t*>(decoded);
                // The bytes are copied before releasePDU gives the decoded record back.
                // `type->size` is the size of the whole record, which is what as() expects to copy
                // from.
                r.value.assign(bytes, bytes + type->size);
                ql::asn1::releasePDU(ql::asn1::qoam_unix_asn_tbl, r.type, decoded);
            }
            out.push_back(std::move(r));
        }
        return out;
    }
    static std::vector<uint16_t> typesOf(const std::vector<Request>& requests) {
        std::vector<uint16_t> types;
        for (const Request& r : requests) types.push_back(r.type);
        return types;
    }
    // The requests after the last one of type `type`.
    static std::vector<Request> after(const std::vector<Request>& requests, uint16_t type) {
        // Searches from the end and leaves `i` one past the match. For types A, B, A, C and `type`
        // A it stops at 3 and returns only C. Without a match `i` reaches 0 and the whole list
        // comes back, so a check for an empty result then fails if anything was sent at all. The
        // tests pass QsrvGetAboutInfo_PDU to cut off the requests that loaded the pages.
        size_t i = requests.size();
        while (i > 0 && requests[i - 1].type != type) --i;
        return {requests.begin() + long(i), requests.end()};
    }
    std::string defaultQserver() const {
        // Three different texts tell the outcomes apart: "unread" if the call left the buffer
        // alone, "missing" if the key is not there, and an empty string if the key was stored
        // empty.
        char value[256] = "unread";
        GetPrivateProfileStringA(kProfileSection, "Default-Qserver", "missing", value, sizeof value,
                                 "registry.ini");
        return value;
    }
    bool oamStreamOpen() const {
        for (const auto& c : sim->connections())
            if (c.live && c.open && c.service == "PELMORA#QSRV_OAM#OAM#ALPHA") return true;
        return false;
    }

    std::unique_ptr<qlsim::Simulator> sim;
    fs::path work;
};

// Cancel on the property sheet, then Exit.
const char* const kCloseAndExit =
    "click 2\n"
    "expect closed QLALPHA.SDB\n"
    "click 2\n";

// The last line holds the script until the Information page shows its data, so steps added after
// it act on a loaded page. A test whose load fails cannot use this, because the text never
// appears.
const char* const kOpenPages =
    "type 11 open the pages of QLALPHA.SDB\n"
    "enter\n"
    "expect Use this Qserver as the Default\n";

TEST_F(QserverConsole, TheInformationPageShowsTheQserverAndItsChangesArriveInOrder) {
    startSim("qserver work-station=no alarm-notify=no max-tcp=-2 tcp-port=-25536 name-format=2 spx=yes tcp=no\n");
    int status = 0;
    const std::string t = runConsole(std::string(kOpenPages) +
                                         "expect \"65534\"\n"
                                         "uncheck 102\n"
                                         "check 108\n"
                                         "set 585 40\n"
                                         "set 292 10.1.2.3\n"
                                         "click 582\n"
                                         "uncheck 1010\n"
                                         "click 1\n"
                                         "expect applied QLALPHA.SDB\n"
                                         "click 2\n",
                                     status);
    ASSERT_EQ(status, 0) << t;
    // The 16-bit numbers are shown unsigned, so a port above 32767 reads as
    // itself; format 2 is "&IP Address"; TCP / IP off leaves the address
    // editable.
    EXPECT_NE(t.find("edit        291 \"40000\""), std::string::npos) << t;
    EXPECT_NE(t.find("radio       583 \"&IP Address\" checked"), std::string::npos) << t;
    EXPECT_NE(t.find("check       102 \"&Restrict User Access to Home Worktop?\" checked"), std::string::npos) << t;

    const auto sent = after(qoamRequests(), QsrvGetAboutInfo_PDU);
    ASSERT_EQ(typesOf(sent), (std::vector<uint16_t>{QsrvBelieveWorkStationID_PDU, QsrvSetAlarmNotify_PDU,
                                                   QsrvSetAdvertiseNs_PDU, QsrvSetAutoAdmin_PDU,
                                                   QsrvSetTcpOptions_PDU, QsrvSetSpxOptions_PDU}));
    EXPECT_TRUE(sent[0].as<QsrvBelieveWorkStationID>().workStation);  // no longer restricted
    EXPECT_TRUE(sent[1].as<QsrvSetAlarmNotify>().alarmNotify);
    EXPECT_TRUE(sent[2].as<QsrvSetAdvertiseNs>().advertiseNS);
    EXPECT_FALSE(sent[3].as<QsrvSetAutoAdmin>().autoAdmin);
    const auto tcp = sent[4].as<QsrvSetTcpOptions>();
    EXPECT_EQ(tcp.maxTcpConns, 40);
    EXPECT_FALSE(tcp.tcpEnabled);
    EXPECT_STREQ(tcp.tcpAddress, "10.1.2.3");
    EXPECT_EQ(tcp.tcpNameFormat, 1);
    EXPECT_TRUE(sent[5].as<QsrvSetSpxOptions>().spxEnabled);
    EXPECT_EQ(defaultQserver(), "");  // cleared, so written empty
}

// The two numbers are stored only as unsigned decimal numbers: anything
// else is refused with the class library's message and nothing is applied.
TEST_F(QserverConsole, TheInformationPageTakesOnlyPositiveIntegers) {
    startSim("");
    int status = 0;
    std::string script = kOpenPages;
    for (const char* typed : {"x", "-5", "4294967296", "1.5"})
        script += std::string("set 585 ") + typed + "\nclick 1\nexpect Please enter a positive integer.\nclick 1\n";
    const std::string t = runConsole(script + kCloseAndExit, status);
    ASSERT_EQ(status, 0) << t;
    EXPECT_EQ(t.find("applied QLALPHA"), std::string::npos) << t;
    EXPECT_EQ(typesOf(after(qoamRequests(), QsrvGetAboutInfo_PDU)), std::vector<uint16_t>{}) << t;
}

// A naming format the page has no choice for, with TCP / IP on: neither
// button, the address not editable, and both sent back as they came.
TEST_F(QserverConsole, AnUnknownNamingFormatIsKept) {
    startSim("qserver tcp=yes tcp-address=10.9.8.7 name-format=7\n");
    int status = 0;
    // Checking 108 has nothing to do with the address or the format. It is there because a page
    // left as loaded sends nothing, and the test needs the TCP request to go out.
    const std::string t = runConsole(std::string(kOpenPages) +
                                         "check 108\n"
                                         "click 1\n"
                                         "expect applied QLALPHA.SDB\n"
                                         "click 2\n",
                                     status);
    ASSERT_EQ(status, 0) << t;
    EXPECT_NE(t.find("edit        292 \"10.9.8.7\" disabled"), std::string::npos) << t;
    // The line break straight after each label is the point: a chosen button would have " checked"
    // before it.
    EXPECT_NE(t.find("radio       582 \"&Host Name\"\n  radio       583 \"&IP Address\"\n"), std::string::npos) << t;
    const auto sent = after(qoamRequests(), QsrvGetAboutInfo_PDU);
    ASSERT_EQ(sent.size(), 6u);
    const auto tcp = sent[4].as<QsrvSetTcpOptions>();
    EXPECT_EQ(tcp.tcpNameFormat, 7);
    EXPECT_TRUE(tcp.tcpEnabled);
    EXPECT_STREQ(tcp.tcpAddress, "10.9.8.7");
}

TEST_F(QserverConsole, PagesLeftAsLoadedSendNothingAndTheVersionsAreListed) {
    // The second version has 19 digits, of which the list shows the first nine.
    startSim("component 7.0 Core\ncomponent 1234567890123456789 Long version\n");
    int status = 0;
    const std::string t = runConsole(std::string(kOpenPages) +
                                         "select 100 Version Info\n"
                                         "expect Long version\n"
                                         "click 1\n"
                                         "expect applied QLALPHA.SDB\n"
                                         "click 2\n",
                                     status);
    ASSERT_EQ(status, 0) << t;
    // The snap-in's own line first, then the components in order, a
    // version too wide for its column cut from its end.
    EXPECT_NE(t.find("[\"2.21g.1.0\\tqladmin32\", \"7.0\\tCore\", \"123456789\\tLong version\"]"),
              std::string::npos)
        << t;
    EXPECT_EQ(typesOf(after(qoamRequests(), QsrvGetAboutInfo_PDU)), std::vector<uint16_t>{});
    EXPECT_EQ(defaultQserver(), "QLALPHA");  // unchanged, not written
}

// What the apply checks before it sends anything, case by case.
TEST_F(QserverConsole, TheApplyRefusesWhatTheQserverCouldNotTakeAndSendsNothing) {
    // `settings` is added to the base configuration, and "" leaves it alone. `changes` is pasted
    // into the script and needs its own newline. In the address cases the change only makes the
    // apply look at the page. 40000 lies above the limit of 32767, and unchecking 112 turns off
    // SPX while TCP is already off.
    struct Case {
        const char* settings;
        const char* changes;
        const char* message;
    } cases[] = {
        // Groups of three digits are checked against 255.
        {"qserver tcp=yes tcp-address=999.1.1.1\n", "check 108\n", "Bad IP Address"},
        {"qserver tcp=yes tcp-address=10.1.2\n", "check 108\n", "Bad IP Address"},
        {"", "set 585 40000\n", "must be a number from 0 to 32767"},
        {"", "uncheck 112\n", "At least one Transport Layer (SPX / IPX or TCP / IP) must be enabled"},
    };
    // The page the apply stops on comes to the front, whichever tab was shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changes);
        startSim(c.settings);
        int status = 0;
        const std::string t = runConsole(std::string(kOpenPages) + c.changes +
                                             "select 100 Version Info\n"
                                             "click 1\n"
                                             "expect " + c.message + "\n"
                                             "click 1\n"
                                             "expect \"Information\", \"Error Log Settings\"\n"
                                             "show\n" +
                                             std::string(kCloseAndExit),
                                         status);
        // Expected and not asserted, so a failing case still gets to the TearDown call and the
        // remaining cases run.
        EXPECT_EQ(status, 0) << t;
        EXPECT_EQ(typesOf(after(qoamRequests(), QsrvGetAboutInfo_PDU)), std::vector<uint16_t>{}) << t;
        // Looks only at what follows the last "show", after the message was dismissed. The page
        // also appears earlier in the transcript, when it was opened, and would match there for
        // the wrong reason.
        const std::string last = t.substr(t.rfind("> show"));
        EXPECT_NE(last.find("\"Version Info\"] sel=0"), std::string::npos) << last;
        EXPECT_NE(last.find("  page          0 \"\"\n  static       -1 \"Name:\""), std::string::npos) << last;
        // Ends this pass's simulator, so the next case starts with an empty record of requests.
        TearDown();
    }
}

// Switching a transport off is confirmed first: "&No" stops the apply before
// anything is written or sent, "&Yes" goes on.
TEST_F(QserverConsole, DisablingATransportAsksFirst) {
    // TCP is on as well, so unchecking SPX still leaves one transport. Otherwise the apply would
    // stop at the rule that one must be enabled and never ask.
    startSim("qserver tcp=yes spx=yes\n");
    int status = 0;
    const std::string t = runConsole(std::string(kOpenPages) +
                                         "uncheck 1010\n"
                                         "uncheck 112\n"
                                         "select 100 Version Info\n"
                                         "click 1\n"
                                         "expect Confirm disabling of transport?\n"
                                         "click 2\n"
                                         "expect \"&SPX / IPX\" focus\n"
                                         "click 1\n"
                                         "expect Confirm disabling of transport?\n"
                                         "click 1\n"
                                         "expect applied QLALPHA.SDB\n"
                                         "click 2\n",
                                     status);
    ASSERT_EQ(status, 0) << t;
    EXPECT_NE(t.find("=== dialog 30722 \"Disable Transport Confirmation\""), std::string::npos) << t;
    // Sent once, after "&Yes".
    const auto sent = after(qoamRequests(), QsrvGetAboutInfo_PDU);
    // The pages are not loaded again between the two tries, so anything sent before "&No" would
    // make this more than six.
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_FALSE(sent[5].as<QsrvSetSpxOptions>().spxEnabled);
    EXPECT_EQ(defaultQserver(), "");
}

TEST_F(QserverConsole, AFailingTcpRequestStopsTheApplyBeforeTheSpxOne) {
    startSim("qserver failing=28\n");
    int status = 0;
    const std::string t = runConsole(std::string(kOpenPages) +
                                         "check 108\n"
                                         "click 1\n"
                                         "expect \"System Error\"\n"
                                         "click 1\n" +
                                         std::string(kCloseAndExit),
                                     status);
    ASSERT_EQ(status, 0) << t;
    // The refused request is recorded too, which is why QsrvSetTcpOptions_PDU ends the list. The
    // four before it are not undone: nothing follows to take them back.
    EXPECT_EQ(typesOf(after(qoamRequests(), QsrvGetAboutInfo_PDU)),
              (std::vector<uint16_t>{QsrvBelieveWorkStationID_PDU, QsrvSetAlarmNotify_PDU, QsrvSetAdvertiseNs_PDU,
                                     QsrvSetAutoAdmin_PDU, QsrvSetTcpOptions_PDU}));
}

// The tracing page marks traced rows with "*": a login that itself begins
// with "*" is still its own user, untraced, and tracing it traces its stream
// and no other user's.
TEST_F(QserverConsole, ALoginBeginningWithTheMarkIsItsOwnUser) {
    startSim("qlink PELMORA#LINK1#CSTA#ALPHA\n"
             "qlink PELMORA#LINK2#CSTA#ALPHA\n"
             "stream *star app=Agent qlink=1 id=101\n"
             "stream star app=Agent qlink=2 id=102\n");
    int status = 0;
    const std::string t = runConsole(std::string(kOpenPages) +
                                         "select 100 Message Tracing\n"
                                         "expect \"*star\"\n"
                                         "select 287 *star\n"
                                         "show\n"
                                         "click 601\n"
                                         "show\n"
                                         "click 1\n"
                                         "expect applied QLALPHA.SDB\n"
                                         "click 2\n",
                                     status);
    ASSERT_EQ(status, 0) << t;
    const size_t selected = t.find("> select 287 *star");
    const size_t traced = t.find("> click 601");
    ASSERT_NE(selected, std::string::npos) << t;
    ASSERT_NE(traced, std::string::npos) << t;
    const std::string before = t.substr(selected, traced - selected), after601 = t.substr(traced);
    // Selected, the unmarked user shows no Qlinks: it is not star.
    EXPECT_NE(before.find("list        288 \"\" sel=-1 disabled"), std::string::npos) << before;
    // Traced: marked in front of its own "*", its own Qlink listed traced.
    EXPECT_NE(after601.find("\"**star\""), std::string::npos) << after601;
    EXPECT_NE(after601.find("list        288 \"\" [\"*PELMORA#LINK1#CSTA#ALPHA\"]"), std::string::npos) << after601;

    std::vector<QsrvSetMsgTrace> trace;
    for (const Request& r : after(qoamRequests(), QsrvGetAboutInfo_PDU))
        if (r.type == QsrvSetMsgTrace_PDU) trace.push_back(r.as<QsrvSetMsgTrace>());
    ASSERT_EQ(trace.size(), 1u) << t;
    EXPECT_EQ(trace[0].clientID, 101);
    EXPECT_EQ(trace[0].clntDrvID, 1);
    EXPECT_TRUE(trace[0].clientTrace);
}

// A load that fails leaves every Qserver page without data, and the apply
// then stores nothing.
TEST_F(QserverConsole, AFailedLoadShowsNoDataOnEveryPageAndTheApplyStoresNothing) {
    startSim("qserver failing=26\n");
    int status = 0;
    const std::string t = runConsole("type 11 open the pages of QLALPHA.SDB\n"
                                     "enter\n"
                                     "expect \"System Error\"\n"
                                     "click 1\n"
                                     "expect \"Information on this object is not available.\"\n"
                                     "select 100 Version Info\n"
                                     "expect \"Other information on this object is not available\"\n"
                                     "click 1\n"
                                     "expect Could not complete request because of previously reported error\n"
                                     "click 1\n" +
                                     std::string(kCloseAndExit),
                                     status);
    ASSERT_EQ(status, 0) << t;
    // Only the snap-in's own line: the versions were never asked for.
    EXPECT_NE(t.find("[\"2.21g.1.0\\tqladmin32\"]"), std::string::npos) << t;
    // Compares the whole list, since the load stopped before QsrvGetAboutInfo_PDU and there is no
    // such request to cut at.
    const auto requests = qoamRequests();
    EXPECT_EQ(typesOf(requests), (std::vector<uint16_t>{QsrvGetQsrvInfo_PDU, QsrvGetQsrvInfoExt_PDU})) << t;
}

// A Qserver that cannot be reached is reported once per opening of its
// pages: the first page's failure leaves every other page without data and
// none of them tries again. The next opening tries again, once.
TEST_F(QserverConsole, AnUnreachableQserverIsReportedOncePerOpeningOfItsPages) {
    startSim("", "service oam PELMORA#QSRV_OAM#OAM#BETA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ\n");
    const std::string openPagesWithoutData = "type 11 open the pages of QLALPHA.SDB\n"
                                             "enter\n"
                                             "expect \"Requested server not found\"\n"
                                             "click 1\n"
                                             "expect \"Information on this object is not available.\"\n"
                                             "select 100 Version Info\n"
                                             "expect \"Other information on this object is not available\"\n"
                                             "click 2\n"
                                             "expect closed QLALPHA.SDB\n";
    int status = 0;
    const std::string t = runConsole("expect \"Requested server not found\"\n"  // the start-up's connection
                                     "click 1\n" +
                                         openPagesWithoutData + openPagesWithoutData + "click 2\n",
                                     status);
    ASSERT_EQ(status, 0) << t;
    size_t reports = 0;
    const std::string report = "\"Opening stream to Qserver - Requested server not found (-5).\"";
    for (size_t at = t.find(report); at != std::string::npos; at = t.find(report, at + 1)) ++reports;
    EXPECT_EQ(reports, 3u) << t;
}

// The utility is opened three times: to end the session, to see that its button stays disabled,
// and, after the pages have been opened and closed, to see the button enabled again by the stream
// they opened.
TEST_F(QserverConsole, EndSessionClosesTheStreamAndThePagesOpenANewOne) {
    startSim("");
    int status = 0;
    const std::string t = runConsole("type 11 tool Qserver Utility\n"
                                     "enter\n"
                                     "expect \"QLALPHA\"\n"
                                     "click 1043\n"
                                     "expect \"End &Session\" disabled\n"
                                     "click 2\n"
                                     "type 11 tool Qserver Utility\n"
                                     "enter\n"
                                     "expect \"End &Session\" disabled\n"
                                     "click 2\n"
                                     + std::string(kOpenPages) +
                                     "click 2\n"
                                     "expect closed QLALPHA.SDB\n"
                                     "type 11 tool Qserver Utility\n"
                                     "enter\n"
                                     "expect \"End &Session\" focus\n"
                                     "click 2\n"
                                     "click 2\n",
                                     status);
    ASSERT_EQ(status, 0) << t;
    // Current empty, default as stored, after the end of the session.
    EXPECT_NE(t.find("  static     1042 \"\"\n  static       -1 \"Default Qserver:\"\n  static     1044 \"QLALPHA\""),
              std::string::npos)
        << t;
    // Counts opens by service name, so streams to the other service do not matter. Had the
    // session's end left the stream open, the pages would have used it and the count would stay at
    // 1.
    size_t opens = 0;
    for (const qlsim::ReceivedMessage& m : sim->received())
        if (m.wellFormed && m.header.messageClass == acsRequest && m.header.messageType == ACSOpenStream_PDU &&
            m.service == "PELMORA#QSRV_OAM#OAM#ALPHA")
            ++opens;
    EXPECT_EQ(opens, 2u);  // at start-up, and again for the pages
}

}  // namespace
