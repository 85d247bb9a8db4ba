/*
 * Turns a window's controls into rectangles on a character grid. layOut has groupLines fold the
 * controls into lines, measures those to settle the label column and the box width, then walks
 * them again to place the controls, leaving the push buttons to placeButtons. Rectangles are in
 * content rows and columns; the box, the inner origin and the scroll offset tie them to the screen
 * and are worked out last, once the content height is known. Results are stored by control index,
 * in step with window.controls.
 */
#include "layout.h"

#include <algorithm>

namespace tui {
namespace {

constexpr int kEditWidth = 24;
constexpr int kMinField = 4;
constexpr int kListRowsMin = 3;
constexpr int kListRowsMax = 6;
constexpr int kMultiLineRows = 3;
constexpr int kReadOnlyRowsMax = 10;  // a text to read grows up to these
constexpr int kButtonGap = 2;

// One line of the layout (a list box or a wrapped text may be taller).
struct Line {
    enum Kind { Pair, Single, Buttons } kind = Single;
    int first = -1;            // Pair: the label (or icon); Single: the control
    int second = -1;           // Pair: the field it names
    std::vector<int> buttons;  // Buttons: the push buttons, template order
};

bool isField(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox ||
           kind == ControlKind::ListBox;
}

int textWidth(const ControlView &c) { return static_cast<int>(plainText(c.text).size()); }

int longestItem(const ControlView &c)
{
    int widest = 0;
    for (const std::string &item : c.items) {
        // Tabs are expanded with the same stops as in drawEntries; measuring the raw text would
        // give a width that differs from what is drawn.
        widest = std::max(widest, static_cast<int>(expandTabs(item, c.tabStops).size()));
    }
    return widest;
}

int buttonWidth(const ControlView &c) { return textWidth(c) + 4; }  // "< text >"

// The width a field would like, before the screen limits it.
int fieldWidth(const ControlView &c)
{
    switch (c.kind) {
    case ControlKind::Edit:
        return c.multiLine ? 2 * kEditWidth : kEditWidth;
    case ControlKind::ComboBox:
        // Two of the four extra columns go to the " v" that drawCombo adds. The text counts as
        // well as the items because it is what shows when no entry is selected. A longest item of
        // 20 gives 24, one of 5 gives the minimum of 16.
        return std::max(16, std::max(longestItem(c), static_cast<int>(c.text.size())) + 4);
    case ControlKind::ListBox:
        return std::max(20, longestItem(c) + 2);
    default:
        return textWidth(c);
    }
}

int fieldHeight(const ControlView &c)
{
    if (c.kind == ControlKind::ListBox) {
        // An empty list still gets 3 rows, one of 5 entries gets 5, and one of 20 stops at 6 and
        // scrolls in drawEntries.
        return std::clamp(static_cast<int>(c.items.size()), kListRowsMin, kListRowsMax);
    }
    if (c.kind == ControlKind::Edit && c.multiLine && c.readOnly) {
        const int lines = static_cast<int>(wrapText(c.text, fieldWidth(c)).size());
        return std::clamp(lines, kMultiLineRows, kReadOnlyRowsMax);
    }
    if (c.kind == ControlKind::Edit && c.multiLine) {
        return kMultiLineRows;
    }
    return 1;
}

// The width a line standing alone would like.
int singleWidth(const ControlView &c)
{
    switch (c.kind) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        return textWidth(c) + 4;  // "[x] text"
    case ControlKind::GroupBox:
        return textWidth(c) + 6;  // "-- text --"
    case ControlKind::Label: {
        int widest = 0;
        for (const std::string &line : wrapText(plainText(c.text), kWrapWidth)) {
            widest = std::max(widest, static_cast<int>(line.size()));
        }
        return widest;
    }
    case ControlKind::Icon:
        return 3;
    case ControlKind::PushButton:
        return buttonWidth(c);
    default:
        return fieldWidth(c);
    }
}

std::vector<Line> groupLines(const WindowView &window)
{
    std::vector<Line> lines;
    Line buttons{Line::Buttons, -1, -1, {}};
    const auto &controls = window.controls;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const ControlView &c = controls[i];
        bool hasNext = i + 1 < static_cast<int>(controls.size());
        if (c.kind == ControlKind::PushButton && !c.inPlace) {
            // Held back until the loop ends, so these buttons come last wherever they stand in the
            // template. A button with inPlace set falls through to a line of its own.
            buttons.buttons.push_back(i);
        } else if (hasNext && c.kind == ControlKind::Label && isField(controls[i + 1].kind)) {
            // The pair consumes two controls, hence the extra step; without it the field would get
            // a second line of its own.
            lines.push_back({Line::Pair, i, i + 1, {}});
            ++i;
        } else if (hasNext && c.kind == ControlKind::Icon && controls[i + 1].kind == ControlKind::Label) {
            lines.push_back({Line::Pair, i, i + 1, {}});
            ++i;
        } else {
            lines.push_back({Line::Single, i, -1, {}});
        }
    }
    if (!buttons.buttons.empty()) {
        lines.push_back(buttons);
    }
    return lines;
}

