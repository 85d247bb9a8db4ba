// The driver information dialogs under the script driver: what "Cl&ose"
// accepts and refuses, the resets, and the protocol versions the Qlink
// detail dialog shows.
#include "../platform/mfc/script_fixture.h"

#include "admin/dialogs/driver_info_dialogs.h"
#include "admin/dialogs/qlink_detail_dialog.h"
#include "admin/pages/csrv_trace_page.h"
#include "admin/pages/qserver_page.h"

#include <win32/memory.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace qladmin;

// Runs each information dialog modally while a script feeds its input, then judges it by DoModal's
// result, by the transcript of what was on screen and by the dialog's public fields. makeDialog
// supplies objects whose preset values pass, so that a refusal comes from the scripted input. The
// ScriptRun has to exist before DoModal is entered, because the script is what ends the dialog.
// The last tests open no dialog: they call the protocol formatter, the trace row functions and the
// record set check directly.
bool shows(ScriptRun& run, const std::string& text) { return run.transcript().find(text) != std::string::npos; }

// A dialog of the family with values that pass, as the detail dialog
// hands them over.
std::unique_ptr<DriverInfoDialog> makeDialog(const std::string& kind) {
    if (kind == "spx") {
        auto d = std::make_unique<SpxInfoDialog>(nullptr);
        // These lie inside the 5 to 9999 range the SPX cases test, so a case that sets one field
        // is not refused because of another.
        d->connEcbAdmined = 8;
        d->rcvEcbAdmined = 16;
        d->sendEcbAdmined = 16;
        d->connEcbMax = 12;
        d->qlinkName = "LINK1";
        return d;
    }
    if (kind == "qldi") {
        // No numbers are preset here: the qldi cases that expect acceptance write both 475 and 290
        // themselves.
        auto d = std::make_unique<QldiInfoDialog>(nullptr);
        d->qlinkName = "LINK1";
        return d;
    }
    // Any kind other than "spx" and "qldi" ends up here, so a new dialog needs its own branch
    // above before a table can name it.
    auto d = std::make_unique<CsdiInfoDialog>(nullptr);
    // The high mark is the ceiling for field 1002: 40000 typed there is accepted, 40001 is refused
    // with "between 0 and 40000".
    d->csdiHwMark = 40000;
    d->csdiLwMark = 10000;
    d->qlinkName = "LINK1";
    return d;
}

