// What the terminal's keys become, and what each asks of the window.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include <curses.h>

#include "platform/mfc/terminal/keys.h"
#include "tests/platform/mfc/terminal/fixtures.h"

namespace {

using tui::Command;
using tui::Key;

// Feeds readKey a fixed stream of codes; -1 once it runs dry.
Key keyFrom(std::deque<int> codes, std::vector<int> *timeouts = nullptr)
{
    // The lambda holds codes by reference, but codes is keyFrom's own copy, so popping from it
    // leaves the caller's sequence whole.
    return tui::readKey([&](int timeout) {
        if (timeouts != nullptr) {
            timeouts->push_back(timeout);
        }
        // A stream that has run dry looks to readKey like a wait that timed out. That is how {27}
        // ends as Escape and {27, 'p'} as Alt+P.
        if (codes.empty()) {
            return -1;
        }
        int code = codes.front();
        codes.pop_front();
        return code;
    });
}

TEST(ReadKey, TerminalCodesBecomeKeys)
{
    // A row gives the raw codes, then the key and the character they must become. Keys that stand
    // for no character must leave ch at 0, while Char and Alt carry the letter.
    struct Case {
        std::deque<int> codes;
        Key::Code code;
        char ch;
    } cases[] = {
        {{'a'}, Key::Char, 'a'},
        {{' '}, Key::Char, ' '},
        {{'\t'}, Key::Tab, 0},
        {{KEY_BTAB}, Key::BackTab, 0},
        {{'\n'}, Key::Enter, 0},
        {{'\r'}, Key::Enter, 0},
        {{KEY_BACKSPACE}, Key::Backspace, 0},
        {{127}, Key::Backspace, 0},
        {{KEY_DOWN}, Key::Down, 0},
        {{KEY_F(4)}, Key::Drop, 0},
        {{KEY_RESIZE}, Key::Resize, 0},
        {{27}, Key::Escape, 0},              // nothing follows: Escape itself
        {{27, 'p'}, Key::Alt, 'p'},          // Alt+P
        {{27, KEY_DOWN}, Key::Drop, 0},      // Alt+Down
        {{27, 27}, Key::Escape, 0},
        // Sequences the terminal's description lacks: Alt+Down as xterm
        // sends it, and one that means nothing here, dropped whole.
        {{27, '[', '1', ';', '3', 'B'}, Key::Drop, 0},
        {{27, 'O', '1', ';', '3', 'A'}, Key::Drop, 0},
        {{27, '[', '2', '0', '~'}, Key::None, 0},
        {{tui::kAltArrowCode}, Key::Drop, 0},
        {{1}, Key::None, 0},                 // other control codes are dropped
        {{0xe9}, Key::None, 0},
    };
    // Both messages name the row by its first code. That works after the read because keyFrom
    // takes the codes by value and c.codes still has its front.
    for (const Case &c : cases) {
        Key key = keyFrom(c.codes);
        EXPECT_EQ(key.code, c.code) << c.codes.front();
        EXPECT_EQ(key.ch, c.ch) << c.codes.front();
    }
}

TEST(ReadKey, AnUnknownSequenceLeavesTheNextKeyAlone)
{
    // This deque outlives each readKey call, unlike the one in keyFrom, so a second call starts
    // where the first one stopped. The unknown sequence is the first five codes; 'x' is the user's
    // next key.
    std::deque<int> codes{27, '[', '2', '4', '~', 'x'};
    auto read = [&](int) {
        if (codes.empty()) {
            return -1;
        }
        int code = codes.front();
        codes.pop_front();
        return code;
    };
    // The first call must take all of 27 [ 2 4 ~ before it gives None. If it stopped early, the
    // leftover '2', '4' or '~' would come out of the next call as typed text.
    EXPECT_EQ(tui::readKey(read).code, Key::None);
    Key next = tui::readKey(read);
    EXPECT_EQ(next.code, Key::Char);
    EXPECT_EQ(next.ch, 'x');
}

TEST(ReadKey, EscapeWaitsOnlyBrieflyForAnAltLetter)
{
    // The first read passes -1, and only after code 27 does a second one pass kAltDelayMs.
    // Comparing the whole vector also proves that no third read follows once that wait runs out.
    std::vector<int> timeouts;
    keyFrom({27}, &timeouts);
    EXPECT_EQ(timeouts, (std::vector<int>{-1, tui::kAltDelayMs}));
}

// The call dialog's controls by index: 0 label Server, 1 combo, 2 label
// User, 3 edit, 4 label Password, 5 password edit, 6 group, 7 label From,
// 8 edit, 9 label To, 10 edit, 11 Dial, 12 Close, 13 hidden label, 14 check.
struct Expect {
    const char *what;
    int focus;
    Key key;
    std::vector<Command> commands;
};

// Compares the lists in order, field by field, so {CloseUp, Tab} and {Tab, CloseUp} differ. Fields
// a row leaves out are compared too, at the values Command gives them.
bool same(const std::vector<Command> &a, const std::vector<Command> &b)
{
    // The loop below indexes b by a's size, so unequal lengths must be settled first.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].control != b[i].control || a[i].value != b[i].value ||
            a[i].ch != b[i].ch) {
            return false;
        }
    }
    return true;
}

