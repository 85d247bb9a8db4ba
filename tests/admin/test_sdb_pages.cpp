// The SDB object pages on real page windows against the fake library: a
// change made while the Qserver connection is gone is refused at apply and
// kept until it can be stored; an answer that would make the read loop for
// ever shows no data.
#include "fixture.h"

#include "admin/classes/classes.h"
#include "admin/glue/class_handler.h"
#include "admin/glue/console_imports.h"

#include <console/host.h>
#include <win32/module.h>
#include <mfc/afxwin.h>
#include <mfc/dialogs.h>

namespace admintest {
namespace {

using namespace qladmin;

constexpr int kDevice = 0, kUser = 1;

// The console's page window: its list box 100 of tab titles, and the
// commands it was sent.
std::vector<std::pair<WPARAM, LPARAM>> hostCommands;
LRESULT CALLBACK hostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) hostCommands.emplace_back(wp, lp);
    return DefWindowProcA(w, m, wp, lp);
}

class SdbPagesTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        installClassHandlers();
        ASSERT_TRUE(bindConsoleLibrary());
        controls = LoadLibraryA("vxctrl32.dll");  // the browse controls' window class
        ASSERT_NE(controls, nullptr);
        WNDCLASSA cls{};
        cls.lpfnWndProc = hostProc;
        cls.lpszClassName = "SdbPagesHost";
        RegisterClassA(&cls);
        host = CreateWindowA("SdbPagesHost", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        tabs = CreateWindowA("LISTBOX", "", WS_CHILD, 0, 0, 0, 0, host, reinterpret_cast<HMENU>(100), nullptr, nullptr);
        hostCommands.clear();
    }
    void TearDown() override {
        if (page) DestroyWindow(page);
        DestroyWindow(host);
        FreeLibrary(controls);
        unbindConsoleLibrary();
        CoreTest::TearDown();
    }
    LONG send(int cls, const char* object, UINT message, LPARAM third = 0, LPARAM fourth = 0) {
        return classCallback(cls)(object, message, third, fourth);
    }
    // The console's opening of the class's page for `object`.
    void open(int cls, const char* object) {
        CONSOLE_PAGE_INFO info{};
        send(cls, object, SNAPIN_PAGE_INFO, 0, reinterpret_cast<LPARAM>(&info));
        // The class library makes the window as the module's page binding would.
        auto* dialog = static_cast<CDialog*>(info.pageObject);
        ASSERT_TRUE(dialog->Create(info.templateId, CWnd::FromHandle(host)));
        page = dialog->m_hWnd;
    }
    // The console's Apply: the page saves, then the class stores.
    LONG apply(int cls, const char* object) {
        SendMessageA(page, PAGE_SAVE, 0, 0);
        return send(cls, object, SNAPIN_APPLY);
    }
    // A Qserver whose selections answer `reply`.
    void answerSelects(SDBSelectObjectConfEvent reply) {
        lib.onCall = [this, reply](const Call& c) {
            if (c.name == "sdbSelectObject") return confirmSdb(c, &reply, sizeof reply);
            if (c.name == "sdbModifyObject") return confirmSdb(c);
            answerHousekeeping(c);
        };
    }
    bool shown(int id) const { return (GetWindowLongA(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    HMODULE controls = nullptr;
    const SDBSelectObjectConfEvent none{};
    HWND host = nullptr;
    HWND tabs = nullptr;
    HWND page = nullptr;
};

TEST_F(SdbPagesTest, AChangeMadeWithoutAConnectionIsRefusedAtApplyAndStoredOnceItIsBack) {
    connect();
    answerSelects(SDBSelectObjectConfEvent{});
    open(kDevice, "dev1.SDB.SALES");
    ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];

    ew.abortOamStream();
    SetDlgItemTextA(page, 1000, "Room 12");
    EXPECT_EQ(apply(kDevice, "dev1.SDB.SALES"), -1);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("No active Quillon Server connection"), std::string::npos) << ui.errors[0];
    EXPECT_EQ(lib.count("sdbModifyObject"), 0u);

    // The same apply once the Qserver is connected again stores the change.
    ui.errors.clear();
    connect();
    answerSelects(SDBSelectObjectConfEvent{});
    EXPECT_EQ(apply(kDevice, "dev1.SDB.SALES"), 0);
    ASSERT_EQ(lib.count("sdbModifyObject"), 1u);
    EXPECT_EQ(lib.last("sdbModifyObject")->text, "302=;301=PHONE;303=Room 12;");
    // Stored: a further apply has nothing to send.
    EXPECT_EQ(apply(kDevice, "dev1.SDB.SALES"), 0);
    EXPECT_EQ(lib.count("sdbModifyObject"), 1u);
}

TEST_F(SdbPagesTest, AnAnswerThatLeadsBackToItsStartShowsNoDataAfterOneSelect) {
    connect();
    SDBSelectObjectConfEvent loop{};
    loop.status = SDBRetrievalStatus(SDB_MORE_RECORDS);
    loop.retrnCnt = SDBReturnedCount(-1);
    answerSelects(loop);
    open(kDevice, "dev1.SDB.SALES");
    EXPECT_EQ(lib.count("sdbSelectObject"), 1u);
    EXPECT_EQ(ui.errors, std::vector<std::string>{"SDB Access Error: Select object failed - Invalid return count (545)."});
    EXPECT_TRUE(shown(1021));
    EXPECT_FALSE(shown(1000));
}

TEST_F(SdbPagesTest, AFailedStoreOfTheUserPageShowsThatPageFirst) {
    // The page's tab at each place of the host's list: a command tells the
    // host of the new selection unless it is the first entry.
    const struct {
        std::vector<const char*> tabs;
        int selected;
        bool commanded;
    } cases[] = {{{"QUILLON", "General"}, 0, false}, {{"General", "Quillon"}, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        connect();
        answerSelects(SDBSelectObjectConfEvent{});
        SendMessageA(tabs, LB_RESETCONTENT, 0, 0);
        for (const char* t : c.tabs) SendMessageA(tabs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        open(kUser, "joe.SDB.SALES");
        lib.onCall = [this](const Call& call) {
            if (call.name == "sdbModifyObject") return failSdb(call, SDBERR_NO_PERMISSIONS);
            if (call.name == "sdbSelectObject") return confirmSdb(call, &none, sizeof none);
            answerHousekeeping(call);
        };
        SetDlgItemTextA(page, 1013, "callers");
        EXPECT_EQ(apply(kUser, "joe.SDB.SALES"), -1);
        EXPECT_EQ(SendMessageA(tabs, LB_GETCURSEL, 0, 0), c.selected);
        if (c.commanded) {
            ASSERT_EQ(hostCommands.size(), 1u);
            EXPECT_EQ(hostCommands[0].first, 100u);
            EXPECT_EQ(hostCommands[0].second, LPARAM(0x10000 + (reinterpret_cast<uintptr_t>(tabs) & 0xFFFF)));
        } else {
            EXPECT_TRUE(hostCommands.empty());
        }
        DestroyWindow(page);
        page = nullptr;
        hostCommands.clear();
        ui.errors.clear();
        ew.abortOamStream();
    }
}

}  // namespace
}  // namespace admintest
