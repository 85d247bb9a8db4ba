// The Qserver class against the fake library: its page table, the QLAdmin
// object, refused deletes and moves, and what ApplyQserverPages sends from
// the pages' fields, in which order, and when it stops.
#include "fixture.h"

#include "admin/classes/qserver_class.h"
#include "admin/core/strings.h"

#include <quillon/qoam.h>

#include <win32/windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace admintest {
namespace {

using qladmin::QserverHandler;

// One request the Qserver received, with its record's bytes.
struct Sent {
    uint16_t type;
    // Empty when the call had no data or when recordSize does not know the type.
    std::vector<uint8_t> record;
    template <class T>
    T as() const {
        // Starts zeroed and takes no more bytes than were recorded, so a short or empty record
        // reads as zeros beyond its end. T has to be a plain record, as its bytes are copied over
        // it.
        T out{};
        std::memcpy(&out, record.data(), std::min(sizeof out, record.size()));
        return out;
    }
};

// The handler below sees a request as a type and a bare pointer, so the number of bytes to copy
// has to come from the type. A type that is not listed gives 0 and its record is kept empty: add a
// case here before a test reads the fields of another request.
size_t recordSize(uint16_t type) {
    switch (type) {
    case QsrvBelieveWorkStationID_PDU: return sizeof(QsrvBelieveWorkStationID);
    case QsrvSetAlarmNotify_PDU: return sizeof(QsrvSetAlarmNotify);
    case QsrvSetMsgTrace_PDU: return sizeof(QsrvSetMsgTrace);
    case QsrvSetErrLevelMask_PDU: return sizeof(QsrvSetErrLevelMask);
    case QsrvSetFileSize_PDU: return sizeof(QsrvSetFileSize);
    case QsrvSetTcpOptions_PDU: return sizeof(QsrvSetTcpOptions);
    case QsrvSetAdvertiseNs_PDU: return sizeof(QsrvSetAdvertiseNs);
    case QsrvSetSpxOptions_PDU: return sizeof(QsrvSetSpxOptions);
    case QsrvSetAutoAdmin_PDU: return sizeof(QsrvSetAutoAdmin);
    case QsrvSetSdbLogOptions_PDU: return sizeof(QsrvSetSdbLogOptions);
    default: return 0;
    }
}

// A record set as the EventWindow hands one over: a pointer array into one
// block of records.
template <class T>
qladmin::EventWindow::RecordSet recordSet(const std::vector<T>& records) {
    qladmin::EventWindow::RecordSet set;
    set.count = int(records.size());
    // An empty set keeps its handles as they were constructed; nothing is allocated for it.
    if (records.empty()) return set;
    set.block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, records.size() * sizeof(T));
    set.pointers = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, records.size() * sizeof(void*));
    auto* block = static_cast<T*>(GlobalLock(set.block));
    auto* pointers = static_cast<void**>(GlobalLock(set.pointers));
    for (size_t i = 0; i < records.size(); ++i) {
        block[i] = records[i];
        // Each pointer leads to the record of the same index in the other block. Neither block is
        // freed here: the tests pass the set on to a page's takeOver.
        pointers[i] = &block[i];
    }
    GlobalUnlock(set.block);
    GlobalUnlock(set.pointers);
    return set;
}

