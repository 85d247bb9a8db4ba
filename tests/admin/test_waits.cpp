// How waits end: a reply that never comes, a connection lost in each wait
// mode, Escape, the parts of a multi-part reply and their checks, and
// events larger than the fixed buffer.
#include "fixture.h"

#include <quillon/qoam.h>

namespace admintest {
namespace {

using namespace qladmin;

constexpr const char* kPollFailed =
    "System Error: Retrieving an event from QLLIB - Stream failed due to network problems (-11).";

// The Qserver answers nothing to the administration requests: the report
// says so, with the limit, and does not blame the network.
TEST_F(CoreTest, AReplyThatNeverComesEndsEachWaitWithinItsLimit) {
    for (int mode : {waitReply, waitParts}) {
        SCOPED_TRACE(mode);
        ew.reset();
        ui.errors.clear();
        lib.onCall = [this](const Call& c) { answerHousekeeping(c); };
        connect();
        const StreamHandle oam = ew.oamStream;
        ew.setWaitLimit(2000);
        const DWORD start = GetTickCount();
        EXPECT_EQ(QserverRequest(nullptr, QsrvGetConnectIDList_PDU, nullptr, mode, 0, nullptr), -1);
        EXPECT_GE(GetTickCount() - start, 2000u);
        EXPECT_LT(GetTickCount() - start, 5000u);
        EXPECT_EQ(ew.waitMode, 0);
        EXPECT_EQ(ui.waitCursor, 0);
        EXPECT_TRUE(lib.wasAborted(oam));  // what it sends later would answer nothing
        EXPECT_EQ(ew.oamStream, 0u);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_EQ(ui.errors[0],
                  "Application Error: The Qserver did not answer within 2 seconds; the request was given up.");
        ew.setWaitLimit(5000);
    }
}

// The library reports a lost connection and frees the stream: every wait
// ends, the failure is shown, and the freed handle is never aborted.
TEST_F(CoreTest, ALostConnectionEndsTheWaitInEachMode) {
    for (int mode : {sendOnly, waitReply, waitParts}) {
        SCOPED_TRACE(mode);
        ew.reset();
        ui.errors.clear();
        lib.aborted.clear();
        lib.onCall = [this](const Call& c) { answerHousekeeping(c); };
        connect();
        const StreamHandle oam = ew.oamStream;
        lib.onCall = [&](const Call& c) {
            if (c.name == "qOamRequest") lib.loseConnection(c.stream);
        };
        const int answer = QserverRequest(nullptr, QsrvGetConnectIDList_PDU, nullptr, mode, 0, nullptr);
        if (mode == sendOnly) {
            EXPECT_EQ(answer, 0);
            MSG m;  // the console's own loop takes the event later
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        } else {
            EXPECT_EQ(answer, -1);
        }
        EXPECT_EQ(ew.oamStream, 0u);
        EXPECT_FALSE(lib.wasAborted(oam));
        EXPECT_EQ(ew.waitMode, 0);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_EQ(ui.errors[0], "System Error: Stream failed (0).");
    }
}

// A failure event of the same class and type that the Qserver or the CSTA
// server sends leaves its stream open at the library: the snap-in aborts it,
// so that the server ends the session. Only the library's own report of a
// lost connection has freed its stream.
TEST_F(CoreTest, AServersFailureEventAbortsItsStreamAndALostOneIsOnlyForgotten) {
    struct Case {
        const char* name;
        bool onCsrv;
        int32_t serverError;  // -1: the library's lost connection
        const char* shown;
    } cases[] = {
        {"Qserver's failure", false, 43, "System Error: Connection dropped via administrative request (43)."},
        {"Qserver's failure 0", false, 0, "System Error: Stream failed (0)."},
        {"CSTA server's failure", true, 3, "System Error: Dead Qlink (3). ( CSTA Server stream )"},
        {"CSTA server's lost connection", true, -1, "System Error: Stream failed (0). ( CSTA Server stream )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ew.reset();
        ui.errors.clear();
        lib.aborted.clear();
        connect();
        ASSERT_EQ(OpenCsrvStream(true), 1);
        const StreamHandle oam = ew.oamStream, csrv = ew.csrvStream;
        const StreamHandle failing = c.onCsrv ? csrv : oam;
        if (c.serverError < 0) lib.loseConnection(failing);
        else lib.serverFailure(failing, c.serverError);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_EQ(ui.errors[0], c.shown);
        EXPECT_EQ(lib.wasAborted(failing), c.serverError >= 0);
        // The OAM stream's failure takes the CSTA server's stream with it.
        EXPECT_EQ(lib.wasAborted(csrv), !c.onCsrv || c.serverError >= 0);
        EXPECT_EQ(lib.wasAborted(oam), !c.onCsrv);
        EXPECT_EQ(ew.csrvStream, 0u);
        EXPECT_EQ(ew.oamStream, c.onCsrv ? oam : 0u);
    }
}

// A failed poll of a stream the library gave up ends the wait as well.
TEST_F(CoreTest, AFailedPollEndsTheWaitAndForgetsAFailedStream) {
    connect();
    const StreamHandle oam = ew.oamStream;
    lib.onCall = [&](const Call& c) {
        if (c.name != "qOamRequest") return;
        lib.pollFailure = streamFailed;
        PostMessageA(lib.window, lib.message, c.stream, 0);
    };
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetQsrvInfo_PDU, nullptr, waitReply, 0, nullptr), -1);
    EXPECT_EQ(ew.oamStream, 0u);
    EXPECT_FALSE(lib.wasAborted(oam));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], kPollFailed);
}