// The window comes by value, so setting its focus for a row leaves the caller's window alone. The
// commands are only compared and not carried out; each row therefore starts from the same
// selection and dropped state, whatever the row before it asked for.
void check(tui::WindowView w, const std::vector<Expect> &cases)
{
    for (const Expect &c : cases) {
        w.focus = c.focus;
        EXPECT_TRUE(same(tui::interpret(w, c.key), c.commands)) << c.what;
    }
}

TEST(Interpret, TabAndShiftTabAreTheDialogs)
{
    // A Tab command names no control: control is -1 and value holds the direction, 1 forward and
    // -1 back. The starting point is left to whoever carries it out, which is why the row without
    // a focus expects the same command.
    tui::WindowView w = tuitest::callDialog();
    check(w, {
        {"Tab", 3, {Key::Tab}, {{Command::Tab, -1, 1}}},
        {"Shift-Tab", 3, {Key::BackTab}, {{Command::Tab, -1, -1}}},
        {"Tab with no focus", -1, {Key::Tab}, {{Command::Tab, -1, 1}}},
    });
}

TEST(Interpret, KeysActOnTheFocusedControl)
{
    tui::WindowView w = tuitest::callDialog();
    // Makes the From edit refuse typing, while the edits at 3 and 5 still take it.
    w.controls[8].readOnly = true;
    // Select carries the index of the entry to go to, not a step. The combo stands at entry 0 of
    // two, so Down, End and the letter 'p' all ask for entry 1, and Up has nowhere to go and gives
    // no command at all.
    check(w, {
        {"a letter goes into the edit", 3, {Key::Char, 'x'}, {{Command::Type, 3, 0, 'x'}}},
        {"a space too", 3, {Key::Char, ' '}, {{Command::Type, 3, 0, ' '}}},
        {"backspace erases", 5, {Key::Backspace}, {{Command::Erase, 5}}},
        {"a read-only edit takes nothing", 8, {Key::Char, 'x'}, {}},
        {"space presses a button", 12, {Key::Char, ' '}, {{Command::Click, 12}}},
        {"space toggles a check box", 14, {Key::Char, ' '}, {{Command::Click, 14}}},
        {"a letter on a button does nothing", 12, {Key::Char, 'c'}, {}},
        {"Enter is the dialog's", 3, {Key::Enter}, {{Command::Enter}}},
        {"Escape is the dialog's", 12, {Key::Escape}, {{Command::Escape}}},
        {"down moves the combo", 1, {Key::Down}, {{Command::Select, 1, 1}}},
        {"down stops at the last entry", 1, {Key::End}, {{Command::Select, 1, 1}}},
        {"up at the first entry does nothing", 1, {Key::Up}, {}},
        {"a letter picks the next entry with it", 1, {Key::Char, 'p'}, {{Command::Select, 1, 1}}},
        {"Alt+Down opens the list", 1, {Key::Drop}, {{Command::DropDown, 1}}},
        {"arrows in an edit do nothing", 3, {Key::Down}, {}},
        {"a resize redraws", 3, {Key::Resize}, {{Command::Redraw}}},
    });

    // With the list open, Enter and Escape belong to the combo and must not reach the dialog,
    // which would otherwise act on them. Tab gives two commands, and CloseUp has to come first,
    // while the combo still has the focus.
    w.controls[1].dropped = true;
    check(w, {
        {"Enter closes an open list", 1, {Key::Enter}, {{Command::CloseUp, 1}}},
        {"Escape closes it too", 1, {Key::Escape}, {{Command::CloseUp, 1}}},
        {"Tab closes it and moves on", 1, {Key::Tab}, {{Command::CloseUp, 1}, {Command::Tab, -1, 1}}},
    });
}

