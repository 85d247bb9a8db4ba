// The rules of the standard controls, as programs rely on them.
#include "dialog_fixture.h"

#include <mfc/frontend.h>

namespace {

using EditRules = DialogFixture;

// The tests drive the controls of dialogs 100 and 110 with window messages, then compare the state
// a control reports and the notification codes its parent received. The fixture names are all
// aliases of DialogFixture and only group the tests. Where a table of cases works on one open
// dialog, a row can depend on the state left by the rows before it, so their order matters.
// codesOf is sometimes called just to take away the codes gathered so far, so that the next check
// sees only new ones.
TEST_F(EditRules, TypedTextFollowsTheControlsRules)
{
    struct Case {
        int id;
        int limit;
        const char *typed;
        const char *shown;
        bool changes;
    } cases[] = {
        {101, 0, "Alice b.", "ALICE B.", true},  // upper case
        {111, 0, "MiXeD", "mixed", true},       // lower case (dialog 110)
        {101, 5, "abcdefgh", "ABCDE", true},    // length limit
        {112, 0, "nothing", "", false},         // read-only (dialog 110)
        {101, 0, "a\rb\n", "AB", true},         // one line: line breaks refused
        {113, 0, "a\rb", "a\r\nb", true},       // several lines (dialog 110)
        {101, 0, "ab\b", "A", true},            // backspace
    };
    for (const Case &c : cases) {
        // Identifiers above 110 belong to dialog 110, the others to dialog 100. A new dialog for
        // each case keeps text and limits from carrying over.
        open(c.id > 110 ? 110 : 100);
        // A limit of 0 in the table means that the control keeps its own.
        if (c.limit != 0) {
            send(c.id, EM_LIMITTEXT, static_cast<WPARAM>(c.limit));
        }
        for (const char *p = c.typed; *p != '\0'; ++p) {
            // Sent as typed characters because the letter case rule does not apply to a text that
            // is set. The cast keeps characters above 127 from turning into huge values by sign
            // extension.
            send(c.id, WM_CHAR, static_cast<unsigned char>(*p));
        }
        EXPECT_EQ(text(c.id), c.shown) << c.typed;
        std::vector<UINT> codes = codesOf(c.id);
        bool changed = std::find(codes.begin(), codes.end(), EN_CHANGE) != codes.end();
        // The read-only field must stay silent as well as empty.
        EXPECT_EQ(changed, c.changes) << c.typed;
        if (c.limit != 0) {
            // "abcdefgh" against a limit of 5 has three characters refused, and the parent has to
            // hear of it.
            EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
        }
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

TEST_F(EditRules, ASetTextIsTakenAsItStandsAndStillReportsTheChange)
{
    open(100);
    SetWindowTextA(item(101), "lower kept");
    EXPECT_EQ(text(101), "lower kept");
    // EN_UPDATE comes before EN_CHANGE, and each is sent once.
    EXPECT_EQ(codesOf(101), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    // Typing over the whole text replaces it.
    send(101, EM_SETSEL, 0, -1);
    // The range 0 to -1 selected the whole text, so the typed character replaces it, and being
    // typed it becomes upper case.
    send(101, WM_CHAR, 'x');
    EXPECT_EQ(text(101), "X");
}

TEST_F(EditRules, PasswordCharactersAreShownButTheTextIsKept)
{
    open(100);
    for (char c : std::string("pw")) {
        send(102, WM_CHAR, static_cast<unsigned char>(c));
    }
    EXPECT_EQ(text(102), "pw");
    EXPECT_EQ(send(102, EM_GETPASSWORDCHAR), '*');
    // The view is the description of the window for display, so it must carry one password
    // character for each typed one and not the text itself.
    mfc::WindowView view = mfc::describeWindow(dialog);
    auto field = std::find_if(view.controls.begin(), view.controls.end(),
                              [](const mfc::ControlView &c) { return c.id == 102; });
    ASSERT_NE(field, view.controls.end());
    EXPECT_EQ(field->text, "**");
}

using ButtonRules = DialogFixture;

TEST_F(ButtonRules, ClicksCheckAsTheKindOfButtonSays)
{
    open(110);
    struct Case {
        int id;
        int clicks;
        int checkedAfter;
    } cases[] = {
        {114, 1, BST_CHECKED},    // automatic check box toggles
        {114, 2, BST_UNCHECKED},
        {116, 1, BST_CHECKED},    // automatic radio button checks itself
    };
    for (const Case &c : cases) {
        // Each case starts unchecked; the first one leaves 114 checked, which would turn the
        // result of the second around.
        send(c.id, BM_SETCHECK, BST_UNCHECKED);
        // Drops the codes of earlier steps, as the check below wants exactly one BN_CLICKED for
        // each click and nothing else.
        codesOf(c.id);
        for (int i = 0; i < c.clicks; ++i) {
            send(c.id, BM_CLICK);
        }
        EXPECT_EQ(send(c.id, BM_GETCHECK), c.checkedAfter) << c.id;
        EXPECT_EQ(codesOf(c.id), std::vector<UINT>(static_cast<size_t>(c.clicks), BN_CLICKED));
    }
    // A check box the program checks itself only reports the click.
    open(100);
    // 103 is not an automatic check box, so its state changes only when the program sets it.
    send(103, BM_CLICK);
    EXPECT_EQ(send(103, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(codesOf(103), std::vector<UINT>{BN_CLICKED});
}

TEST_F(ButtonRules, AutomaticRadioButtonsFormAGroupAndDisabledButtonsIgnoreClicks)
{
    open(110);
    send(115, BM_CLICK);
    send(117, BM_CLICK);
    EXPECT_EQ(send(115, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(send(117, BM_GETCHECK), BST_CHECKED);
    // The group ends at the next control that starts one: the check box
    // before it is not part of it.
    send(114, BM_SETCHECK, BST_CHECKED);
    // Clicking 116 clears 117, the button checked before it in the group, but leaves the check box
    // 114 alone.
    send(116, BM_CLICK);
    EXPECT_EQ(send(114, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(send(117, BM_GETCHECK), BST_UNCHECKED);
    // Takes away earlier codes of this button, so that an empty list below speaks only of the
    // click.
    codesOf(1);
    send(1, BM_CLICK);  // disabled in the template
    EXPECT_TRUE(codesOf(1).empty());
}

using ListRules = DialogFixture;

TEST_F(ListRules, SortedInsertAndSearchesIgnoreLetterCase)
{
    open(110);
    for (const char *t : {"delta", "Alpha", "charlie", "BRAVO", "alpha"}) {
        send(118, LB_ADDSTRING, 0, t);
    }
    std::vector<std::string> order;
    for (int i = 0; i < send(118, LB_GETCOUNT); ++i) {
        char buffer[32];
        // LB_GETTEXT is given no size, so the buffer has to hold the longest entry and its NUL.
        send(118, LB_GETTEXT, static_cast<WPARAM>(i), buffer);
        order.push_back(buffer);
    }
    // "Alpha" and "alpha" are equal when letter case is ignored, and such entries keep the order
    // in which they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "alpha", "BRAVO", "charlie", "delta"}));
    struct Case {
        UINT message;
        // The search begins at the entry after this one and comes to this one last. With start 2
        // and "b" it looks at 3, 4, 0, 1 and then finds 2.
        int start;
        const char *text;
        LRESULT found;
    } cases[] = {
        {LB_FINDSTRING, -1, "AL", 0},          // prefix from the top
        {LB_FINDSTRING, 0, "al", 1},           // starts after the start index
        {LB_FINDSTRING, 1, "al", 0},           // wraps to the top
        {LB_FINDSTRING, 2, "b", 2},            // wraps all the way to the start itself
        {LB_FINDSTRING, -1, "x", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, "CHARLIE", 3},
        {LB_FINDSTRINGEXACT, -1, "charl", LB_ERR},
        {LB_FINDSTRINGEXACT, 3, "Charlie", 3},
        {LB_FINDSTRING, 99, "d", 4},           // a start out of range is the top
    };
    for (const Case &c : cases) {
        EXPECT_EQ(send(118, c.message, static_cast<WPARAM>(c.start), c.text), c.found)
            << c.text << " from " << c.start;
    }
}

TEST_F(ListRules, SelectionOfOneAndOfSeveralAndItsErrors)
{
    open(110);
    for (const char *t : {"one", "two", "three"}) {
        send(120, LB_ADDSTRING, 0, t);  // unsorted, single selection
        send(118, LB_ADDSTRING, 0, t);  // sorted, extended selection
    }
    // The rows form one script. List 120 holds one, two, three and loses its first entry near the
    // end, which leaves 2. List 118 is sorted as one, three, two.
    struct Case {
        int id;
        UINT message;
        // LB_SETSEL has the on or off flag here and the index in lParam, whereas LB_SETCURSEL has
        // the index here.
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    } cases[] = {
        {120, LB_GETCURSEL, 0, 0, LB_ERR},
        {120, LB_SETCURSEL, 1, 0, 1},
        {120, LB_GETCURSEL, 0, 0, 1},
        {120, LB_SETCURSEL, 7, 0, LB_ERR},                 // out of range: kept
        {120, LB_GETCURSEL, 0, 0, 1},
        {120, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, LB_ERR},  // none
        {120, LB_GETCURSEL, 0, 0, LB_ERR},
        {120, LB_GETSELCOUNT, 0, 0, LB_ERR},               // single selection has no count
        {120, LB_SETSEL, TRUE, 0, LB_ERR},
        {120, LB_DELETESTRING, 5, 0, LB_ERR},
        {120, LB_DELETESTRING, 0, 0, 2},
        {120, LB_GETTEXTLEN, 9, 0, LB_ERR},
        {118, LB_SETSEL, TRUE, 0, 0},
        {118, LB_SETSEL, TRUE, 2, 0},
        {118, LB_GETSELCOUNT, 0, 0, 2},
        {118, LB_SETSEL, FALSE, -1, 0},                    // -1: every entry
        {118, LB_GETSELCOUNT, 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(send(c.id, c.message, c.wParam, c.lParam), c.result)
            << c.id << " message " << std::hex << c.message << " " << c.wParam;
    }
    send(118, LB_SETSEL, TRUE, 1);
    send(118, LB_SETSEL, TRUE, 2);
    int items[4] = {};
    // The 4 is the room in the array; the result is the number of indexes written, in ascending
    // order.
    ASSERT_EQ(send(118, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 2);
}

TEST_F(ListRules, TheSelectionStaysOnItsEntryWhenOthersComeAndGo)
{
    open(110);
    send(120, LB_ADDSTRING, 0, "b");
    send(120, LB_SETCURSEL, 0);
    // The selected "b" moves from index 0 to 1, and back to 0 when "a" is deleted. Deleting "b"
    // itself then leaves no selection.
    send(120, LB_INSERTSTRING, 0, "a");
    EXPECT_EQ(send(120, LB_GETCURSEL), 1);
    send(120, LB_DELETESTRING, 0);
    EXPECT_EQ(send(120, LB_GETCURSEL), 0);
    send(120, LB_DELETESTRING, 0);
    EXPECT_EQ(send(120, LB_GETCURSEL), LB_ERR);
    // The program's own changes send no notification.
    EXPECT_TRUE(codesOf(120).empty());
}

using ComboRules = DialogFixture;

TEST_F(ComboRules, SelectStringTakesACaseInsensitivePrefixAndKeepsTheSelectionOtherwise)
{
    open(110);
    for (const char *t : {"PHONE", "FAX", "MODEM", "ACD"}) {
        send(119, CB_ADDSTRING, 0, t);
    }
    EXPECT_EQ(text(119), "");  // nothing selected: the text is empty
    // The list is sorted as ACD 0, FAX 1, MODEM 2, PHONE 3. The row for "zzz" relies on MODEM
    // having been selected by the row before.
    struct Case {
        const char *wanted;
        LRESULT result;
        const char *shown;
    } cases[] = {
        {"mo", 2, "MODEM"},
        {"zzz", CB_ERR, "MODEM"},  // no match leaves the selection
        {"f", 1, "FAX"},
        {"ACD", 0, "ACD"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(send(119, CB_SELECTSTRING, static_cast<WPARAM>(-1), c.wanted), c.result) << c.wanted;
        EXPECT_EQ(text(119), c.shown) << c.wanted;
    }
    // An index past the end fails and leaves ACD selected.
    EXPECT_EQ(send(119, CB_SETCURSEL, 9), CB_ERR);
    EXPECT_EQ(send(119, CB_GETCURSEL), 0);
    // Selecting from the program sends no notification, but opening and closing the list below
    // does, even when the program asks for it.
    EXPECT_TRUE(codesOf(119).empty());
    send(119, CB_SHOWDROPDOWN, TRUE);
    send(119, CB_SHOWDROPDOWN, FALSE);
    EXPECT_EQ(codesOf(119), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));
}

using StaticRules = DialogFixture;

TEST_F(StaticRules, AnIconStaticShowsTheIconItIsGiven)
{
    open(110);
    HICON icon = LoadIconA(nullptr, IDI_EXCLAMATION);
    ASSERT_NE(icon, nullptr);
    // The result is the icon shown before, and 0 says there was none.
    EXPECT_EQ(send(122, STM_SETICON, reinterpret_cast<WPARAM>(icon)), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(send(122, STM_GETICON)), icon);
    EXPECT_STREQ(QlImageName(icon), "exclamation");
    EXPECT_STREQ(QlImageName(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(500))), "qserver");
    // The program has no icon 501, and a missing icon gives null, not a substitute.
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(501)), nullptr);
}

}  // namespace
