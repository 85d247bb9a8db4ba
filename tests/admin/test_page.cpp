// The property page base on a real page window: the console learns of a
// change, browsing picks names from the console's dialog into the page,
// PAGE_SAVE and PAGE_HELP, and the wait cursor kept while a request runs.
#include "admin/core/event_window.h"
#include "admin/glue/class_handler.h"
#include "admin/glue/console_imports.h"
#include "admin/pages/snapin_page.h"

#include <console/host.h>
#include <win32/help.h>

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

using namespace qladmin;

// A page as the console shows one; it records what reaches its window.
class TestPage : public SnapinPage {
public:
    // 166 is also the number SetUp hands to Create, so the object and its window are made for the
    // same dialog.
    TestPage() : SnapinPage(166) {}
    void ShowNoData() override {}
    // One entry for each PAGE_MODIFIED that reaches the window. Nothing clears it within a test,
    // so the sizes checked later are running totals.
    std::vector<std::pair<WPARAM, LPARAM>> modifiedSeen;
    CString target = "unchanged";
    CListBox list;

protected:
    afx_msg LRESULT OnModified(WPARAM w, LPARAM l) {
        modifiedSeen.emplace_back(w, l);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestPage, SnapinPage)
    ON_MESSAGE(PAGE_MODIFIED, OnModified)
END_MESSAGE_MAP()

class PageTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so the clean-up has to
    // cope with a page that was not created.
    void SetUp() override {
        ASSERT_TRUE(bindConsoleLibrary());
        ASSERT_TRUE(page.Create(166));
        list.Create("LISTBOX", "", WS_CHILD, RECT{0, 0, 10, 10}, &page, 900);
        // MarkModified looks at this stream: any value but 0 will do for these tests, and 0 makes
        // it do nothing.
        ew.oamStream = 5;
        ew.sdbContext = "SDB.SALES";
    }
    // The EventWindow is shared and outlives the fixture, so what a test set in it is put back
    // here. The chooser holds a pointer to this fixture and has to go before the fixture does.
    void TearDown() override {
        console::setBrowseChooser(nullptr);
        page.DestroyWindow();
        unbindConsoleLibrary();
        ew.oamStream = 0;
        ew.sdbContext.clear();
        ew.waitMode = 0;
    }
    // The console's browse dialog answering `names` (nothing: cancelled).
    void choose(std::vector<std::string> names) {
        // The names are captured by value because the chooser runs later, from inside the browse
        // call. It notes the question before answering, so a cancelled dialog is counted in
        // `asked` too.
        console::setBrowseChooser([this, names](HWND owner, const std::vector<std::string>& classes,
                                                const std::string& start, DWORD flags) {
            asked.push_back({owner == page.m_hWnd, classes, start, flags});
            std::vector<console::BrowseChoice> out;
            for (const std::string& n : names) out.push_back({"PBX Device", n});
            return out;
        });
    }
    struct Asked {
        bool ownerIsPage;
        std::vector<std::string> classes;
        std::string start;
        DWORD flags;
    };
    std::vector<Asked> asked;
    EventWindow& ew = eventWindow();
    TestPage page;
    // A reference into the page, so it has to be declared after `page`: members are initialised in
    // the order of their declaration.
    CListBox& list = page.list;
};

std::vector<std::string> lines(CListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString s;
        list.GetText(i, s);
        out.push_back(s.GetString());
    }
    return out;
}

TEST_F(PageTest, MarkModifiedTellsTheConsoleOnlyWithAnOamStream) {
    page.MarkModified();
    EXPECT_EQ(page.modified, 1);
    ASSERT_EQ(page.modifiedSeen.size(), 1u);
    EXPECT_EQ(page.modifiedSeen[0].first, reinterpret_cast<WPARAM>(page.m_hWnd));
    // The high word is 1 and the low word 0; the window handle travels in the first parameter.
    EXPECT_EQ(page.modifiedSeen[0].second, 0x10000);

    // Cleared by hand, so that a 0 afterwards shows that MarkModified left the flag alone and did
    // not merely find it set.
    page.modified = 0;
    ew.oamStream = 0;
    page.MarkModified();
    EXPECT_EQ(page.modified, 0);
    EXPECT_EQ(page.modifiedSeen.size(), 1u);
}

TEST_F(PageTest, BrowseObjectTakesTheFirstChoiceAndACancelChangesNothing) {
    choose({"dev2.SDB.SALES", "dev3.SDB.SALES"});
    // The last argument asks for the page to be marked modified after a choice; BrowseObjects
    // below passes FALSE and the flag stays 0.
    page.BrowseObject("PBX Device", page.target, TRUE);
    EXPECT_STREQ(page.target.GetString(), "dev2.SDB.SALES");
    EXPECT_EQ(page.modified, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].ownerIsPage);
    EXPECT_EQ(asked[0].classes, std::vector<std::string>{"PBX Device"});
    EXPECT_EQ(asked[0].start, "SDB.SALES");
    EXPECT_EQ(asked[0].flags, CONSOLE_BROWSE_ONE);

    page.modified = 0;
    choose({});
    page.BrowseObject("PBX Device", page.target, TRUE);
    EXPECT_STREQ(page.target.GetString(), "dev2.SDB.SALES");
    EXPECT_EQ(page.modified, 0);
    // The one message is from the first browse; the cancelled one added none.
    EXPECT_EQ(page.modifiedSeen.size(), 1u);
}

