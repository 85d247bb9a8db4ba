// Where the layout puts a window's controls and what the drawing shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/terminal/canvas.h"
#include "platform/mfc/terminal/layout.h"
#include "platform/mfc/terminal/render.h"
#include "tests/platform/mfc/terminal/fixtures.h"

namespace {

using tui::Canvas;
using tui::Layout;
using tui::WindowView;

// Lays out and draws for one and the same screen size, then returns the rows as text. Pass out to
// get the layout as well, for tests that check positions or scrolling.
std::vector<std::string> draw(const WindowView &w, int rows, int cols, Layout *out = nullptr)
{
    Canvas canvas(rows, cols);
    Layout layout = tui::layOut(w, rows, cols);
    tui::drawWindow(canvas, w, layout);
    if (out != nullptr) {
        *out = layout;
    }
    std::vector<std::string> text = canvas.text();
    // Only empty rows at the bottom go. Those at the top stay, since they show how far down the
    // window was centred.
    while (!text.empty() && text.back().empty()) {
        text.pop_back();
    }
    return text;
}

// Every row ends in a newline, the last one too, so the expected drawings end in one as well.
std::string joined(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &line : lines) {
        all += line + "\n";
    }
    return all;
}

TEST(Layout, DialogShowsLabelsBesideFieldsAndButtonsInARow)
{
    // The box is 12 rows by 41 columns and is centred: (20 - 12) / 2 gives the 4 empty rows above
    // it, and (60 - 41) / 2 gives the 9 spaces to its left. A change in any control's size moves
    // the whole picture.
    std::vector<std::string> screen = draw(tuitest::callDialog(), 20, 60);
    // The hidden wait text keeps its line but shows nothing.
    const char *expected =
        "\n"
        "\n"
        "\n"
        "\n"
        "         +-------------- Call Test --------------+\n"
        "         | Server:   PELMORA#CSTA#CSTA#ALPHA   v |\n"
        "         | User:     ALICE___________________    |\n"
        "         | Password: ******__________________    |\n"
        "         | -- Make Telephone Call... ----------- |\n"
        "         | From:     201_____________________    |\n"
        "         | To:       ________________________    |\n"
        "         |                                       |\n"
        "         |           [ ] Keep open               |\n"
        "         |                                       |\n"
        "         |          < Dial >  < Close >          |\n"
        "         +---------------------------------------+\n";
    EXPECT_EQ(joined(screen), expected);
}

TEST(Layout, AButtonThatStandsInPlaceKeepsItsLineUnderTheField)
{
    // The edit's text starts behind the label, and the "..." button must start in that same
    // column, one line below. Apply is an ordinary button: it goes to the centred row at the
    // bottom, after an empty line.
    WindowView w;
    w.caption = "Device";
    w.controls = {tuitest::label(1, "&Qlink Group:"), tuitest::control(167, tui::ControlKind::Edit, "pbx1"),
                  tuitest::control(1002, tui::ControlKind::PushButton, "..."),
                  tuitest::control(1, tui::ControlKind::PushButton, "&Apply")};
    // This flag alone separates the two buttons. Without it "..." would be an ordinary push button
    // like Apply.
    w.controls[2].inPlace = true;
    const char *expected =
        "\n"
        "+--------------- Device ----------------+\n"
        "| Qlink Group: pbx1____________________ |\n"
        "|              < ... >                  |\n"
        "|                                       |\n"
        "|               < Apply >               |\n"
        "+---------------------------------------+\n";
    EXPECT_EQ(joined(draw(w, 8, 42)), expected);
}

TEST(Layout, RightAlignedLabelsEndAtTheFieldColumn)
{
    // The two labels differ in length, 9 and 20 characters without the '&', so equal right edges
    // can't come about by both starting in one column.
    WindowView w;
    w.controls = {tuitest::label(1, "&Login ID:", tui::Align::Right),
                  tuitest::control(104, tui::ControlKind::Edit),
                  tuitest::label(2, "&Retype New Password:", tui::Align::Right),
                  tuitest::control(103, tui::ControlKind::Edit)};
    Layout layout = tui::layOut(w, 24, 80);
    const tui::Rect &shortLabel = layout.controls[0];
    const tui::Rect &longLabel = layout.controls[2];
    // col + width is the first column past a label. It must be the same for both, whatever their
    // lengths.
    EXPECT_EQ(shortLabel.col + shortLabel.width, longLabel.col + longLabel.width);
    EXPECT_EQ(layout.controls[1].col, layout.controls[3].col);
    // The same as saying that the field starts at or after the long label's end: they may touch
    // but not overlap.
    EXPECT_GT(layout.controls[1].col, longLabel.col + longLabel.width - 1);
}