// Lays the buttons out left to right, starting a new row when one is full;
// returns the rows used. Each row is centred.
int placeButtons(const WindowView &window, const Line &line, int top, int width, Layout &out)
{
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    for (int index : line.buttons) {
        int w = std::min(buttonWidth(window.controls[index]), width);
        // The test for an empty row keeps a button as wide as the box from leaving a blank row
        // above itself.
        if (!rows.back().empty() && used + kButtonGap + w > width) {
            rows.emplace_back();
            used = 0;
        }
        used += (rows.back().empty() ? 0 : kButtonGap) + w;
        rows.back().push_back(index);
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        int total = 0;
        for (int index : rows[r]) {
            total += std::min(buttonWidth(window.controls[index]), width) + kButtonGap;
        }
        // The sum holds one gap too many, taken off before centring. Texts of 2 and 6 characters
        // make buttons 6 and 10 wide: total is 20, so at a width of 20 the row takes 18, starts at
        // column 1 and has its second button at column 9.
        int col = std::max(0, (width - (total - kButtonGap)) / 2);
        for (int index : rows[r]) {
            int w = std::min(buttonWidth(window.controls[index]), width);
            out.controls[index] = {top + static_cast<int>(r), col, 1, w};
            col += w + kButtonGap;
        }
    }
    return static_cast<int>(rows.size());
}

}  // namespace

