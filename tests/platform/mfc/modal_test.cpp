// Modal dialogs under the script driver: the loop, the keys, message boxes,
// nested modal loops and timers.
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <mfc/afxwin.h>

#include "script_fixture.h"

namespace {

// The dialog most tests here drive: two edits, 101 and 102, a check box, 103, and the OK and
// Cancel buttons. Its members carry values in before DoModal and out after OK; rememberClicks
// counts notifications and is no part of the exchange.
class LoginDialog : public CDialog {
public:
    LoginDialog() : CDialog(100) {}
    CString user;
    CString password;
    int remember = 0;
    int rememberClicks = 0;

protected:
    // Runs in both directions: members to controls when the dialog opens, controls to members on
    // OK. A value set before DoModal is therefore shown, and Cancel leaves the members as they
    // were.
    void DoDataExchange(CDataExchange *dx) override
    {
        DDX_Text(dx, 101, user);
        DDX_Text(dx, 102, password);
        DDX_Check(dx, 103, remember);
    }
    afx_msg void OnRemember() { ++rememberClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LoginDialog, CDialog)
    ON_BN_CLICKED(103, OnRemember)
END_MESSAGE_MAP()

TEST(ModalDialog, ScriptTypesIntoTheFieldsAndEnterPressesOk)
{
    // Edit 101 turns what is typed into capitals, 102 does not. Typing adds to the text already
    // there, so "old" and "secret" give "oldsecret", shown as 3 + 6 = 9 stars.
    ScriptRun run("type 101 alice\ntype 102 secret\nclick 103\nenter");
    LoginDialog dialog;
    dialog.password = "old";
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.user, "ALICE");
    EXPECT_STREQ(dialog.password, "oldsecret");
    // A check box that is not automatic only reports the click.
    EXPECT_EQ(dialog.rememberClicks, 1);
    EXPECT_EQ(dialog.remember, 0);
    // The window is drawn before each command is echoed, so a change shows in the drawing after
    // its command. Nothing follows "> enter" because the dialog has closed by then. The focus mark
    // follows the commands from 101 to 102 to 103.
    EXPECT_EQ(run.transcript(),
              "=== dialog 100 \"Log In\"\n"
              "  static       -1 \"&User:\"\n"
              "  edit        101 \"\" focus\n"
              "  static       -1 \"&Password:\"\n"
              "  edit        102 \"***\"\n"
              "  check       103 \"&Remember\"\n"
              "  default       1 \"&OK\"\n"
              "  button        2 \"&Cancel\"\n"
              "> type 101 alice\n"
              "=== dialog 100 \"Log In\"\n"
              "  static       -1 \"&User:\"\n"
              "  edit        101 \"ALICE\" focus\n"
              "  static       -1 \"&Password:\"\n"
              "  edit        102 \"***\"\n"
              "  check       103 \"&Remember\"\n"
              "  default       1 \"&OK\"\n"
              "  button        2 \"&Cancel\"\n"
              "> type 102 ******\n"
              "=== dialog 100 \"Log In\"\n"
              "  static       -1 \"&User:\"\n"
              "  edit        101 \"ALICE\"\n"
              "  static       -1 \"&Password:\"\n"
              "  edit        102 \"*********\" focus\n"
              "  check       103 \"&Remember\"\n"
              "  default       1 \"&OK\"\n"
              "  button        2 \"&Cancel\"\n"
              "> click 103\n"
              "=== dialog 100 \"Log In\"\n"
              "  static       -1 \"&User:\"\n"
              "  edit        101 \"ALICE\"\n"
              "  static       -1 \"&Password:\"\n"
              "  edit        102 \"*********\"\n"
              "  check       103 \"&Remember\" focus\n"
              "  default       1 \"&OK\"\n"
              "  button        2 \"&Cancel\"\n"
              "> enter\n");
}

// A program's own loop may ask for input before its first window shows
// (start-up work): the script's first command waits for that window
// instead of failing on a control that is not there yet.
TEST(ModalDialog, TheFirstCommandWaitsForTheProgramsFirstWindow)
{
    ScriptRun run("type 101 carol\nenter");
    const DWORD start = GetTickCount();
    // For 200 ms the front end is asked for input with no window open; a script that started now
    // would find no control 101. The unsigned difference stays right even if the tick count wraps.
    while (GetTickCount() - start < 200) {
        mfc::frontEnd()->idle();
    }
    LoginDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.user, "CAROL");
}

