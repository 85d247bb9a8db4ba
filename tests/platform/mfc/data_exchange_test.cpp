// Data exchange between members and controls, and the checks of what the
// user entered, with their messages and the focus they leave.
#include <gtest/gtest.h>

#include <mfc/afxwin.h>

#include "script_fixture.h"

namespace {

// The dialogs keep their values in plain members, and UpdateData runs DoDataExchange to move them:
// FALSE writes the members to the controls, TRUE reads the controls into the members. When a value
// cannot be read or fails its check, the exchange stops there, a message box appears and the focus
// goes to that field. ScriptRun supplies the answer to the box and keeps a transcript of what was
// shown. Both dialogs create their window in the constructor and destroy it in the destructor, so
// a local object is ready for use at once.
class NumbersDialog : public CDialog {
public:
    NumbersDialog() { EXPECT_TRUE(Create(130)); }
    ~NumbersDialog() override { DestroyWindow(); }

    int signedValue = 0;
    UINT unsignedValue = 0;
    CString name;
    int changes = 0;
    // A member, so that a test can lower the limit after the dialog has been created.
    int maxChars = 48;

protected:
    void DoDataExchange(CDataExchange *dx) override
    {
        DDX_Text(dx, 131, signedValue);
        // A check has to follow the exchange of its own field directly, because a failure puts the
        // focus on the control exchanged last.
        DDV_MinMaxInt(dx, signedValue, -5, 10);
        DDX_Text(dx, 132, unsignedValue);
        DDX_Text(dx, 133, name);
        DDV_MaxChars(dx, name, maxChars);
    }
    // Counts the change notifications of edit 133, which shows whether an exchange really wrote to
    // it.
    afx_msg void OnNameChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NumbersDialog, CDialog)
    ON_EN_CHANGE(133, OnNameChange)
END_MESSAGE_MAP()

TEST(DataExchange, WritingAnEqualTextSendsNoChange)
{
    NumbersDialog dialog;
    dialog.name = "Sales";
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    // The first exchange turns the empty text into "Sales"; the second finds the same text there
    // and leaves the control alone.
    EXPECT_EQ(dialog.changes, 1);
    dialog.name = "Support";
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(dialog.changes, 2);
    // On the way in, the edit is held to the limit of DDV_MaxChars.
    EXPECT_EQ(dialog.SendDlgItemMessage(133, EM_GETLIMITTEXT), 48);
}

TEST(DataExchange, ReadsWhatIsEnteredOrReportsItAndFocusesTheField)
{
    // Fields are read in the order 131, 132, 133. Blanks around a number are accepted. 4294967296
    // is 2 to the power of 32: cut to 32 bits it would be 0 and pass the range check, so the
    // overflow must be caught while reading.
    struct Case {
        const char *signedText;
        const char *unsignedText;
        const char *nameText;
        bool ok;
        const char *message;  // shown when not ok
        int focused;
    } cases[] = {
        {"7", "42", "x", true, nullptr, 0},
        {" -5 ", "0", "", true, nullptr, 0},
        {"abc", "1", "", false, "Please enter an integer.", 131},
        {"", "1", "", false, "Please enter an integer.", 131},
        {"4294967296", "1", "", false, "Please enter an integer.", 131},
        {"11", "1", "", false, "Please enter an integer between -5 and 10.", 131},
        {"1", "-1", "", false, "Please enter a positive integer.", 132},
        {"1", "12x", "", false, "Please enter a positive integer.", 132},
        {"1", "1", "this text is longer than twelve", false, "Please enter no more than 12 characters.", 133},
    };
    for (const Case &c : cases) {
        // The script must be in place before UpdateData opens a message box. The good cases get an
        // empty one because no box is expected.
        ScriptRun run(c.ok ? "" : "enter");
        NumbersDialog dialog;
        // The long text has 31 characters, so with a limit of 12 it fails when it is read.
        dialog.maxChars = 12;
        dialog.SetDlgItemText(131, c.signedText);
        dialog.SetDlgItemText(132, c.unsignedText);
        dialog.SetDlgItemText(133, c.nameText);
        EXPECT_EQ(dialog.UpdateData(TRUE), c.ok ? TRUE : FALSE) << c.signedText << " " << c.unsignedText;
        if (c.ok) {
            EXPECT_EQ(dialog.signedValue, std::atoi(c.signedText));
            EXPECT_EQ(dialog.unsignedValue, static_cast<UINT>(std::atoi(c.unsignedText)));
            EXPECT_STREQ(dialog.name, c.nameText);
            continue;
        }
        std::string shown = run.transcript();
        // Looking for the quotes as well makes the whole message match, not just a part of a
        // longer one.
        EXPECT_NE(shown.find(std::string("\"") + c.message + "\""), std::string::npos) << shown;
        EXPECT_NE(shown.find("exclamation"), std::string::npos);
        EXPECT_EQ(GetFocus(), dialog.GetDlgItem(c.focused)->m_hWnd) << c.message;
    }
}

class ChoicesDialog : public CDialog {
public:
    ChoicesDialog() { EXPECT_TRUE(Create(110)); }
    ~ChoicesDialog() override { DestroyWindow(); }