TEST_F(CoreTest, EscapeCancelsAWaitAndOtherKeysWaitTheirTurn) {
    connect();
    lib.onCall = [&](const Call& c) {
        if (c.name == "qOamRequest") PostMessageA(ew.window(), WM_KEYDOWN, 0x1B, 0);
    };
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetQsrvInfo_PDU, nullptr, waitReply, 0, nullptr), -1);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ui.waitCursor, 0);

    // The front end reads keys only when asked: the wait asks it, and the
    // Escape it then queues ends the wait at once, not at the limit.
    lib.onCall = nullptr;
    ui.onTakeInput = [&] {
        if (ui.waitCursor > 0) PostMessageA(ew.window(), WM_KEYDOWN, 0x1B, 0);
    };
    const DWORD start = GetTickCount();
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetQsrvInfo_PDU, nullptr, waitReply, 0, nullptr), -1);
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_TRUE(ui.errors.empty());
    ui.onTakeInput = nullptr;

    // A reply already queued ends the wait at once; a key typed before it
    // is still there afterwards.
    lib.onCall = [&](const Call& c) {
        if (c.name != "qOamRequest") return;
        PostMessageA(ew.window(), WM_KEYDOWN, 'A', 0);
        QsrvGetQsrvInfoConfEvent info{};
        lib.deliver(c.stream, qoamConf, QsrvGetQsrvInfoConfEvent_PDU, info);
    };
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetQsrvInfo_PDU, nullptr, waitReply, 0, nullptr), 0);
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM('A'));
}

// ---- Multi-part replies ------------------------------------------------------

struct Part {
    int32_t numLeft;
    uint32_t count;
    uint16_t type = QsrvGetConnectIDConfEvent_PDU;
};

class PartsTest : public CoreTest {
protected:
    // Sends QsrvGetConnectIDList and answers it with `parts`.
    int request(const std::vector<Part>& parts) {
        records.assign(16, ConnectListEntry{});
        for (size_t i = 0; i < records.size(); ++i) records[i].connectionID = int32_t(i + 1);
        lib.onCall = [&, parts](const Call& c) {
            if (c.name != "qOamRequest") return;
            size_t next = 0;
            for (const Part& p : parts) {
                if (p.type == QsrvGetConnectIDConfEvent_PDU) {
                    QsrvGetConnectIDConfEvent conf{};
                    conf.numLeft = p.numLeft;
                    conf.clientInfo.count = p.count;
                    conf.clientInfo.list = records.data() + next;
                    lib.deliver(c.stream, qoamConf, p.type, conf);
                } else {
                    QsrvGetDriverInfoConfEvent conf{};
                    conf.numLeft = p.numLeft;
                    lib.deliver(c.stream, qoamConf, p.type, conf);
                }
                next += p.count;
            }
        };
        return QserverRequest(nullptr, QsrvGetConnectIDList_PDU, nullptr, waitParts, 0, nullptr);
    }
    std::vector<ConnectListEntry> records;
};