// Gives each test a fresh handler whose page fields are set directly, without windows except in
// the last test. The requests that ApplyQserverPages makes end up in `sent`, in the order the
// library received them.
class QserverApply : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        lib.onCall = [this](const Call& c) {
            answerHousekeeping(c);
            if (c.name != "qOamRequest") return;
            const auto* bytes = static_cast<const uint8_t*>(c.data);
            sent.push_back({c.type, bytes ? std::vector<uint8_t>(bytes, bytes + recordSize(c.type))
                                          : std::vector<uint8_t>()});
            // The waited requests are confirmed unless the test refuses one.
            const uint16_t reply = qladmin::qoamReplyOf(c.type);
            // Tested before the confirmations, so a test can have any type refused, including one
            // that otherwise gets no answer. The refusal arrives as an event on the stream; the
            // call itself has already been recorded in `sent`.
            if (c.type == failing) {
                const ACSUniversalFailureConfEvent f{1};
                lib.deliver(c.stream, acsConf, ACSUniversalFailureConfEvent_PDU, f);
            } else if (reply && (c.type == 28 || c.type == 31 || c.type == 41)) {
                // The confirmation is a single zero byte. Types other than 28, 31 and 41 are left
                // unanswered here, so a newly waited request needs its type added to the condition
                // above or the wait runs to its limit.
                const uint8_t null = 0;
                lib.deliver(c.stream, qoamConf, reply, static_cast<const void*>(&null), 1);
            }
        };
        // The class's own selector, when an earlier test registered the
        // classes, would point the stream at its object: this handler's
        // requests use the stream as it is.
        qladmin::setQserverSelector(nullptr);
        connect();
        handler = std::make_unique<QserverHandler>();
        handler->objectName = "QLALPHA.OU.SDB.SALES";
        // An Information page as loaded from a Qserver with SPX on.
        auto& info = handler->infoPage;
        // SPX on satisfies the rule that one transport must be enabled, and the address and
        // connection count below are valid too. A test therefore changes just the field it is
        // about.
        info.spxIpx = info.spxIpxAtLoad = 1;
        info.ipAddress = "10.1.2.3";
        info.maxTcpConnections = 40;
        info.namingFormat = 0;
    }
    void TearDown() override {
        // The handler and its pages go before the base fixture is taken down, the reverse of the
        // order in SetUp.
        handler.reset();
        CoreTest::TearDown();
    }
    std::vector<uint16_t> sentTypes() const {
        std::vector<uint16_t> t;
        for (const Sent& s : sent) t.push_back(s.type);
        return t;
    }

    std::unique_ptr<QserverHandler> handler;
    std::vector<Sent> sent;
    // The request type to refuse; 0 refuses none of the types used here.
    uint16_t failing = 0;
};

TEST_F(QserverApply, ThePageTableTheQLAdminObjectAndTheRefusedOperations) {
    QserverHandler& h = *handler;
    const struct {
        int index;
        DWORD dialog;
        const char* title;
        const qladmin::SnapinPage* page;
    } table[] = {
        {0, 172, "Information", &h.infoPage},          {1, 139, "Error Log Settings", &h.errorLogPage},
        {2, 134, "Message Tracing", &h.messageTracePage}, {3, 102, "CSTA Server Tracing", &h.csrvTracePage},
        {4, 30724, "Log File Sizes", &h.logSizesPage},  {5, 176, "Bulk Admin", &h.bulkAdminPage},
        {6, 121, "Qserver Status", &h.qserverStatusPage}, {7, 122, "User Status", &h.userStatusPage},
        {8, 30730, "Qlink Status", &h.qlinkStatusPage}, {9, 175, "Version Info", &h.versionPage},
    };
    for (const auto& row : table) {
        CONSOLE_PAGE_INFO info{};
        // Both flags are set beforehand, so the zeros checked below show that GetPage itself
        // resets them: showing a page starts it unmodified and forgets an earlier reported
        // failure.
        const_cast<qladmin::SnapinPage*>(row.page)->modified = 1;
        h.errorReported = 1;
        h.GetPage(row.index, info);
        EXPECT_EQ(info.templateId, row.dialog) << row.index;
        EXPECT_STREQ(info.title, row.title);
        EXPECT_EQ(info.pageObject, row.page);
        EXPECT_EQ(row.page->modified, 0);
        EXPECT_EQ(h.errorReported, 0);
    }
    CONSOLE_PAGE_INFO none{};
    // Ten pages run from 0 to 9, so 10 is the first index past the end, and the record is left
    // without a page object.
    h.GetPage(10, none);
    EXPECT_EQ(none.pageObject, nullptr);  // the SDB log page is never offered
    EXPECT_EQ(h.sdbLogPage.title, "");

    // Only the first name counts as the QLAdmin object: the match is case-sensitive and needs a
    // context after the name. QLADMIN in capitals, a bare QLAdmin and an empty name all get the
    // ten pages of a Qserver.
    const struct {
        const char* name;
        int pages, operations;
    } objects[] = {{"QLAdmin.OU.SDB", 0, 1}, {"QLADMIN.OU.SDB", 10, 9}, {"QLAdmin", 10, 9}, {"", 10, 9},
                   {"QLALPHA.SDB", 10, 9}};
    for (const auto& o : objects) {
        h.objectName = o.name;
        EXPECT_EQ(h.GetPageCount(), o.pages) << o.name;
        EXPECT_EQ(h.GetOperations(), o.operations) << o.name;
    }
    // Both operations are refused with a message, but the answers differ, 0 for the delete and -1
    // for the move, so a caller cannot test them alike.
    EXPECT_EQ(h.CheckDelete(), 0);
    EXPECT_EQ(h.CheckMove(), -1);
    EXPECT_EQ(ui.errors, (std::vector<std::string>{"Application Error: Qserver objects may not be deleted.",
                                                   "Application Error: Qserver objects may not be moved."}));
}