    int check = 0;
    // The index within the radio group that starts at 115, with -1 for no button checked.
    int radio = -1;
    CString listed;
    CString chosen;
    CComboBox combo;

protected:
    void DoDataExchange(CDataExchange *dx) override
    {
        DDX_Check(dx, 114, check);
        DDX_Radio(dx, 115, radio);
        DDX_LBString(dx, 120, listed);
        // This ties combo to control 119. Its methods need that, so an exchange must have run
        // before the test adds entries through it.
        DDX_Control(dx, 119, combo);
        DDX_CBString(dx, 119, chosen);
    }
};

TEST(DataExchange, ChecksRadioGroupsAndListsGoBothWays)
{
    ChoicesDialog dialog;
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.radio, -1);       // none checked
    EXPECT_STREQ(dialog.chosen, "");   // nothing selected
    EXPECT_STREQ(dialog.listed, "");
    ASSERT_NE(dialog.combo.m_hWnd, nullptr);
    for (const char *t : {"PHONE", "FAX", "MODEM"}) {
        dialog.combo.AddString(t);
        static_cast<CListBox *>(dialog.GetDlgItem(120))->AddString(t);
    }
    dialog.check = 1;
    // Counted from 0 at 115, index 2 is button 117.
    dialog.radio = 2;
    // A prefix in any letter case is enough to select an entry, and reading back gives the full
    // text: "fa" returns as "FAX" and "mod" as "MODEM".
    dialog.chosen = "fa";
    dialog.listed = "mod";
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(dialog.IsDlgButtonChecked(114), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(117), BST_CHECKED);
    EXPECT_EQ(dialog.combo.GetCurSel(), 0);  // sorted: FAX, MODEM, PHONE
    dialog.chosen = "nothing like it";      // leaves the selection
    dialog.UpdateData(FALSE);
    // Reading replaces the text that matched nothing with the entry still selected.
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(dialog.chosen, "FAX");
    EXPECT_STREQ(dialog.listed, "MODEM");
    EXPECT_EQ(dialog.radio, 2);
    EXPECT_EQ(dialog.check, 1);
}

TEST(Strings, FormatStringsAndStringTables)
{
    CString out;
    AfxFormatString2(out, 1, "this", "that");
    EXPECT_STREQ(out, "this and that, not %3.");
    // Only the first placeholder is given a value; the others stay in the text as they are.
    AfxFormatString1(out, 1, "one");
    EXPECT_STREQ(out, "one and %2, not %3.");
    AfxFormatString1(out, 999, "x");
    // An unknown string identifier empties the result, so the text of the call before does not
    // remain.
    EXPECT_STREQ(out, "");
    CString loaded;
    ASSERT_TRUE(loaded.LoadString(2));
    EXPECT_STREQ(loaded, "Back\\slash \"quoted\"\ttab");
    EXPECT_FALSE(loaded.LoadString(3));
    char small[5];
    // Five bytes hold four characters and the NUL. The result counts the characters copied, not
    // the length of the whole string.
    EXPECT_EQ(LoadStringA(nullptr, 2, small, sizeof small), 4);
    EXPECT_STREQ(small, "Back");
}

}  // namespace