// What is typed into a password edit shows in the echo of the command as
// it shows in the window: a star a character.
TEST(ModalDialog, TheEchoOfTypingIntoAPasswordShowsStars)
{
    // The quoted text is six characters once unescaped (s, a quote, c, a space, e, t), hence six
    // stars. "key x" goes to the focused password edit and shows as one star. "set" replaces the
    // whole text, leaving "pw". Typing into 101 moves the focus there, so "key c" is echoed
    // plainly and the user ends as AL + B + C.
    ScriptRun run("type 101 al\ntype 102 \"s\\\"c et\"\nkey x\nset 102 pw\ntype 101 b\nkey c\nenter");
    LoginDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.password, "pw");
    EXPECT_STREQ(dialog.user, "ALBC");
    std::istringstream transcript(run.transcript());
    std::string echoes;
    for (std::string line; std::getline(transcript, line);) {
        // Only the echo lines are compared; the drawings between them are left out.
        if (line.starts_with("> ")) {
            echoes += line + "\n";
        }
    }
    EXPECT_EQ(echoes, "> type 101 al\n"
                      "> type 102 ******\n"
                      "> key *\n"
                      "> set 102 **\n"
                      "> type 101 b\n"
                      "> key c\n"
                      "> enter\n");
}

TEST(ModalDialog, EscapeCancelsWithoutReadingTheFields)
{
    // "bob" does reach the control, but Cancel ends the dialog without the exchange, so user stays
    // empty.
    ScriptRun run("type 101 bob\nescape");
    LoginDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(dialog.user, "");
}

class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(110) {}
    int commands = 0;

protected:
    // Counts OK commands before the base class acts on them, so that a command which was sent but
    // had no effect would still be noticed.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDOK) {
            ++commands;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

TEST(ModalDialog, EnterDoesNothingWhileTheDefaultButtonIsDisabled)
{
    ScriptRun run("enter\nescape");
    ControlsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The result alone would not tell an ignored command from one never sent; the count shows that
    // Enter sent none.
    EXPECT_EQ(dialog.commands, 0);
}

TEST(ModalDialogDeathTest, CommandOnADisabledOrHiddenControlEndsTheScript)
{
    // This style runs the statement in a newly started process instead of going on in a forked
    // copy, which matters where threads may exist. The exit takes place in that child, so the test
    // run itself goes on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScriptRun run("click 1");
            ControlsDialog().DoModal();
        },
        testing::ExitedWithCode(2), "control 1 is disabled");
    // A command that cannot be carried out ends the program with code 2, and the message tells a
    // hidden control from a disabled one.
    EXPECT_EXIT(
        {
            ScriptRun run("click 123");
            ControlsDialog().DoModal();
        },
        testing::ExitedWithCode(2), "control 123 is hidden");
    // Here the command itself succeeds, but nothing closes the dialog; running out of script with
    // a window open has a code of its own, 3.
    EXPECT_EXIT(
        {
            ScriptRun run("type 101 x");
            LoginDialog().DoModal();
        },
        testing::ExitedWithCode(3), "the script ended while a window is open");
}

// A control of a class the program registered that answers a click as a
// button does.
LRESULT CALLBACK pressableProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Sends what a button sends: identifier in the low word, BN_CLICKED in the high word, and the
    // control's handle in lParam. The parent's ON_BN_CLICKED entry is found by that identifier and
    // code. Because it is sent, not posted, the handler has run before the click returns.
    if (m == BM_CLICK) {
        SendMessageA(GetParent(w), WM_COMMAND, MAKELONG(GetDlgCtrlID(w), BN_CLICKED), reinterpret_cast<LPARAM>(w));
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

class PressableDialog : public CDialog {
public:
    PressableDialog() : CDialog(150)
    {
        // A window class is registered once for the process, and a second registration of the name
        // would fail. The flag is set only on success, so a failed attempt is tried again. This
        // belongs in the constructor because the class must exist before DoModal creates the
        // controls.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA cls{};
            cls.lpfnWndProc = pressableProc;
            cls.lpszClassName = "testpressable";
            registered = RegisterClassA(&cls) != 0;
        }
    }
    int presses = 0;

protected:
    afx_msg void OnPressed() { ++presses; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PressableDialog, CDialog)
    ON_BN_CLICKED(151, OnPressed)
END_MESSAGE_MAP()

TEST(ModalDialog, AControlOfARegisteredClassIsClickedAsAButton)
{
    ScriptRun run("click 151\nclick 151\nenter");
    PressableDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.presses, 2);
}

TEST(ModalDialogDeathTest, AStaticIsNoButtonToClick)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The click must end the script with code 2, not pass without effect.
    EXPECT_EXIT(
        {
            ScriptRun run("click 152");
            PressableDialog().DoModal();
        },
        testing::ExitedWithCode(2), "control 152 is no BUTTON");
}