TEST_F(QserverApply, NothingModifiedSendsNothingAndAReportedFailureStoresNothing) {
    EXPECT_EQ(handler->ApplyQserverPages(), 0);
    EXPECT_TRUE(sent.empty());
    handler->infoPage.modified = handler->logSizesPage.modified = 1;
    // A failure already reported stops the apply before its first request, although two pages are
    // modified; the message points back to the earlier report.
    handler->errorReported = 1;
    EXPECT_EQ(handler->ApplyQserverPages(), -1);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("Could not complete request because of previously reported error"),
              std::string::npos);
}

TEST_F(QserverApply, EveryModifiedPageIsSentInTheFixedOrder) {
    QserverHandler& h = *handler;
    h.infoPage.modified = h.errorLogPage.modified = h.sdbLogPage.modified = h.logSizesPage.modified = 1;
    h.infoPage.restrictUserAccess = 1;
    h.infoPage.alarmNotification = 0x100;  // a boolean takes the low byte
    h.infoPage.advertiseNameServer = 1;
    h.errorLogPage.fatalConsole = 1;
    h.sdbLogPage.logChanges = 1;
    h.sdbLogPage.logSize = 50000;
    h.logSizesPage.errorLogSize = 2048;
    h.logSizesPage.messageTraceSize = 4096;
    EXPECT_EQ(h.ApplyQserverPages(), 0);
    // The first six requests belong to the Information page; then come the error log mask (6), the
    // SDB log options (41) and the file sizes (25). The tests below pick records by position, such
    // as sent[4] for the TCP options, so a change of order breaks them.
    ASSERT_EQ(sentTypes(), (std::vector<uint16_t>{1, 2, 29, 38, 28, 31, 6, 41, 25}));
    // The sense is reversed between page and request: restricting user access is sent as not
    // believing the workstation.
    EXPECT_FALSE(sent[0].as<QsrvBelieveWorkStationID>().workStation);
    // 0x100 is not zero as an int, but its low byte is, so the request says FALSE.
    EXPECT_FALSE(sent[1].as<QsrvSetAlarmNotify>().alarmNotify);
    // One box is ticked on the page, yet six destinations are sent.
    EXPECT_EQ(sent[6].as<QsrvSetErrLevelMask>().destinations.count, 6);
    const auto log = sent[7].as<QsrvSetSdbLogOptions>();
    EXPECT_TRUE(log.logSdbChanges);
    EXPECT_EQ(log.sdbLogSize, 50000);
    EXPECT_EQ(sent[8].as<QsrvSetFileSize>().elogSize, 2048);
    EXPECT_EQ(sent[8].as<QsrvSetFileSize>().mtrSize, 4096);
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(QserverApply, TheAddressIsFourGroupsOfAtMostThreeDigitsUpTo255) {
    // Leading zeros pass as long as a group has at most three digits. 1234 fails on its length,
    // 999 and 256 on their value, and "1..2.3" because a group is empty.
    const struct {
        const char* address;
        bool passes;
    } cases[] = {{"10.1.2.3", true},   {"010.001.002.003", true}, {"255.255.255.255", true},
                 {"10.1.2", false},    {".1.2.3", false},         {"1.2.3.4.5", false},
                 {"1234.1.1.1", false}, {"1.2.3.a", false},       {"", false},
                 {"999.1.1.1", false}, {"1.256.1.1", false},      {"1..2.3", false}};
    // Set once for all the cases: ApplyQserverPages leaves the flag as it is, even after a
    // success, so each pass sends the page again.
    handler->infoPage.modified = 1;
    handler->infoPage.tcpIp = 1;
    for (const auto& c : cases) {
        sent.clear();
        ui.errors.clear();
        handler->infoPage.ipAddress = c.address;
        EXPECT_EQ(handler->ApplyQserverPages(), c.passes ? 0 : -1) << c.address;
        // The address is checked before anything goes out, so a bad one holds back all six
        // requests and not just the TCP options that carry it.
        EXPECT_EQ(sent.empty(), !c.passes) << c.address;
        EXPECT_EQ(ui.errors, c.passes ? std::vector<std::string>{}
                                      : std::vector<std::string>{"Application Error: Bad IP Address."})
            << c.address;
    }
    // With TCP / IP off the text is not looked at; what the field cannot
    // hold is cut to it.
    handler->infoPage.tcpIp = 0;
    handler->infoPage.ipAddress = "a-host-name-longer-than-the-field";
    sent.clear();
    EXPECT_EQ(handler->ApplyQserverPages(), 0);
    ASSERT_EQ(sent.size(), 6u);
    // 15 characters arrive and the terminator follows them.
    EXPECT_STREQ(sent[4].as<QsrvSetTcpOptions>().tcpAddress, "a-host-name-lon");
}

TEST_F(QserverApply, TheInformationPageChecksItsOtherFields) {
    auto& info = handler->infoPage;
    info.modified = 1;
    const struct {
        int spx, tcp, maxConnections;
        const char* error;
    } cases[] = {
        {0, 0, 40, "At least one Transport Layer (SPX / IPX or TCP / IP) must be enabled"},
        {1, 0, 32768, "Max Outstanding TCP / IP Connection Requests must be a number from 0 to 32767"},
        {1, 0, -1, "Max Outstanding TCP / IP Connection Requests must be a number from 0 to 32767"},
    };
    // 32768 and -1 lie just outside the range at either end; 32767 is accepted further down.
    // `sent` is not cleared between the passes, so the check after the loop covers all three.
    for (const auto& c : cases) {
        ui.errors.clear();
        info.spxIpx = c.spx;
        info.tcpIp = c.tcp;
        info.maxTcpConnections = c.maxConnections;
        EXPECT_EQ(handler->ApplyQserverPages(), -1) << c.error;
        EXPECT_EQ(ui.errors, std::vector<std::string>{std::string("Application Error: ") + c.error + "."});
    }
    EXPECT_TRUE(sent.empty());
    // A format the page has no choice for goes back as it came.
    info.spxIpx = 1;
    info.maxTcpConnections = 32767;
    // -1 means that no format is chosen on the page, and the 7 remembered at load is sent in its
    // place.
    info.namingFormat = -1;
    info.nameFormatAtLoad = 7;
    EXPECT_EQ(handler->ApplyQserverPages(), 0);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[4].as<QsrvSetTcpOptions>().tcpNameFormat, 7);
    EXPECT_EQ(sent[4].as<QsrvSetTcpOptions>().maxTcpConns, 32767);
}