TEST_F(PartsTest, PartsAreGatheredInArrivalOrder) {
    connect();
    ASSERT_EQ(request({{2, 3}, {0, 2}}), 0);
    EXPECT_EQ(ui.percents.front(), "Percent Complete: 0%");
    ASSERT_GE(ui.percents.size(), 3u);
    EXPECT_EQ(ui.percents[1], "Percent Complete: 60%");
    EXPECT_EQ(ui.percents[2], "Percent Complete: 100%");
    EventWindow::RecordSet set = ew.takeRecords();
    ASSERT_EQ(set.count, 5);
    auto** pointers = static_cast<ConnectListEntry**>(GlobalLock(set.pointers));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pointers[i]->connectionID, i + 1);
    GlobalFree(set.pointers);
    GlobalFree(set.block);
    EXPECT_EQ(ew.waitMode, 0);

    // An empty list is one part with nothing in it.
    ASSERT_EQ(request({{0, 0}}), 0);
    EXPECT_EQ(ew.takeRecords().count, 0);

    // After a series broken off at 60%, the next dialog opens at 0%.
    ASSERT_EQ(request({{2, 3}, {5, 2}}), -1);
    ui.percents.clear();
    ASSERT_EQ(request({{0, 1}}), 0);
    EXPECT_EQ(ui.percents.front(), "Percent Complete: 0%");
    const EventWindow::RecordSet last = ew.takeRecords();
    GlobalFree(last.pointers);
    GlobalFree(last.block);
}

// A part that does not continue the series the first one announced ends
// the request as failed and keeps none of it.
TEST_F(PartsTest, APartThatBreaksTheSeriesFailsTheRequest) {
    const struct {
        const char* what;
        std::vector<Part> parts;
    } cases[] = {
        {"numLeft that grows", {{2, 3}, {5, 2}}},
        {"numLeft that skips records", {{4, 3}, {0, 2}}},
        {"more records than announced", {{1, 3}, {0, 2}}},
        {"another reply type", {{2, 3}, {0, 2, QsrvGetDriverInfoConfEvent_PDU}}},
        {"a negative numLeft", {{-1, 3}}},
        {"an announcement beyond reason", {{0x7FFFFFFF, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ew.reset();
        ui.errors.clear();
        lib.queue_.clear();
        lib.onCall = [this](const Call& call) { answerHousekeeping(call); };
        connect();
        const DWORD start = GetTickCount();
        EXPECT_EQ(request(c.parts), -1);
        EXPECT_LT(GetTickCount() - start, 2000u);  // ended by the check, not by the wait limit
        const EventWindow::RecordSet set = ew.takeRecords();
        EXPECT_EQ(set.block, nullptr);
        EXPECT_EQ(set.pointers, nullptr);
        EXPECT_EQ(ew.waitMode, 0);
        // The rest of a cancelled reply is dropped, not gathered.
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        EXPECT_EQ(ew.takeRecords().block, nullptr);
    }
}

TEST_F(PartsTest, PartsWhileNoProgressDialogRunsAreDropped) {
    connect();
    QsrvGetConnectIDConfEvent conf{};
    conf.numLeft = 0;
    conf.clientInfo.count = 1;
    ConnectListEntry entry{};
    conf.clientInfo.list = &entry;
    lib.deliver(ew.oamStream, qoamConf, QsrvGetConnectIDConfEvent_PDU, conf);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(ew.takeRecords().block, nullptr);
    EXPECT_EQ(lib.queued(), 0u);
}

// ---- Event sizes --------------------------------------------------------------

TEST_F(CoreTest, AnEventLargerThanTheBufferIsTakenWhole) {
    connect();
    std::vector<uint8_t> big(6000 - kBodyOffset, 0x5A);
    lib.onCall = [&](const Call& c) {
        if (c.name == "qOamRequest") lib.deliver(c.stream, qoamConf, QsrvGetQsrvInfoConfEvent_PDU,
                                                 static_cast<const void*>(big.data()), big.size());
    };
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetQsrvInfo_PDU, nullptr, waitReply, 0, nullptr), 0);
    EXPECT_EQ(ew.currentEventSize(), 6000u);
    EXPECT_EQ(ew.currentEvent()[5999], 0x5A);
    // The next event replaces it; what was read stays valid until then.
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetQsrvInfo_PDU, nullptr, waitReply, 0, nullptr), 0);
    EXPECT_EQ(ew.currentEventSize(), 6000u);
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(CoreTest, WithoutAnOamStreamNothingIsPolled) {
    const uint8_t null = 0;
    lib.deliver(5, csrvConf, 2, null);
    EXPECT_EQ(ew.onLibraryEvent(0, 0), 0);
    EXPECT_EQ(lib.queued(), 1u);
    lib.queue_.clear();
    connect();
    lib.queue_.clear();
    EXPECT_EQ(ew.onLibraryEvent(0, 0), noMessage);
}