TEST_F(PageTest, BrowseObjectsAppendsEveryChoiceInOrder) {
    list.AddString("dev1.SDB.SALES");
    // dev1 is in the list already and is chosen again: it is appended a second time, since names
    // are not compared with what the list holds.
    choose({"dev3.SDB.SALES", "dev1.SDB.SALES", "dev2.SDB.SALES"});
    page.BrowseObjects("PBX Device", list, FALSE);
    EXPECT_EQ(lines(list), (std::vector<std::string>{"dev1.SDB.SALES", "dev3.SDB.SALES", "dev1.SDB.SALES",
                                                     "dev2.SDB.SALES"}));
    EXPECT_EQ(page.modified, 0);  // not asked to mark
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].flags, CONSOLE_BROWSE_SEVERAL);
}

TEST_F(PageTest, LongNamesAreCutOrRefusedAtTheConsoleBuffers) {
    // An SDB context may run to 512 characters; the start buffer holds 255.
    ew.sdbContext = std::string(600, 'c');
    // A name that fills the record's field is handed back whole; a longer
    // one would name another object cut short and never arrives.
    const std::string fits(CONSOLE_BROWSE_NAME_SIZE - 1, 'n');
    choose({fits});
    page.BrowseObject("PBX Device", page.target, TRUE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].start, std::string(CONSOLE_CONTEXT_BUFFER - 1, 'c'));
    EXPECT_EQ(std::string(page.target.GetString()), fits);

    page.modified = 0;
    // One character more leaves no room for the terminator in the field. The page treats the
    // answer like a cancel: the old name stays and the page is not marked.
    choose({fits + "n"});
    page.BrowseObject("PBX Device", page.target, TRUE);
    EXPECT_EQ(std::string(page.target.GetString()), fits);
    EXPECT_EQ(page.modified, 0);

    // A record whose name field lacks its terminator is read no further
    // than the field.
    CONSOLE_BROWSE_RECORD record;
    // Fills every byte, so there is no zero anywhere in the record and only the field's size can
    // end the read. The record goes straight to the callback, without the chooser.
    std::memset(&record, 'x', sizeof record);
    BrowseData data{{"PBX Device"}, {}};
    BrowseCallback(&data, BROWSE_OBJECT, 0, reinterpret_cast<LPARAM>(&record));
    ASSERT_EQ(data.results.size(), 1u);
    EXPECT_EQ(data.results[0], std::string(CONSOLE_BROWSE_NAME_SIZE, 'x'));
}

TEST_F(PageTest, SaveAnswersTheExchangeAndHelpOpensTheContextTopic) {
    EXPECT_EQ(page.SendMessage(PAGE_SAVE, 0, 0), 1);

    // The requests are kept outside the fixture, so earlier ones are dropped before the exact
    // count of 2 is checked.
    QlClearHelpRequests();
    EXPECT_EQ(page.SendMessage(PAGE_HELP, 0, 0), TRUE);
    page.helpContext = 40;
    EXPECT_EQ(page.SendMessage(PAGE_HELP, 0, 0), TRUE);
    ASSERT_EQ(QlHelpRequestCount(), 2u);
    QL_HELP_REQUEST r[2];
    ASSERT_TRUE(QlGetHelpRequest(0, &r[0]) && QlGetHelpRequest(1, &r[1]));
    EXPECT_EQ(r[0].command, HELP_CONTEXT);
    EXPECT_EQ(r[0].data, 1u);  // never set: topic 1
    EXPECT_EQ(r[1].data, 40u);
    const std::string file = r[0].file;
    // Checked before the substr below: with fewer than four characters, size() - 4 would wrap
    // round to a huge position.
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file.substr(file.size() - 4), ".HLP");
}

TEST_F(PageTest, TheWaitCursorIsKeptOnlyWhileARequestIsWaitedFor) {
    // WM_SETCURSOR carries the hit code in the low word and the mouse message in the high word,
    // which gives 0x02000001 here.
    const LPARAM hit = LPARAM(1 /* over the client area */ | (0x0200 /* mouse move */ << 16));
    for (int mode : {1, 2}) {
        ew.waitMode = mode;
        EXPECT_EQ(page.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(page.m_hWnd), hit), TRUE)
            << "wait mode " << mode;
    }
    ew.waitMode = 0;
    // FALSE lets the usual cursor handling go on, while TRUE above tells Windows that the cursor
    // has been dealt with.
    EXPECT_EQ(page.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(page.m_hWnd), hit), FALSE);
}

}  // namespace