TEST(Layout, NarrowScreenKeepsEverythingInsideTheBox)
{
    // All three widths are below the 41 columns the dialog takes when it has room, so each of them
    // forces the layout to squeeze the controls.
    for (int cols : {30, 24, 12}) {
        Layout layout;
        std::vector<std::string> screen = draw(tuitest::callDialog(), 24, cols, &layout);
        for (const std::string &line : screen) {
            EXPECT_LE(static_cast<int>(line.size()), cols) << cols;
        }
        for (size_t i = 0; i < layout.controls.size(); ++i) {
            // Control rectangles are counted from the inside of the box, not from the screen's
            // edge. Their right ends are therefore held against innerWidth and not against cols.
            const tui::Rect &r = layout.controls[i];
            EXPECT_LE(r.col + r.width, layout.innerWidth) << "control " << i << " at " << cols;
        }
    }
}

TEST(Layout, TallWindowScrollsToKeepTheFocusInView)
{
    WindowView w = tuitest::callDialog();
    // Six rows less the two borders leave four for the content, which needs ten. Close stands on
    // the last of the ten and Server on the first, so the two can't be in view together.
    w.focus = 12;  // "Close", at the bottom
    Layout layout;
    std::vector<std::string> screen = draw(w, 6, 60, &layout);
    ASSERT_EQ(layout.box.height, 6);
    // The focused button has square brackets where the others have < and >. Finding this text
    // proves both that Close is in view and that it has the focus.
    EXPECT_NE(joined(screen).find("[ Close ]"), std::string::npos);  // focused
    EXPECT_EQ(joined(screen).find("Server:"), std::string::npos);

    // draw lays the window out afresh, so the scroll position follows from the focus alone and
    // nothing is carried over from the drawing before.
    w.focus = 1;  // back to the top
    screen = draw(w, 6, 60, &layout);
    EXPECT_EQ(layout.scroll, 0);
    EXPECT_NE(joined(screen).find("Server:"), std::string::npos);
}

TEST(Layout, MessageBoxWrapsItsTextBesideTheIcon)
{
    // The first line takes 57 characters. With "terminate" it would take 67, and four more for the
    // icon and four for the borders make 75, too many for 70 columns. The second line is indented
    // by the icon's four columns, so the text stays flush.
    WindowView box = tuitest::messageBox(
        "Call successfully originated. Dismiss this message box to terminate call.");
    const char *expected =
        "\n"
        "  +-------------------------- Call Test --------------------------+\n"
        "  | (!) Call successfully originated. Dismiss this message box to |\n"
        "  |     terminate call.                                           |\n"
        "  |                                                               |\n"
        "  |                            [ OK ]                             |\n"
        "  +---------------------------------------------------------------+\n";
    EXPECT_EQ(joined(draw(box, 8, 70)), expected);
}