// Runs every message queued for the thread, as the console's own loop does.
void runQueuedMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

QsrvAlarmInfoEvent alarmOf(const char* text) {
    QsrvAlarmInfoEvent alarm{};
    std::snprintf(alarm.message, sizeof alarm.message, "%s", text);
    return alarm;
}

// An alarm that arrives during a wait is not shown inside it: the wait ends
// with its reply, and the alarm comes up once the loop that took it is an
// ordinary one again. Alarms after it, before it could be shown, are counted.
TEST_F(CoreTest, AnAlarmDuringAWaitIsShownAfterTheWaitEnded) {
    connect();
    lib.onCall = [this](const Call& c) {
        if (c.name != "qOamRequest") return answerHousekeeping(c);
        lib.deliver(ew.oamStream, qoamEvent, QsrvAlarmInfoEvent_PDU, alarmOf("Qlink LINK1 down"), 8);
        lib.deliver(ew.oamStream, qoamEvent, QsrvAlarmInfoEvent_PDU, alarmOf("Qlink LINK2 down"), 8);
        const QsrvGetFileSizeConfEvent sizes{65536, 20480};
        lib.deliver(ew.oamStream, qoamConf, QsrvGetFileSizeConfEvent_PDU, sizes);
    };
    EXPECT_EQ(QserverRequest(nullptr, QsrvGetFileSize_PDU, nullptr, waitReply, 0, nullptr), 0);
    EXPECT_TRUE(ui.alarms.empty());
    runQueuedMessages();
    ASSERT_EQ(ui.alarms, std::vector<std::string>{"Qlink LINK1 down"});
    EXPECT_EQ(ui.alarmFurther, std::vector<int>{1});
    EXPECT_EQ(ew.alarmWindow, nullptr);
}

int furtherAlarms = 0;

LRESULT CALLBACK fakeAlarmDialog(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == qladmin::EventWindow::kFurtherAlarmMessage) ++furtherAlarms;
    return DefWindowProcA(w, m, wp, lp);
}

// While the dialog is open further alarms only raise its count; while the
// suppression timer runs they are dropped; its firing ends the suppression.
TEST_F(CoreTest, AlarmsAreCountedWhileShownAndDroppedWhileSilenced) {
    connect();
    WNDCLASSA cls{};
    cls.lpfnWndProc = fakeAlarmDialog;
    cls.lpszClassName = "FakeAlarmDialog";
    RegisterClassA(&cls);
    HWND dialog = CreateWindowA("FakeAlarmDialog", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    furtherAlarms = 0;
    ui.onAlarm = [&] {
        ew.alarmWindow = dialog;  // the dialog records its window when it opens
        lib.deliver(ew.oamStream, qoamEvent, QsrvAlarmInfoEvent_PDU, alarmOf("second"), 8);
        lib.deliver(ew.oamStream, qoamEvent, QsrvAlarmInfoEvent_PDU, alarmOf("third"), 8);
        runQueuedMessages();  // the dialog's own modal loop
        ew.alarmTimer = 1;    // OK with the box ticked
    };
    lib.deliver(ew.oamStream, qoamEvent, QsrvAlarmInfoEvent_PDU, alarmOf("first"), 8);
    runQueuedMessages();
    ASSERT_EQ(ui.alarms, std::vector<std::string>{"first"});
    EXPECT_EQ(furtherAlarms, 2);
    EXPECT_EQ(ew.alarmWindow, nullptr);

    ui.onAlarm = nullptr;
    lib.deliver(ew.oamStream, qoamEvent, QsrvAlarmInfoEvent_PDU, alarmOf("silenced"), 8);
    runQueuedMessages();
    EXPECT_EQ(ui.alarms.size(), 1u);
    EXPECT_EQ(furtherAlarms, 2);
    ew.onAlarmTimer();
    EXPECT_EQ(ew.alarmTimer, 0u);
    lib.deliver(ew.oamStream, qoamEvent, QsrvAlarmInfoEvent_PDU, alarmOf("after"), 8);
    runQueuedMessages();
    EXPECT_EQ(ui.alarms, (std::vector<std::string>{"first", "after"}));
    // Another event of the class never opens the dialog.
    const uint8_t null = 0;
    lib.deliver(ew.oamStream, qoamEvent, 4, null);
    runQueuedMessages();
    EXPECT_EQ(ui.alarms.size(), 2u);
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace admintest
