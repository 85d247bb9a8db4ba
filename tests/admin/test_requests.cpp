// The request layer against the fake library: the OAM stream's open and its
// checks, choosing the Qserver and the context, the SDB wrappers with their
// failure replies, and the reset of the primary connection.
#include "fixture.h"

#include <quillon/qoam.h>

namespace admintest {
namespace {

using namespace qladmin;

// The fake library confirms each open with a chosen version text. "LQ3.1" passes, so the text is
// matched by its beginning, while "QL3", the very text the client sends, is refused as an answer.
TEST_F(CoreTest, TheOamStreamOpensWithTheServiceNameAndItsChecks) {
    const struct {
        const char* what;
        const char* apiVer;
        int answer;
        const char* error;  // shown, or ""
    } cases[] = {
        {"this version", "LQ3", 0, ""},
        {"a later release of it", "LQ3.1", 0, ""},
        {"an older Qserver", "LQ2", -1, "Application Error: Unsupported Qserver version."},
        {"not a Qserver's text", "QL3", -1, "Application Error: Unsupported Qserver version."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.errors.clear();
        lib.calls.clear();
        // The confirmation is delivered at acsEventNotify, once the stream has been opened and its
        // handle is known. `c` is captured by reference, so the handler is set anew in each pass.
        lib.onCall = [&](const Call& call) {
            if (call.name == "acsEventNotify") lib.confirmOpen(call.stream, c.apiVer);
        };
        EXPECT_EQ(OpenOamStream("ALPHA", true), c.answer);
        const Call* open = lib.last("acsOpenStream");
        ASSERT_TRUE(open);
        EXPECT_EQ(open->text, "PELMORA#QSRV_OAM#OAM#ALPHA");
        EXPECT_EQ(open->text2, "QL3");
        if (c.answer == 0) {
            EXPECT_EQ(ew.oamStream, open->stream);
            EXPECT_EQ(ew.qserverObject, "QLALPHA");
            EXPECT_TRUE(ui.errors.empty());
        } else {
            // A refused version must not leave a half-open stream: the handle is aborted in the
            // library and `oamStream` stays 0.
            EXPECT_EQ(ew.oamStream, 0u);
            EXPECT_TRUE(lib.wasAborted(open->stream));
            ASSERT_EQ(ui.errors.size(), 1u);
            EXPECT_EQ(ui.errors[0], c.error);
        }
        // Drops the stream of a case that succeeded, so the next one starts without any.
        ew.abortOamStream();
    }
}

// A refusal can come two ways. One that arrives as a failure confirmation answers -1, while one
// returned by the open call itself comes back as its own code. `report` decides only whether a
// message is shown; the answers are the same.
TEST_F(CoreTest, ARefusedOpenIsReportedOnlyWhenAsked) {
    for (bool report : {true, false}) {
        SCOPED_TRACE(report);
        ui.errors.clear();
        lib.onCall = [&](const Call& call) {
            if (call.name == "acsEventNotify") {
                ACSUniversalFailureConfEvent f{25};
                lib.deliver(call.stream, acsConf, ACSUniversalFailureConfEvent_PDU, f);
            }
        };
        EXPECT_EQ(OpenOamStream("ALPHA", report), -1);
        EXPECT_EQ(ew.oamStream, 0u);
        EXPECT_EQ(ui.errors.size(), report ? 1u : 0u);
        if (report) {
            EXPECT_EQ(ui.errors[0], "System Error: Bad login or password (25).");
        }
        // From here the open call fails at once, so no confirmation is awaited. It is set back to
        // 0 below, or the next pass would never reach the confirmation path.
        lib.openFailure = serverNotFound;
        ui.errors.clear();
        EXPECT_EQ(OpenOamStream("ALPHA", report), serverNotFound);
        EXPECT_EQ(ui.errors.size(), report ? 1u : 0u);
        lib.openFailure = 0;
    }
    // A server name that cannot fit a ServerID is refused before any call.
    lib.calls.clear();
    // One character over the limit. Together with the empty name it covers both ends of the length
    // check, and neither may reach the library.
    EXPECT_EQ(OpenOamStream(std::string(kMaxServerName + 1, 'A'), false), badParameter);
    EXPECT_EQ(OpenOamStream("", false), badParameter);
    EXPECT_TRUE(lib.calls.empty());
}

// Each case spoils one thing: the first has a ready driver of the wrong type, the others the right
// type in a state other than 1. The code in the message is the offending value in decimal, so 0x40
// shows as 64, and state 0 adds no code.
TEST_F(CoreTest, TheDefaultQserverNeedsTheReadyDirectoryDriver) {
    const struct {
        int type, state;
        const char* error;
    } cases[] = {
        {0x40, 1, "Application Error: The selected Qserver is not PDS-enabled.  Administer this Qserver "
                  "through the Quillon Administrator - failure code (64)."},
        {0x20, 0, "Application Error: SDB not ready."},
        {0x20, 2, "Application Error: SDB not ready - failure code (2)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ui.errors.clear();
        lib.onCall = [&](const Call& call) {
            // Everything but the version query gets its normal answer, so the stream opens and the
            // driver check is what fails. The stream must then be gone again, and no SDB
            // connection may have been tried.
            if (call.name != "sdbQueryVersions") return answerHousekeeping(call);
            SDBQueryVersionsConfEvent v{};
            v.driverType = uint8_t(c.type);
            v.driverState = SDBDriverState(c.state);
            confirmSdb(call, &v, sizeof v);
        };
        EXPECT_EQ(ConnectDefaultQserver("QLALPHA"), 1);
        EXPECT_EQ(ew.oamStream, 0u);
        EXPECT_EQ(lib.count("sdbOpenConnection"), 0u);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_EQ(ui.errors[0], c.error);
    }
    // Names without a server after the "QL" connect to nothing.
    lib.calls.clear();
    for (const char* name : {"", "Q", "QL"}) EXPECT_EQ(ConnectDefaultQserver(name), 1);
    EXPECT_TRUE(lib.calls.empty());
}

// The name splits at its first dot: "QLBETA.OU.SDB.SALES" gives object QLBETA, server BETA and
// context "OU.SDB.SALES".
TEST_F(CoreTest, SelectQserverKeepsTheSameServerAndMovesToAnother) {
    connect();
    const StreamHandle alpha = ew.oamStream;
    bool errorReported = false;
    lib.calls.clear();
    // Same server but a different context in the name. It is enough that the server matches: no
    // call is made, and the context is not changed here.
    EXPECT_EQ(SelectQserver("QLALPHA.OU.SDB.SALES", errorReported), 0);
    EXPECT_TRUE(lib.calls.empty());

    // A made-up handle, set by hand to show that moving to another Qserver aborts this stream as
    // well and clears it.
    ew.csrvStream = 55;
    EXPECT_EQ(SelectQserver("QLBETA.OU.SDB.SALES", errorReported), 0);
    EXPECT_FALSE(errorReported);
    EXPECT_TRUE(lib.wasAborted(alpha));
    EXPECT_TRUE(lib.wasAborted(55));
    EXPECT_EQ(ew.csrvStream, 0u);
    EXPECT_EQ(lib.last("acsOpenStream")->text, "PELMORA#QSRV_OAM#OAM#BETA");
    EXPECT_EQ(lib.count("sdbQueryVersions"), 1u);
    EXPECT_EQ(lib.last("sdbOpenConnection")->text, "OU.SDB.SALES");
    EXPECT_EQ(ew.qserverObject, "QLBETA");
    EXPECT_EQ(ew.sdbContext, "OU.SDB.SALES");

    // An object name with no server after its "QL" is refused.
    EXPECT_EQ(SelectQserver("QL.SDB", errorReported), -1);
    EXPECT_TRUE(errorReported);
    // The refusal does not fall back to BETA: the stream opened just before is gone too.
    EXPECT_EQ(ew.oamStream, 0u);
}

// Covers three cases in turn: the current context again, which makes no call; one whose open
// fails; and one that opens. The new connection is tried beside the old one, so a failure costs
// nothing.
TEST_F(CoreTest, SelectContextReplacesThePrimaryConnectionOnlyWhenTheNewOneOpens) {
    connect();
    const SDBConnectionID first = ew.sdbConnection;
    lib.calls.clear();
    EXPECT_EQ(SelectContext("SDB.SALES"), 0);
    EXPECT_TRUE(lib.calls.empty());

    // A failing open leaves the old context and connection.
    lib.onCall = [&](const Call& c) {
        if (c.name == "sdbOpenConnection") return failSdb(c, SDBERR_INVALID_CONTEXT);
        answerHousekeeping(c);
    };
    EXPECT_EQ(SelectContext("OU.NOWHERE"), -1);
    EXPECT_EQ(ew.sdbContext, "SDB.SALES");
    EXPECT_EQ(ew.sdbConnection, first);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "SDB Access Error: Opening connection Qservices PDS Driver - Invalid context (517).");

    lib.onCall = [this](const Call& c) { answerHousekeeping(c); };
    EXPECT_EQ(SelectContext("OU.SDB.SALES"), 0);
    EXPECT_EQ(lib.last("sdbOpenConnection")->text, "OU.SDB.SALES");
    // The connection closed is the old one. Once the new one has taken its place,
    // `secondConnection` is 0 again.
    EXPECT_EQ(lib.last("sdbCloseConnection")->connID, first);
    EXPECT_NE(ew.sdbConnection, first);
    EXPECT_EQ(ew.secondConnection, 0);
    EXPECT_EQ(ew.sdbContext, "OU.SDB.SALES");
}

// A reset of the primary connection opens it again in its own context,
// also while another context is being tried, and the waiting request still
// ends with the failure that ended it.
TEST_F(CoreTest, AResetReopensThePrimaryConnectionInItsOwnContext) {
    const struct {
        const char* what;
        int32_t error;
        bool duringTrial;
    } cases[] = {{"lost", SDBERR_CONNECTION_LOST, false},
                 {"reset", SDBERR_CONNECTION_RESET, false},
                 {"reset while another context is tried", SDBERR_CONNECTION_RESET, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind. The handler must also be replaced before
        // connect(), since the old one refers to variables of a pass that has ended.
        ew.reset();
        ui.errors.clear();
        lib.onCall = [this](const Call& call) { answerHousekeeping(call); };
        connect();
        // Lets only the first matching call fail, so a repeat of it would get its normal answer.
        // In the trial case the context is compared too, which keeps the reopening of "SDB.SALES"
        // from being taken for the call that should fail.
        bool resetDone = false;
        lib.onCall = [&](const Call& call) {
            const bool target = c.duringTrial ? call.name == "sdbOpenConnection" && call.text == "OU.SDB.SALES"
                                              : call.name == "sdbInsertObject";
            if (target && !resetDone) {
                resetDone = true;
                return failSdb(call, c.error);
            }
            answerHousekeeping(call);
        };
        // From here only the calls after the reset count, so the opens checked below do not
        // include the one made by connect().
        lib.calls.clear();
        int answer;
        if (c.duringTrial) {
            answer = SelectContext("OU.SDB.SALES");
            EXPECT_EQ(answer, -1);
            EXPECT_EQ(ew.sdbContext, "SDB.SALES");  // the old context stays
        } else {
            SDBAttrHdr name{300, const_cast<char*>("dev1")};
            SDBAttributeList attrs{1, &name};
            answer = SdbInsertRequest(deviceFile, &attrs);
            EXPECT_EQ(answer, c.error);
        }
        // The reopen went to the primary connection's own context.
        ASSERT_GE(lib.count("sdbOpenConnection"), 1u);
        EXPECT_EQ(lib.last("sdbOpenConnection")->text, "SDB.SALES");
        EXPECT_NE(ew.oamStream, 0u);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_NE(ui.errors[0].find("Connection to SDB lost and has been reset"), std::string::npos);
    }
}

// First a failing insert, whose message names the field: identifier 300 is shown as "Device ID".
// Then a modify whose preceding select fails, where the failure is reported but the modify is
// still sent and its answer, 0, is the result.
TEST_F(CoreTest, SdbFailuresAreReportedWithTheirFieldAndAnswered) {
    connect();
    lib.onCall = [&](const Call& c) {
        if (c.name == "sdbInsertObject") return failSdb(c, SDBERR_DUPLICATE_SDB_KEY, 300);
        answerHousekeeping(c);
    };
    SDBAttrHdr name{300, const_cast<char*>("dev1")};
    SDBAttributeList attrs{1, &name};
    EXPECT_EQ(SdbInsertRequest(deviceFile, &attrs), SDBERR_DUPLICATE_SDB_KEY);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "SDB Access Error: Insert object failed - Duplicate SDB Key (526), Field = Device ID.");
    EXPECT_EQ(lib.last("sdbInsertObject")->connID, ew.sdbConnection);

    // The re-select before a modify goes on after an SDB failure of its own.
    ui.errors.clear();
    lib.onCall = [&](const Call& c) {
        if (c.name == "sdbSelectObject") return failSdb(c, SDBERR_RECORD_NOT_FOUND);
        if (c.name == "sdbModifyObject") return confirmSdb(c);
        answerHousekeeping(c);
    };
    // Forty attributes, to go past 30. The fake notes the number of identifiers selected, so "40"
    // shows that none were dropped.
    std::vector<SDBAttrHdr> many(40, SDBAttrHdr{302, const_cast<char*>("x")});
    SDBAttributeList changes{uint32_t(many.size()), many.data()};
    SDBAttrHdr key{300, const_cast<char*>("dev1")};
    SDBKeyList keys{1, &key};
    EXPECT_EQ(SdbModifyRequest(deviceFile, &keys, &changes, true), 0);
    EXPECT_EQ(lib.last("sdbSelectObject")->text, "40");  // every identifier, past 30
    EXPECT_EQ(lib.count("sdbModifyObject"), 1u);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "SDB Access Error: Select object failed - Record not found (510).");
}

// The wrapper takes the final file before the flat one, but the library gets them the other way
// round. Swapping either side would convert in the wrong direction.
TEST_F(CoreTest, TheConvertRequestSendsTheFlatFileFirst) {
    connect();
    lib.onCall = [&](const Call& c) {
        if (c.name == "sdbConvertDataBase") return confirmSdb(c);
        answerHousekeeping(c);
    };
    EXPECT_EQ(SdbConvertRequest("final.dat", "flat.dat", "err.log", "SDB"), 0);
    EXPECT_EQ(lib.last("sdbConvertDataBase")->text, "flat.dat");
    EXPECT_EQ(lib.last("sdbConvertDataBase")->text2, "final.dat");
}

// Only the reply to the request sent ends its wait: a confirmation of
// another stream, class or type is dropped.
TEST_F(CoreTest, AStrayConfirmationEndsNoWait) {
    connect();
    const StreamHandle oam = ew.oamStream;
    // The three strays are queued ahead of the real answer. The first has only the stream wrong
    // and the third only the type, so each part of the match is needed. A stray that ended the
    // wait would hide the duplicate key failure.
    lib.onCall = [&](const Call& c) {
        if (c.name != "sdbInsertObject") return answerHousekeeping(c);
        const uint8_t null = 0;
        lib.deliver(oam + 1, sdbConf, SDBInsertObjectConfEvent_PDU, null);  // another stream
        lib.deliver(oam, qoamConf, QsrvGetQsrvInfoConfEvent_PDU, null);     // another class
        lib.deliver(oam, sdbConf, SDBModifyObjectConfEvent_PDU, null);      // another type
        failSdb(c, SDBERR_DUPLICATE_SDB_KEY);                               // the answer
    };
    SDBAttrHdr name{300, const_cast<char*>("dev1")};
    SDBAttributeList attrs{1, &name};
    EXPECT_EQ(SdbInsertRequest(deviceFile, &attrs), SDBERR_DUPLICATE_SDB_KEY);
    // An empty queue shows the strays were taken off and dropped, not left for a later request to
    // find.
    EXPECT_EQ(lib.queued(), 0u);
}

// Runs without connect() at first, so there is no stream to send on and the library's own code
// comes back as the answer, with one message.
TEST_F(CoreTest, QserverRequestWithoutAStreamOrReplyAddress) {
    // No stream: the library's refusal is reported as the request's.
    EXPECT_EQ(CsrvRequest(nullptr, 1, nullptr, waitReply, 0, nullptr), badHandle);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "System Error: Admin request failed - Invalid handle (-10).");

    ui.errors.clear();
    connect();
    lib.onCall = [&](const Call& c) {
        if (c.name != "qOamRequest") return answerHousekeeping(c);
        QsrvGetQsrvInfoConfEvent info{};
        lib.deliver(c.stream, qoamConf, QsrvGetQsrvInfoConfEvent_PDU, info);
    };
    // Waits for the reply although there is nowhere to put its address: a null last argument is
    // allowed and the answer is still 0.
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetQsrvInfo_PDU, nullptr, waitReply, 0, nullptr), 0);
    const uint8_t* reply = nullptr;
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetQsrvInfo_PDU, nullptr, waitReply, 0, &reply), 0);
    // The caller gets a pointer into the current event, 8 bytes from its start, and not a copy. It
    // should be read before another event is taken in.
    EXPECT_EQ(reply, ew.currentEvent() + 8);
    // Sent only: nothing waits, and the later answer is dropped.
    EXPECT_EQ(QserverRequest(nullptr, QsrvSetAlarmNotify_PDU, nullptr, sendOnly, 0, nullptr), 0);
}

}  // namespace
}  // namespace admintest
