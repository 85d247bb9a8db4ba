// Windows of the class library's objects: creation with CreateEx, message
// maps with registered messages and timers, the program's loop, centring
// and the wait cursor's hold on WM_SETCURSOR.
#include <gtest/gtest.h>

#include <mfc/afxwin.h>

#include "script_fixture.h"

namespace {

// The number for a registered message is handed out at run time, and the same string gives the
// same number throughout. It can't be a compile-time constant, so the message map refers to this
// variable.
const UINT kPing = RegisterWindowMessageA("QLLIB");

class EventWindow : public CWnd {
public:
    int pings = 0;
    WPARAM lastPing = 0;
    int ticks = 0;

protected:
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM)
    {
        ++pings;
        lastPing = wParam;
        // Any value but 0 would do: it tells this handler's answer from the 0 that the default
        // procedure gives.
        return 7;
    }
    afx_msg void OnTimer(UINT_PTR id)
    {
        // The second tick stops the timer and ends the loop. Without the quit message, app.Run()
        // in the timer test would not return.
        if (++ticks == 2) {
            KillTimer(id);
            PostQuitMessage(5);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EventWindow, CWnd)
    ON_REGISTERED_MESSAGE(kPing, OnPing)
    ON_WM_TIMER()
END_MESSAGE_MAP()

const char *eventClass()
{
    // The static is set on the first call only, so the window class is registered once, however
    // many tests and windows use it.
    static const char *name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "QlTestEventWindow";
        RegisterClassA(&wc);
        return "QlTestEventWindow";
    }();
    return name;
}

TEST(Windows, CreateExBindsTheObjectAndRoutesRegisteredMessages)
{
    EventWindow window;
    ASSERT_TRUE(window.CreateEx(0, eventClass(), "events", 0, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
    EXPECT_EQ(window.SendMessage(kPing, 3), 7);
    EXPECT_EQ(window.pings, 1);
    EXPECT_EQ(window.lastPing, 3u);
    // kPing + 1 has no entry in the map. It falls through to DefWindowProcA, which answers 0, and
    // the count stays at 1.
    EXPECT_EQ(window.SendMessage(kPing + 1), 0);  // other messages go to the class's procedure
    EXPECT_EQ(window.pings, 1);
    // Kept aside because DestroyWindow clears m_hWnd, and the lookup below needs the old handle.
    HWND hwnd = window.m_hWnd;
    ASSERT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(Windows, TheProgramsLoopRunsTimersUntilQuit)
{
    ScriptRun run("wait");  // no window opens: the loop runs until its timer ends it
    CWinApp app;
    AfxWinInit(&app, nullptr, 0, nullptr);
    EventWindow window;
    ASSERT_TRUE(window.CreateEx(0, eventClass(), "events", 0, 0, 0, 0, 0, nullptr, nullptr));
    // The timer belongs to the window, so it can be set only after CreateEx.
    window.SetTimer(1, 10);
    // OnTimer quits with 5, so a result of 0 shows that Run returns what ExitInstance gives and
    // not the quit code.
    EXPECT_EQ(app.Run(), 0);  // ExitInstance's code
    EXPECT_EQ(window.ticks, 2);
    window.DestroyWindow();
}

TEST(Windows, AWindowCentresOverItsParentOrTheDesktop)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, eventClass(), "parent", 0, 100, 50, 200, 100, nullptr, nullptr));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, eventClass(), "child", WS_CHILD, 0, 0, 40, 20, parent.m_hWnd, nullptr));
    child.CenterWindow();
    CRect r;
    child.GetWindowRect(&r);
    // The parent's centre is (100 + 200 / 2, 50 + 100 / 2) = (200, 100). A child of 40 by 20
    // reaches 20 and 10 to either side of it, in screen coordinates.
    EXPECT_EQ(r, CRect(180, 90, 220, 110));
    CWnd alone;
    ASSERT_TRUE(alone.CreateEx(0, eventClass(), "alone", 0, 0, 0, 40, 20, nullptr, nullptr));
    alone.CenterWindow();
    alone.GetWindowRect(&r);
    // With no parent the centre is (320, 240), the middle of a 640 by 480 desktop.
    EXPECT_EQ(r, CRect(300, 230, 340, 250));
    alone.DestroyWindow();
    parent.DestroyWindow();
    EXPECT_EQ(child.m_hWnd, nullptr);  // destroyed with its parent
}

TEST(Windows, EveryWindowKeepsTheWaitCursorWhileTheProgramWaits)
{
    CWinApp app;
    AfxWinInit(&app, nullptr, 0, nullptr);
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, eventClass(), "w", 0, 0, 0, 0, 0, nullptr, nullptr));
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(window.SendMessage(WM_SETCURSOR), FALSE);
    app.BeginWaitCursor();
    // Puts the arrow back on purpose: the wait cursor found below can then only have come from
    // handling WM_SETCURSOR.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(window.SendMessage(WM_SETCURSOR), TRUE);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    app.EndWaitCursor();
    window.DestroyWindow();
}

}  // namespace