TEST_F(QserverApply, AFailingWaitedRequestStopsAFailedSendDoesNotAnswerSuccess) {
    handler->infoPage.modified = handler->logSizesPage.modified = 1;
    failing = 28;
    EXPECT_EQ(handler->ApplyQserverPages(), -1);
    // Request 28 is the fifth of the page's six. After its refusal neither the sixth, 31, nor the
    // log sizes page's 25 is sent.
    EXPECT_EQ(sentTypes(), (std::vector<uint16_t>{1, 2, 29, 38, 28}));

    // A send the library refuses is reported; the rest still goes, and the
    // apply answers failure.
    failing = 0;
    sent.clear();
    ui.errors.clear();
    // Here the library turns down the call itself, unlike the failure event above. The call still
    // passes through onCall, so type 2 appears in the list below.
    lib.refusedQoam = QsrvSetAlarmNotify_PDU;
    // The modified flags were not set again: a failed apply leaves them, so both pages are sent in
    // full, including what had already gone out the first time.
    EXPECT_EQ(handler->ApplyQserverPages(), -1);
    EXPECT_EQ(sentTypes(), (std::vector<uint16_t>{1, 2, 29, 38, 28, 31, 25}));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("Admin request failed"), std::string::npos) << ui.errors[0];
}

TEST_F(QserverApply, TheMessageTraceSequence) {
    auto& p = handler->messageTracePage;
    p.modified = 1;
    std::vector<QsrvDriverInfo> qlinks(2);
    qlinks[0].driverID = 5;
    qlinks[0].msgTrace = TRUE;
    // On this page drvrSecurity holds the wanted trace state and msgTrace the present one. Qlink 5
    // has both on and Qlink 6 both off, so neither differs to begin with.
    qlinks[0].drvrSecurity = 1;  // wanted as it is
    qlinks[1].driverID = 6;
    std::vector<ConnectListEntry> streams(1);
    streams[0].driverID = 5;
    streams[0].connectionID = 77;
    ASSERT_TRUE(p.qlinks.takeOver(recordSet(qlinks), sizeof(QsrvDriverInfo)));
    ASSERT_TRUE(p.streams.takeOver(recordSet(streams), sizeof(ConnectListEntry)));

    // Stop Tracing: one request, both flags 4.
    p.stopTracing = 1;
    ASSERT_EQ(handler->ApplyQserverPages(), 0);
    ASSERT_EQ(sent.size(), 1u);
    auto r = sent[0].as<QsrvSetMsgTrace>();
    EXPECT_EQ(r.driverFlag, 4);
    EXPECT_EQ(r.clientFlag, 4);

    // Trace All cleared: one request for all, then every record whatever
    // its state, each building on the one before.
    p.stopTracing = 0;
    // Trace All itself is still off, so with 1 at load it counts as cleared by the user.
    p.traceAllAtLoad = 1;
    sent.clear();
    ASSERT_EQ(handler->ApplyQserverPages(), 0);
    // One request for all, two for the Qlinks and one for the stream.
    ASSERT_EQ(sent.size(), 4u);
    r = sent[0].as<QsrvSetMsgTrace>();
    EXPECT_EQ(r.driverFlag, 2);
    EXPECT_EQ(r.clientFlag, 2);
    EXPECT_FALSE(r.driverTrace);
    EXPECT_FALSE(r.clientTrace);
    r = sent[1].as<QsrvSetMsgTrace>();
    EXPECT_EQ(r.driverFlag, 1);
    EXPECT_EQ(r.clientFlag, 3);
    EXPECT_EQ(r.driverID, 5);
    // The request for all had tracing off, so Qlink 5 has to be switched on again although its
    // record already says it is traced.
    EXPECT_TRUE(r.driverTrace);
    r = sent[2].as<QsrvSetMsgTrace>();
    EXPECT_EQ(r.driverID, 6);
    EXPECT_FALSE(r.driverTrace);
    r = sent[3].as<QsrvSetMsgTrace>();
    // The flags change places: the Qlink requests have 1 for the driver and 3 for the client, the
    // stream request 3 and 1.
    EXPECT_EQ(r.driverFlag, 3);
    EXPECT_EQ(r.clientFlag, 1);
    EXPECT_EQ(r.clntDrvID, 5);
    EXPECT_EQ(r.clientID, 77);
    EXPECT_FALSE(r.clientTrace);
    EXPECT_EQ(r.driverID, 6);  // kept from the step before
    EXPECT_EQ(r.msgType, 0);

    // Unchanged Trace All: only the records whose wanted state differs.
    p.traceAllAtLoad = 0;
    // Changes the page's own record for Qlink 6: wanted 1 against a present 0. Qlink 5 and the
    // stream still match, which leaves one request.
    p.qlinks.at<QsrvDriverInfo>(1).drvrSecurity = 1;
    sent.clear();
    ASSERT_EQ(handler->ApplyQserverPages(), 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].as<QsrvSetMsgTrace>().driverID, 6);
    EXPECT_TRUE(sent[0].as<QsrvSetMsgTrace>().driverTrace);
}