TEST(Layout, WrapKeepsWordsAndCutsOnlyWhatCannotFit)
{
    // The rows fix the edges of the rule. Empty text still gives one empty line, "one two" fills a
    // width of 7 exactly, the space at a break disappears, and runs of spaces inside a line are
    // kept. Only a word longer than the width is cut: ten letters at 4 give 4, 4 and 2.
    struct Case {
        const char *text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, {""}},
        {"one two three", 7, {"one two", "three"}},
        {"one\ntwo", 20, {"one", "two"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"wait...     please", 40, {"wait...     please"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tui::wrapText(c.text, c.width), c.lines) << c.text;
    }
}

TEST(Drawing, FocusMnemonicsAndDisabledControlsCarryTheirAttributes)
{
    WindowView w = tuitest::callDialog();
    // Has to be set before the drawing below, which reads the enabled state to choose the
    // attributes.
    w.controls[12].enabled = false;  // Close
    Canvas canvas(20, 60);
    Layout layout = tui::layOut(w, 20, 60);
    tui::drawWindow(canvas, w, layout);
    // Turns a column inside a control into a place on the screen by adding the corner of the box's
    // inside. Scrolling is not taken into account, which holds here because the 12 rows of the
    // dialog fit in 20.
    auto cellOf = [&](int control, int offset) -> const tui::Cell & {
        const tui::Rect &r = layout.controls[control];
        return canvas.at(layout.innerRow + r.row, layout.innerCol + r.col + offset);
    };
    // The label's text is "&Server:", but the '&' takes no cell: S stands first and carries the
    // underline, and the letter after it must not.
    EXPECT_EQ(cellOf(0, 0).ch, 'S');
    EXPECT_TRUE(cellOf(0, 0).attr & tui::kUnderline);
    EXPECT_FALSE(cellOf(0, 1).attr & tui::kUnderline);
    EXPECT_TRUE(cellOf(3, 0).attr & tui::kReverse);  // the focused edit
    // Offset 2 steps over the "< " of a button to the first letter of its text.
    EXPECT_TRUE(cellOf(11, 2).attr & tui::kBold);    // the default button
    EXPECT_TRUE(cellOf(12, 2).attr & tui::kDim);
    // The caret stands after the focused edit's text.
    EXPECT_EQ(canvas.cursorRow(), layout.innerRow + layout.controls[3].row);
    // "ALICE" has five letters, so the caret stands five columns into the field, on the first fill
    // character.
    EXPECT_EQ(canvas.cursorCol(), layout.innerCol + layout.controls[3].col + 5);
}

TEST(Drawing, EditsShowTheirEndAndPasswordsOnlyStars)
{
    WindowView w;
    // The first text has 36 characters, more than its field can show, so the beginning must give
    // way to the end. The password has nine letters and fits: nine stars and then the fill.
    w.controls = {tuitest::control(1, tui::ControlKind::Edit, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
                  tuitest::control(2, tui::ControlKind::Edit, "TOPSECRET")};
    w.controls[1].password = true;
    std::string screen = joined(draw(w, 10, 40));
    EXPECT_NE(screen.find("QRSTUVWXYZ0123456789"), std::string::npos);
    EXPECT_EQ(screen.find("ABC"), std::string::npos);
    EXPECT_EQ(screen.find("TOPSECRET"), std::string::npos);
    EXPECT_NE(screen.find("*********_"), std::string::npos);
}

TEST(Drawing, ControlCharactersFromTheProgramNeverReachTheTerminal)
{
    WindowView w;
    // The strings hold what a terminal would obey: escape sequences that clear the screen and set
    // the title, a tab, a carriage return and a delete. One goes into each kind of text drawn
    // here: caption, label and edit.
    w.caption = "a\x1b[2Jb";
    w.controls = {tuitest::label(1, "x\ty\rz\x7f"),
                  tuitest::control(2, tui::ControlKind::Edit, "\x1b]0;t\x07")};
    Canvas canvas(10, 40);
    tui::drawWindow(canvas, w, tui::layOut(w, 10, 40));
    for (int r = 0; r < canvas.rows(); ++r) {
        for (int c = 0; c < canvas.cols(); ++c) {
            // Plain char may be signed, and then a cell value above 0x7f would turn negative and
            // fail the comparisons below.
            unsigned char ch = static_cast<unsigned char>(canvas.at(r, c).ch);
            // The canvas keeps its line-drawing characters as codes from kHorizontal to
            // kBottomRight. They are let through by that range, whether or not they would pass the
            // test for printable characters.
            bool glyph = ch >= tui::kHorizontal && ch <= tui::kBottomRight;
            EXPECT_TRUE(glyph || (ch >= 0x20 && ch != 0x7f)) << r << "," << c;
        }
    }
}

TEST(Drawing, ListShowsItsCurrentEntryAndOpenComboHangsBelow)
{
    WindowView w;
    tui::ControlView list = tuitest::control(1, tui::ControlKind::ListBox);
    for (const char *item : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) {
        list.items.push_back(item);
    }
    // Index 8 is "i", the last of nine entries, so the list has to scroll to show it.
    list.selection = 8;
    w.controls = {list};
    std::string screen = joined(draw(w, 12, 40));
    EXPECT_NE(screen.find(">i"), std::string::npos);
    EXPECT_EQ(screen.find(" a "), std::string::npos);  // scrolled past the first entries

    // In a list of several selected, only the selected entries are marked.
    w.controls[0].severalSelected = true;
    // One flag for each entry, by index: the sixth from 0 is "g". The current entry is still "i",
    // so the marker must move from the one to the other although selection has not changed.
    w.controls[0].selected = {false, false, false, false, false, false, true, false, false};
    screen = joined(draw(w, 12, 40));
    EXPECT_NE(screen.find(">g"), std::string::npos);
    EXPECT_EQ(screen.find(">i"), std::string::npos);

    // An open list repeats the text of the field, so the checks go by what surrounds it: '>'
    // before the current entry, a space before the other, and the arrow 'v' behind the field's own
    // text.
    WindowView combo = tuitest::callDialog();
    combo.controls[1].dropped = true;
    combo.focus = 1;
    screen = joined(draw(combo, 20, 60));
    EXPECT_NE(screen.find(">PELMORA#CSTA#CSTA#ALPHA"), std::string::npos);
    EXPECT_NE(screen.find(" PELMORA#CSTA#CSTA#BETA"), std::string::npos);
    EXPECT_NE(screen.find("ALPHA   v"), std::string::npos);  // the field itself stays in view
}

// Columns of a list line up under the tab stops the program set, a quarter
// character per dialog unit; one stop repeats, and past the last of several
// a tab is one space.
TEST(Drawing, ListEntriesLineUpUnderTheirTabStops)
{
    struct Case {
        std::vector<int> stops;
        const char *entry;
        const char *shown;
    };
    // Four units make a column. {24} puts stops at 6, 12 and so on; {20, 48} puts them at 5 and 12
    // only. In the last row "longer" already ends past column 5, so b goes to 12, and c follows
    // after one space at 14. With no stops set, they come every 8 columns.
    const Case cases[] = {
        {{}, "ab\tc", "ab      c"},
        {{24}, "ab\tc\td", "ab    c     d"},
        {{20, 48}, "a\tb\tc\td", "a    b      c d"},
        {{20, 48}, "longer\tb\tc", "longer      b c"},
    };
    for (const Case &c : cases) {
        WindowView w;
        tui::ControlView list = tuitest::control(1, tui::ControlKind::ListBox);
        list.items = {c.entry};
        list.tabStops = c.stops;
        w.controls = {list};
        std::string screen = joined(draw(w, 12, 60));
        // The space on either side keeps the columns from matching as part of longer text.
        EXPECT_NE(screen.find(std::string(" ") + c.shown + " "), std::string::npos) << c.entry << "\n" << screen;
    }
    // The list is as wide as its widest entry with the tabs laid out.
    WindowView w;
    // The stop at 56 units is column 14. The time takes 11 columns, three spaces follow, and the
    // name brings the entry to 24. Counting the tab as one character would give 22, and the name
    // would lose its last two letters.
    tui::ControlView list = tuitest::control(1, tui::ControlKind::ListBox);
    list.items = {"12/19 08:04\tSUPERVISOR"};
    list.tabStops = {56};
    w.controls = {list};
    EXPECT_NE(joined(draw(w, 12, 60)).find("12/19 08:04   SUPERVISOR"), std::string::npos);
}

// A read-only text of several lines (an error's details) is there to be
// read: it shows from its beginning and takes the rows it needs, within
// bounds; an edit being typed into keeps its end in view.
TEST(Drawing, AReadOnlyTextOfSeveralLinesShowsItsBeginning)
{
    // Six numbered lines, each short enough to stay whole, so that a line missing from the drawing
    // can only have been scrolled away or cut off.
    std::string text;
    for (int i = 1; i <= 6; ++i) {
        text += "line" + std::to_string(i) + "\n";
    }
    WindowView w;
    tui::ControlView details = tuitest::control(1, tui::ControlKind::Edit, text.c_str());
    details.multiLine = true;
    details.readOnly = true;
    w.controls = {details};
    std::string screen = joined(draw(w, 24, 70));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NE(screen.find("line" + std::to_string(i)), std::string::npos) << screen;
    }
    // Only this flag changes. The same text is now one being typed into, so it no longer grows to
    // show all six lines, and the first gives way to the last.
    w.controls[0].readOnly = false;
    screen = joined(draw(w, 24, 70));
    EXPECT_EQ(screen.find("line1"), std::string::npos) << screen;
    EXPECT_NE(screen.find("line6"), std::string::npos) << screen;
}

}  // namespace