TEST(Interpret, SpaceTogglesAnEntryOfAListOfSeveralSelected)
{
    tui::WindowView w;
    tui::ControlView list = tuitest::control(1026, tui::ControlKind::ListBox);
    list.items = {"ann", "bob", "cid"};
    // The current entry is "bob", index 1. Toggle therefore carries 1, and Down carries 2.
    list.selection = 1;
    w.controls = {list};
    check(w, {{"a plain list takes no space", 0, {Key::Char, ' '}, {}}});
    // The flag goes on the window's element because w.controls holds a copy of list; changing list
    // now would have no effect.
    w.controls[0].severalSelected = true;
    check(w, {
        {"the current entry toggles", 0, {Key::Char, ' '}, {{Command::Toggle, 0, 1}}},
        {"arrows still move", 0, {Key::Down}, {{Command::Select, 0, 2}}},
    });
    // With -1 there is no index for Toggle to carry, so the space is dropped even though the list
    // allows several selected.
    w.controls[0].selection = -1;
    check(w, {{"no current entry, nothing to toggle", 0, {Key::Char, ' '}, {}}});
}

TEST(Interpret, AltWithAMnemonicReachesItsControl)
{
    tui::WindowView w = tuitest::callDialog();
    // Hides the password edit but leaves its label visible, so Alt+P finds a label with no usable
    // field behind it. Close is disabled next for the Alt+C row.
    w.controls[5].visible = false;
    w.controls[12].enabled = false;
    // A label's letter goes to the control after it: label 2 gives focus 3 and label 9 gives focus
    // 10. A button or check box that is alone with its letter gets Focus first and then Click.
    check(w, {
        {"a label hands the focus to its field", 12, {Key::Alt, 'u'}, {{Command::Focus, 3}}},
        {"letter case does not count", 12, {Key::Alt, 'T'}, {{Command::Focus, 10}}},
        {"a button is pressed", 3, {Key::Alt, 'd'}, {{Command::Focus, 11}, {Command::Click, 11}}},
        {"a check box is toggled", 3, {Key::Alt, 'k'}, {{Command::Focus, 14}, {Command::Click, 14}}},
        {"a disabled button is not", 3, {Key::Alt, 'c'}, {}},
        {"the label of a hidden field leads nowhere", 3, {Key::Alt, 'p'}, {}},
        {"an unknown letter does nothing", 3, {Key::Alt, 'z'}, {}},
    });

    // Two buttons carrying one letter: the letter only moves the focus from
    // one to the other, so that neither is pressed by mistake.
    w.controls[12].enabled = true;
    // Now Dial at 11 and Dismiss at 12 both answer to D. The search starts behind the focus: from
    // 3 it meets 11 first, and from 11 it goes on to 12. Neither row expects a Click.
    w.controls[12].text = "&Dismiss";
    check(w, {
        {"the next carrier gets the focus", 3, {Key::Alt, 'd'}, {{Command::Focus, 11}}},
        {"and then the one after it", 11, {Key::Alt, 'd'}, {{Command::Focus, 12}}},
    });
}

}  // namespace