// Whether control `id` of the page is shown (the page window itself is not).
bool shown(CWnd& page, int id) {
    CWnd* control = page.GetDlgItem(id);
    // Reads the control's own style, because asking Windows whether it is visible would also take
    // the hidden page window into account. A control that does not exist counts as not shown.
    return control && (control->GetStyle() & WS_VISIBLE) != 0;
}

// A Qserver that does not answer: the wait ends, the page shows no data, and
// the pages created after it show none either without asking again.
TEST_F(QserverApply, AQserverThatDoesNotAnswerLeavesThePagesWithoutData) {
    ew.setWaitLimit(50);
    qladmin::setQserverSelector([this] {
        bool reported = false;
        const int rc = qladmin::SelectQserver(handler->objectName, reported);
        if (reported) handler->errorReported = 1;
        return rc;
    });
    handler->objectName = "QLALPHA.SDB";
    auto& info = handler->infoPage;
    ASSERT_TRUE(info.Create(172));
    EXPECT_EQ(sentTypes(), std::vector<uint16_t>{QsrvGetQsrvInfo_PDU});
    EXPECT_EQ(handler->errorReported, 1);
    EXPECT_TRUE(shown(info, 1021));
    for (const int id : {292, 585, 112, 113, 582, 583, 111, 101, 108, 102, 1010}) EXPECT_FALSE(shown(info, id)) << id;
    EXPECT_TRUE(shown(info, 8208));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("The Qserver did not answer"), std::string::npos) << ui.errors[0];

    auto& version = handler->versionPage;
    ASSERT_TRUE(version.Create(175));
    EXPECT_EQ(sentTypes(), std::vector<uint16_t>{QsrvGetQsrvInfo_PDU});
    EXPECT_EQ(version.list.GetCount(), 1);  // the snap-in's own line only
    EXPECT_TRUE(shown(version, 1021));
    version.DestroyWindow();
    info.DestroyWindow();
    qladmin::setQserverSelector(nullptr);
}

}  // namespace
}  // namespace admintest