TEST(DriverInfoDialogs, CloseValidatesTheEditableValues) {
    // The bounds of 290 move with 475. The upper one is 475 less one; the lower one fits three
    // tenths with the division done first: 65536 / 10 = 6553, times 3 = 19659, where multiplying
    // first would give 19660. For 100000 the range is 30000 to 99999. A value past 2147483647
    // counts as no integer at all, not as one out of range.
    struct Case {
        const char* dialog;
        const char* input;     // script lines that set the fields
        const char* refusal;   // the message box's text; nullptr: accepted
    } cases[] = {
        {"spx", "set 493 4", "Please enter an integer between 5 and 9999."},
        {"spx", "set 514 10000", "Please enter an integer between 5 and 9999."},
        {"spx", "set 494 -5", "Please enter a positive integer."},
        {"spx", "set 493 x", "Please enter a positive integer."},
        {"spx", "set 493 5\nset 494 9999", nullptr},
        {"qldi", "set 475 65535", "Please enter an integer between 65536 and 2147483647."},
        {"qldi", "set 475 65536\nset 290 19658", "Please enter an integer between 19659 and 65535."},
        {"qldi", "set 475 65536\nset 290 65536", "Please enter an integer between 19659 and 65535."},
        {"qldi", "set 475 65536\nset 290 19659", nullptr},
        {"qldi", "set 475 100000\nset 290 29999", "Please enter an integer between 30000 and 99999."},
        {"qldi", "set 475 100000\nset 290 99999", nullptr},
        {"qldi", "set 475 2147483648", "Please enter an integer."},
        {"qldi", "set 290 1.5", "Please enter an integer."},
        {"csdi", "set 1000 65535", "Please enter an integer between 65536 and 2147483647."},
        {"csdi", "set 1000 65536\nset 1001 65536", "Please enter an integer between 0 and 65535."},
        {"csdi", "set 1002 40000", nullptr},
        {"csdi", "set 1002 40001", "Please enter an integer between 0 and 40000."},
        {"csdi", "set 1001 -1", "Please enter an integer between 0 and 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + ": " + c.input);
        // A new dialog for each case keeps values accepted in one from leaking into the next.
        auto dialog = makeDialog(c.dialog);
        std::string script = std::string(c.input) + "\nclick 1";
        // After a refusal, the second "click 1" dismisses the message box and Escape leaves the
        // dialog, which must still be open. That is why a refused case ends in IDCANCEL.
        if (c.refusal) script += "\nexpect " + std::string(c.refusal) + "\nclick 1\nescape";
        ScriptRun run(script);
        const INT_PTR result = dialog->DoModal();
        EXPECT_EQ(result, c.refusal ? IDCANCEL : IDOK) << run.transcript();
        if (c.refusal) {
            EXPECT_TRUE(shows(run, c.refusal)) << run.transcript();
        }
    }
}

TEST(DriverInfoDialogs, TheAdminValuesAreCheckedSendFirst) {
    SpxInfoDialog d(nullptr);
    d.connEcbAdmined = d.rcvEcbAdmined = d.sendEcbAdmined = 8;
    // Both 493 and 514 are below 5 and would give the same message, so the text cannot tell which
    // was checked first; only the focus can.
    ScriptRun run("set 493 1\nset 514 2\nclick 1\nexpect between 5 and 9999\nclick 1\nescape");
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    // The focus went to the first field refused: the send value.
    EXPECT_TRUE(shows(run, "  edit        514 \"2\" focus")) << run.transcript();
}

TEST(DriverInfoDialogs, CloseIsEnabledOnlyOnceSomethingMayHaveChanged) {
    SpxInfoDialog d(nullptr);
    d.connEcbAdmined = d.rcvEcbAdmined = d.sendEcbAdmined = 8;
    d.qlinkName = "PELMORA#LINK1#CSTA#ALPHA";
    // "type" adds to the text already there, unlike "set": 8 followed by 0 makes the 80 expected
    // below. The edit has to come before the click, as the button starts disabled.
    ScriptRun run("show\ntype 494 0\nclick 1");
    ASSERT_EQ(d.DoModal(), IDOK);
    const std::string t = run.transcript();
    EXPECT_NE(t.find("=== dialog 30728 \"SPX / IPX Information : PELMORA#LINK1#CSTA#ALPHA\""), std::string::npos) << t;
    EXPECT_NE(t.find("\"Cl&ose\" disabled"), std::string::npos) << t;
    EXPECT_EQ(d.rcvEcbAdmined, 80u);
}

// A reset changes its own value only: what was typed into the other fields
// stays and is what "Cl&ose" gives back.
TEST(DriverInfoDialogs, AResetKeepsWhatWasTyped) {
    {
        SpxInfoDialog d(nullptr);
        d.connEcbAdmined = d.rcvEcbAdmined = d.sendEcbAdmined = 8;
        d.connEcbMax = 12;
        d.rcvEcbMax = 13;
        // The reset is pressed between typing and closing. If it reloaded the fields from the
        // object, 493 would return to 8 and the 77 would be lost.
        ScriptRun run("set 493 77\nclick 499\nclick 1");
        ASSERT_EQ(d.DoModal(), IDOK) << run.transcript();
        EXPECT_EQ(d.connEcbAdmined, 77u);
        EXPECT_EQ(d.connEcbMax, 0u);
        // The neighbouring maximum shows that button 499 clears one value and not the whole group.
        EXPECT_EQ(d.rcvEcbMax, 13u);
    }
    {
        TcpInfoDialog d(nullptr);
        d.tcpMaxConnsUsed = 9;
        d.tcpMaxConns = 32;
        // The dialog is cancelled, so the reset value is read from the screen: "show" after the
        // click records field 587 as 0.
        ScriptRun run("click 588\nshow\nescape");
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        EXPECT_TRUE(shows(run, "  edit        587 \"0\"")) << run.transcript();
    }
}

TEST(DriverInfoDialogs, WithoutAnInformationRecordTheAllocationIsDisabled) {
    for (const int hasRecord : {0, 1}) {
        QldiInfoDialog d(nullptr);
        d.hasInfoRecord = hasRecord;
        d.bufferAllocation = hasRecord ? 4096 : 0;
        ScriptRun run("escape");
        d.DoModal();
        const std::string edit = "  edit        270 \"" + std::string(hasRecord ? "4096" : "0") + "\"";
        // With a record the line must end right after the value, so the newline in the pattern
        // rules out a trailing "disabled"; without one that word must follow.
        EXPECT_TRUE(shows(run, hasRecord ? edit + "\n" : edit + " disabled")) << run.transcript();
    }
}

TEST(DriverInfoDialogs, MoreInfoShowsTheTrafficOfTheCsdiDialog) {
    CsdiInfoDialog d(nullptr);
    d.qlinkName = "LINK1";
    d.traffic.msgsRcvdQsrv = 321;
    d.systemStatus = "Normal";
    // Enter closes the second dialog and Escape the first, which is why the outer DoModal gives
    // IDCANCEL.
    ScriptRun run("click 1035\nexpect More CSDI Information : LINK1\nenter\nescape");
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_TRUE(shows(run, "  edit       1035 \"321\"")) << run.transcript();
    EXPECT_TRUE(shows(run, "  static     1014 \"Normal\"")) << run.transcript();
}

TEST(QlinkDetail, ProtocolVersionsAreWrittenAsRuns) {
    const struct {
        // Bit n stands for version n + 1. 0x000B has bits 0, 1 and 3, so versions 1, 2 and 4 give
        // "QL1-2:4"; 0x6006 has bits 1, 2, 13 and 14 and gives "QL2-3:14-15". An empty mask gives
        // an empty text, without the prefix.
        uint16_t mask;
        const char* text;
    } cases[] = {{0x0000, ""},         {0x0001, "QL1"},        {0x0007, "QL1-3"},
                 {0x000B, "QL1-2:4"},  {0x0005, "QL1:3"},      {0x8001, "QL1:16"},
                 {0xFFFF, "QL1-16"},   {0x6006, "QL2-3:14-15"}, {0x8000, "QL16"}};
    for (const auto& c : cases) EXPECT_EQ(formatProtocols(c.mask), c.text) << c.mask;
}

TEST(CsrvTraceRows, TraceSelectStepsThroughTheFourMarks) {
    // Four presses bring a row back, whatever its name holds.
    CString row = CString(traceMarks(true, true)) + "PELMORA#C\tR#CSTA#ALPHA";
    // The row starts with both marks, so the first press wraps round to none. The name itself
    // contains "C", a tab and "R", so only the text before the first tab may be taken as marks.
    const char* const seen[] = {"\tPELMORA#C\tR#CSTA#ALPHA", "C\tPELMORA#C\tR#CSTA#ALPHA",
                                "  R\tPELMORA#C\tR#CSTA#ALPHA", "CR\tPELMORA#C\tR#CSTA#ALPHA"};
    for (const char* expected : seen) {
        row = nextTraceRow(row);
        EXPECT_EQ(row.str(), expected);
    }
    EXPECT_STREQ(traceMarks(false, true), "  R\t");
    EXPECT_STREQ(traceMarks(false, false), "\t");
}

// A record set the event window hands over is taken only when its blocks
// hold the records it counts.
TEST(PageRecords, ASetShorterThanItsCountIsRefused) {
    struct Record {
        int16_t id;
        char name[49];
    };
    // The count is what the set claims, the next two sizes are what is really allocated, and stray
    // shifts the second pointer only.
    const auto makeSet = [](int count, size_t blockRecords, size_t pointerSlots, size_t stray) {
        EventWindow::RecordSet set;
        set.count = count;
        set.block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, blockRecords * sizeof(Record));
        set.pointers = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, pointerSlots * sizeof(void*));
        // The blocks are returned still locked: the array holds raw addresses, and a moveable
        // block may change its address once unlocked.
        auto* block = static_cast<uint8_t*>(GlobalLock(set.block));
        auto** pointers = static_cast<void**>(GlobalLock(set.pointers));
        // With two records and a stray of one record, pointer 1 lands at 1 + 1 = 2 records,
        // exactly the end of the block.
        for (size_t i = 0; i < pointerSlots; ++i) pointers[i] = block + i * sizeof(Record) + (i == 1 ? stray : 0);
        return set;
    };
    const struct {
        const char* what;
        int count;
        size_t blockRecords, pointerSlots, stray;
        bool taken;
    } cases[] = {
        {"whole", 3, 3, 3, 0, true},
        {"block short of the count", 3, 2, 3, 0, false},
        {"pointer array short of the count", 3, 3, 2, 0, false},
        {"a pointer inside a record", 3, 3, 3, 1, false},
        {"a pointer past the records", 2, 2, 2, sizeof(Record), false},
    };
    for (const auto& c : cases) {
        PageRecordSet set;
        EXPECT_EQ(set.takeOver(makeSet(c.count, c.blockRecords, c.pointerSlots, c.stray), sizeof(Record)), c.taken)
            << c.what;
        // A refused set must leave the count at zero, so that no row is read from it.
        EXPECT_EQ(set.count(), c.taken ? c.count : 0) << c.what;
    }
}

}  // namespace