TEST(MessageBoxes, TheScriptAnswersThemAndTheTranscriptShowsThem)
{
    // Each case gives the box's type, the script that answers it, the expected return value and a
    // piece of the transcript. Escape answers a box that has only OK with IDOK. A Yes/No box has
    // no Cancel, so Escape leaves it open and the Enter that follows picks the default, Yes.
    struct Case {
        UINT type;
        const char *script;
        int answer;
        const char *shown;
    } cases[] = {
        {MB_OK | MB_ICONSTOP, "enter", IDOK, "=== message box \"Caption\" stop\n"},
        {MB_OK, "escape", IDOK, "=== message box \"Caption\"\n"},
        {MB_YESNO | MB_ICONQUESTION, "click 7", IDNO, "  button        7 \"&No\"\n"},
        {MB_YESNO, "escape\nenter", IDYES, "  default       6 \"&Yes\" focus\n"},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, "escape", IDCANCEL, "exclamation\n"},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, "click 4", IDRETRY, "information\n"},
    };
    for (const Case &c : cases) {
        ScriptRun run(c.script);
        EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", c.type), c.answer) << c.script;
        EXPECT_NE(run.transcript().find(c.shown), std::string::npos) << run.transcript();
        EXPECT_NE(run.transcript().find("  static    65535 \"Text\"\n"), std::string::npos);
    }
}

// A dialog whose button opens a second modal dialog from its handler;
// messages posted meanwhile are dispatched by the inner loop.
class OuterDialog : public CDialog {
public:
    OuterDialog() : CDialog(100) {}
    INT_PTR innerResult = 0;
    int posted = 0;
    // -1 means the handler never got as far as taking the count, which 0 would not tell from a
    // message that arrived too late.
    int postedSeenInside = -1;

protected:
    afx_msg void OnRemember()
    {
        // Posted before the inner dialog opens, the message waits in the queue. This handler does
        // not return to the outer loop until DoModal is over, so only the inner loop can deliver
        // it before the count is copied to postedSeenInside.
        PostMessage(WM_APP);
        LoginDialog inner;
        innerResult = inner.DoModal();
        postedSeenInside = posted;
    }
    afx_msg LRESULT OnPosted(WPARAM, LPARAM)
    {
        ++posted;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OuterDialog, CDialog)
    ON_BN_CLICKED(103, OnRemember)
    ON_MESSAGE(WM_APP, OnPosted)
END_MESSAGE_MAP()

TEST(ModalDialog, AModalDialogOpensFromAHandlerWhileAnotherModalLoopRuns)
{
    // Both dialogs use template 100, so 101 exists in each. The first "type 101" must reach the
    // inner dialog in front, and the second the outer one once "enter" has closed the inner.
    ScriptRun run("click 103\nwait\nexpect \"Log In\"\ntype 101 inner\nenter\ntype 101 outer\nenter");
    OuterDialog outer;
    ASSERT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outer.innerResult, IDOK);
    EXPECT_EQ(outer.postedSeenInside, 1);
    // Still 1 at the end: the outer loop did not deliver the message a second time.
    EXPECT_EQ(outer.posted, 1);
    // The outer dialog's field was left alone by the inner one.
    std::string t = run.transcript();
    EXPECT_NE(t.find("\"INNER\""), std::string::npos);
    EXPECT_NE(t.find("\"OUTER\""), std::string::npos);
}

