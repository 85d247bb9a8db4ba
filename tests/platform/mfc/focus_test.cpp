// The focus when a window in front closes: the window beneath gets it back
// on the control that had it, or on its first tab stop when that control
// can no longer take it, so that the keys a person types next go somewhere.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <mfc/afxwin.h>

#include "script_fixture.h"

namespace {

// A dialog whose OK puts another window in front of it and stays open; the
// window in front is the case's. Escape closes it.
class Beneath : public CDialog {
public:
    Beneath(UINT templateId, std::function<void(CDialog &)> front) : CDialog(templateId), front_(std::move(front)) {}

protected:
    void OnOK() override { front_(*this); }
    afx_msg LRESULT OnDisable(WPARAM id, LPARAM)
    {
        GetDlgItem(static_cast<int>(id))->EnableWindow(FALSE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::function<void(CDialog &)> front_;
};

BEGIN_MESSAGE_MAP(Beneath, CDialog)
    ON_MESSAGE(WM_APP, OnDisable)
END_MESSAGE_MAP()

void messageBox(CDialog &)
{
    AfxMessageBox("In front");
}

void modalDialog(CDialog &)
{
    CDialog front(130);
    front.DoModal();
}

// A dialog in front that shows a message box of its own.
void dialogWithABox(CDialog &)
{
    Beneath front(130, messageBox);
    front.DoModal();
}

// The control that has the focus is disabled while the box is up.
void boxWhileTheFocusIsDisabled(CDialog &beneath)
{
    beneath.PostMessage(WM_APP, 102);
    AfxMessageBox("In front");
}

// What each `show` of the script prints must hold its text, in order.
struct Case {
    const char *what;
    std::function<void(CDialog &)> front;
    const char *script;
    std::vector<std::string> focusShown;
};

TEST(FocusAfterAWindowCloses, TheWindowBeneathGetsItBack)
{
    const Case cases[] = {
        {"a message box", messageBox, "type 102 pw\nenter\nexpect \"In front\"\nenter\nshow\nescape",
         {"102 \"**\" focus"}},
        {"a modal dialog", modalDialog, "type 101 ab\nenter\nexpect Numbers\nenter\nshow\nescape",
         {"101 \"AB\" focus"}},
        {"a message box over a dialog in front",
         dialogWithABox,
         "type 101 ab\nenter\nexpect Numbers\ntype 133 7\nenter\nexpect \"In front\"\nenter\nshow\n"
         "escape\nshow\nescape",
         {"133 \"7\" focus", "101 \"AB\" focus"}},
        {"a control disabled meanwhile", boxWhileTheFocusIsDisabled,
         "type 102 pw\nenter\nexpect \"In front\"\nenter\nshow\nescape", {"101 \"\" focus"}},
    };
    for (const Case &c : cases) {
        ScriptRun run(c.script);
        Beneath dialog(100, c.front);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.what;
        const std::string t = run.transcript();
        size_t at = 0;
        for (const std::string &focus : c.focusShown) {
            at = t.find("> show\n", at);
            ASSERT_NE(at, std::string::npos) << c.what << "\n" << t;
            size_t end = t.find("> ", at + 1);
            EXPECT_NE(t.substr(at, end - at).find(focus), std::string::npos) << c.what << ": " << focus << "\n" << t;
            at = end;
        }
    }
}

// Keys a person types after the box has gone reach the field they were
// typing into.
TEST(FocusAfterAWindowCloses, KeysGoToTheControlThatHadIt)
{
    ScriptRun run("type 101 ab\nenter\nexpect \"In front\"\nenter\nkey c\nescape");
    Beneath dialog(100, messageBox);
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_NE(run.transcript().find("101 \"ABC\" focus"), std::string::npos) << run.transcript();
}

}  // namespace