std::vector<std::string> wrapText(const std::string &text, int width)
{
    std::vector<std::string> lines;
    // A width of 0 would make the cutting loop below run forever, since it would erase nothing
    // from the word.
    width = std::max(width, 1);
    size_t start = 0;
    // The test is <= so that empty text gives one empty line and a closing "\n" is followed by
    // one; callers can count on at least one line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', at);
            std::string word = paragraph.substr(at, wordEnd == std::string::npos ? std::string::npos : wordEnd - at);
            at = wordEnd == std::string::npos ? paragraph.size() : wordEnd + 1;
            // The line begun so far is closed first to keep the order. At width 4, a word of 10
            // letters gives two full lines, and the remaining 2 letters start the next line, where
            // following words may join them.
            while (static_cast<int>(word.size()) > width) {  // cut what cannot fit
                if (!line.empty()) {
                    lines.push_back(line);
                    line.clear();
                }
                lines.push_back(word.substr(0, width));
                word.erase(0, width);
            }
            if (line.empty()) {
                line = word;
            } else if (static_cast<int>(line.size() + 1 + word.size()) <= width) {
                line += ' ' + word;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

Layout layOut(const WindowView &window, int screenRows, int screenCols)
{
    Layout out;
    const auto &controls = window.controls;
    out.controls.assign(controls.size(), Rect{});
    out.lines.assign(controls.size(), {});
    std::vector<Line> lines = groupLines(window);

    // Widths: a label column, then the fields; lone lines and the button row
    // may widen the box.
    int labelColumn = 0;
    int wanted = static_cast<int>(plainText(window.caption).size()) + 2;
    int buttonsWidth = 0;
    // The label column has to be final before the next loop, which adds it to the width of each
    // paired field.
    for (const Line &line : lines) {
        if (line.kind == Line::Pair) {
            labelColumn = std::max(labelColumn, singleWidth(controls[line.first]));
        }
    }
    for (const Line &line : lines) {
        if (line.kind == Line::Pair) {
            wanted = std::max(wanted, labelColumn + 1 + singleWidth(controls[line.second]));
        } else if (line.kind == Line::Single) {
            wanted = std::max(wanted, singleWidth(controls[line.first]));
        } else {
            for (int index : line.buttons) {
                buttonsWidth += buttonWidth(controls[index]) + kButtonGap;
            }
            wanted = std::max(wanted, buttonsWidth - kButtonGap);
        }
    }
    // Frame and a blank column on either side take four columns.
    int width = std::max(1, std::min(std::max(wanted, 20), screenCols - 4));
    // Long labels give way so that the field keeps kMinField columns: at a width of 20 the label
    // column stops at 15 and fields start at 16.
    labelColumn = std::min(labelColumn, std::max(0, width - 1 - kMinField));
    int fieldColumn = labelColumn + 1;

    int row = 0;
    for (const Line &line : lines) {
        if (line.kind == Line::Buttons) {
            if (row > 0) {
                ++row;  // a blank line above the buttons
            }
            row += placeButtons(window, line, row, width, out);
            continue;
        }
        if (line.kind == Line::Pair) {
            const ControlView &name = controls[line.first];
            const ControlView &field = controls[line.second];
            int fieldW = std::max(1, std::min(singleWidth(field), width - fieldColumn));
            int height = 1;
            if (field.kind == ControlKind::Label) {  // an icon beside a text
                out.lines[line.second] = wrapText(plainText(field.text), std::max(1, width - fieldColumn));
                height = static_cast<int>(out.lines[line.second].size());
            } else {
                height = fieldHeight(field);
            }
            int nameW = std::min(singleWidth(name), labelColumn);
            int nameCol = name.align == Align::Right ? labelColumn - nameW : 0;
            out.controls[line.first] = {row, nameCol, 1, nameW};
            if (name.kind == ControlKind::Label) {
                out.lines[line.first] = {plainText(name.text)};
            }
            out.controls[line.second] = {row, fieldColumn, height, fieldW};
            row += height;
            continue;
        }
        const ControlView &c = controls[line.first];
        int height = 1;
        int w = std::min(singleWidth(c), width);
        if (c.kind == ControlKind::Label) {
            out.lines[line.first] = wrapText(plainText(c.text), width);
            height = static_cast<int>(out.lines[line.first].size());
            w = width;  // alignment happens inside the line
        } else if (isField(c.kind)) {
            height = fieldHeight(c);
        } else if (c.kind == ControlKind::GroupBox) {
            w = width;
        }
        // Lone fields, check boxes and in-place buttons line up with the paired fields, but move
        // left when they would run past the right edge. With a width of 30, a field column of 11
        // and a check box 22 wide, the column is 8.
        int col = (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton ||
                   c.kind == ControlKind::PushButton || isField(c.kind)) && labelColumn > 0
                      ? std::min(fieldColumn, std::max(0, width - w))
                      : 0;
        out.controls[line.first] = {row, col, height, w};
        row += height;
    }

    int contentHeight = std::max(row, 1);
    int boxHeight = std::min(contentHeight + 2, std::max(screenRows, 3));
    int boxWidth = width + 4;
    out.box = {std::max(0, (screenRows - boxHeight) / 2), std::max(0, (screenCols - boxWidth) / 2),
               boxHeight, boxWidth};
    out.innerRow = out.box.row + 1;
    out.innerCol = out.box.col + 2;
    out.innerHeight = boxHeight - 2;
    out.innerWidth = width;

    // Scroll just far enough that the focused control is in view.
    if (window.focus >= 0 && window.focus < static_cast<int>(controls.size()) &&
        contentHeight > out.innerHeight) {
        // A control taller than the inside counts only for the rows that fit, so its top stays in
        // view. With 30 content rows and 23 shown, a focus on row 26 ends at 27 and gives a scroll
        // of 4; the upper limit of 7 stops the view at the last row.
        const Rect &focus = out.controls[window.focus];
        int bottom = focus.row + std::min(focus.height, out.innerHeight);
        out.scroll = std::clamp(bottom - out.innerHeight, 0, contentHeight - out.innerHeight);
    }
    return out;
}

}  // namespace tui