class TimerDialog : public CDialog {
public:
    TimerDialog() : CDialog(100) {}
    int ticks = 0;

protected:
    // OK starts disabled and only the third tick enables it, so the script can press it only if
    // the timer really ran.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1, 10);
        GetDlgItem(1)->EnableWindow(FALSE);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR id)
    {
        // Other timers are not counted, since the increment is reached only for id 1. Stopping the
        // timer at the third tick keeps ticks at exactly 3.
        if (id == 1 && ++ticks == 3) {
            KillTimer(1);
            GetDlgItem(1)->EnableWindow(TRUE);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimerDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(ModalDialog, WaitLetsTimersRunUntilTheProgramIsIdle)
{
    // Without "wait" the click would find OK still disabled, which ends the script with code 2.
    ScriptRun run("wait\nclick 1");
    TimerDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.ticks, 3);
}

// A minute-long timer: the script moves the clock on instead of waiting.
class MinuteDialog : public CDialog {
public:
    MinuteDialog() : CDialog(100) {}

protected:
    // The base class comes first, so that the exchange is done and the controls are ready before
    // OK is disabled.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1, 60000);
        GetDlgItem(1)->EnableWindow(FALSE);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        KillTimer(1);
        GetDlgItem(1)->EnableWindow(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MinuteDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(ModalDialog, AdvanceLetsALongTimerFireWithoutWaiting)
{
    // The first "wait" returns although the timer is pending. 50000 ms on, the timer is not due
    // and "show" finds OK disabled; 10000 more make 60000, the timer fires and OK can be clicked.
    ScriptRun run("wait\nadvance 50000\nwait\nshow\nadvance 10000\nwait\nclick 1");
    MinuteDialog dialog;
    const DWORD start = GetTickCount();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const std::string t = run.transcript();
    // Ten seconds before the minute the button is still disabled.
    const size_t shown = t.find("> show\n");
    ASSERT_NE(shown, std::string::npos) << t;
    EXPECT_NE(t.find("\"&OK\" disabled", shown), std::string::npos) << t;
    // GetTickCount follows the clock the script moves, so a full minute has passed by that count
    // though nobody waited for it. start has to be taken before DoModal.
    EXPECT_GE(GetTickCount() - start, 60000u);
}

// A dialog that puts its slow work off to a timer, as a program does to be
// seen first; on a loaded machine the timer is already due when the dialog
// first waits for input, which the dialog here makes sure of.
class LateStartDialog : public CDialog {
public:
    LateStartDialog() : CDialog(100) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDlgItemText(101, "STARTING");
        SetTimer(1, 1);
        // Waits until the idle time is 0, that is, until the 1 ms timer is due. The test relies on
        // OnTimer not having run yet when this ends, so that the first drawing still says
        // STARTING.
        while (QlIdleTime() != 0)
            QlWaitMessage(INFINITE);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        // SetTimer repeats until it is stopped; one firing is enough here.
        KillTimer(1);
        SetDlgItemText(101, "STARTED");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LateStartDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(ModalDialog, ATimerDueWhenTheScriptBeginsRunsAfterTheCommandIsEchoed)
{
    ScriptRun run("wait\nenter");
    LateStartDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const std::string t = run.transcript();
    const size_t starting = t.find("\"STARTING\"");
    const size_t wait = t.find("> wait\n");
    const size_t started = t.find("\"STARTED\"");
    // A missing text gives npos, the largest value, which would satisfy "wait < started" below; so
    // this one is checked first. If "> wait" were missing, that same comparison would fail by
    // itself.
    ASSERT_NE(started, std::string::npos) << t;
    EXPECT_LT(starting, wait) << t;
    EXPECT_LT(wait, started) << t;
}

}  // namespace

namespace {

// A dialog that another thread reaches by posting, as the client library's
// receive thread does while a modal dialog is up.
class NotifiedDialog : public CDialog {
public:
    NotifiedDialog() : CDialog(100) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        HWND self = m_hWnd;
        // The thread gets a copy of the handle and never touches the dialog object. Posting only
        // queues the message, so OnNotified runs on the dialog's own thread, where it may change
        // controls.
        poster_ = std::thread([self] { ::PostMessageA(self, WM_APP + 1, 42, 0); });
        return TRUE;
    }
    afx_msg LRESULT OnNotified(WPARAM wParam, LPARAM)
    {
        // WRONG would show that the message arrived with its parameter changed; the script's
        // expect would then not find its text.
        SetDlgItemText(101, wParam == 42 ? "DONE" : "WRONG");
        return 0;
    }
    // The last call for the window, made while the object still exists. Destroying a std::thread
    // that has not been joined ends the program, so the join must come before the destructor.
    void PostNcDestroy() override { poster_.join(); }
    DECLARE_MESSAGE_MAP()

private:
    std::thread poster_;
};

BEGIN_MESSAGE_MAP(NotifiedDialog, CDialog)
    ON_MESSAGE(WM_APP + 1, OnNotified)
END_MESSAGE_MAP()

TEST(ModalDialog, AMessagePostedFromAnotherThreadRunsInsideTheLoop)
{
    // No command of the script brings "DONE" about; it shows only once the posted message has been
    // handled inside the modal loop.
    ScriptRun run("expect \"DONE\"\nenter");
    NotifiedDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace

namespace {

class BoxDialog : public CDialog {
public:
    BoxDialog() : CDialog(100) {}

protected:
    // The box is opened inside the handler, so the dialog is still open behind it with its text
    // already changed.
    afx_msg void OnRemember()
    {
        SetDlgItemText(101, "CHANGED");  // drawn again while the box is up
        AfxMessageBox("Box");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BoxDialog, CDialog)
    ON_BN_CLICKED(103, OnRemember)
END_MESSAGE_MAP()

TEST(MessageBoxes, ABoxIsOwnedByTheDialogButNoPartOfIt)
{
    // "enter" answers the box and "escape" then reaches the dialog beneath, which gives IDCANCEL.
    ScriptRun run("click 103\nexpect Box\nenter\nescape");
    BoxDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    std::string t = run.transcript();
    EXPECT_NE(t.find("\"CHANGED\""), std::string::npos);
    // The transcript lists a dialog that is a child of another as "page"; an owned box must not
    // appear in that way.
    EXPECT_EQ(t.find("page"), std::string::npos) << t;
}

}  // namespace
