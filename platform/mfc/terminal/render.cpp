/*
 * Paints a window onto a canvas from the rectangles that layOut worked out. drawWindow draws the
 * frame, then sends each visible, placed control through drawControl to the routine for its kind,
 * and draws an open combo list last so that it covers its neighbours. The routines reach the
 * canvas through a Painter, which turns content positions into screen positions. They share the
 * canvas's clip area and cursor: drawWindow sets the clip, and the focused control places the
 * cursor.
 */
#include "render.h"

#include <algorithm>

namespace tui {
namespace {

// Maps content coordinates to the screen and clips to the inside of the box.
struct Painter {
    Canvas &canvas;
    const Layout &layout;

    // With innerRow 1 and a scroll of 4, content row 12 is drawn on screen row 9. A control
    // scrolled out of view gets a row outside the box's inside, which is left to the clip.
    int row(const Rect &r, int line = 0) const { return layout.innerRow + r.row + line - layout.scroll; }
    int col(const Rect &r, int offset = 0) const { return layout.innerCol + r.col + offset; }
    void write(const Rect &r, int line, int offset, const std::string &text, uint8_t attr, int width = -1) const
    {
        int room = r.width - offset;
        canvas.write(row(r, line), col(r, offset), text, attr, width < 0 ? room : std::min(width, room));
    }
};

std::string padded(std::string text, int width, char pad = ' ')
{
    if (static_cast<int>(text.size()) < width) {
        text.append(width - text.size(), pad);
    }
    return text;
}

uint8_t stateAttr(const ControlView &c, bool focused)
{
    uint8_t attr = c.enabled ? kNormal : kDim;
    return focused ? static_cast<uint8_t>(attr | kReverse) : attr;
}

// A caption with its mnemonic letter underlined.
void drawCaption(const Painter &p, const Rect &r, int offset, const std::string &caption, uint8_t attr)
{
    std::string text = plainText(caption);
    p.write(r, 0, offset, text, attr);
    int at = mnemonicColumn(caption);
    // put takes no width, unlike write, so the edge is tested here: in a rectangle 8 wide with the
    // caption at 4, a mnemonic at column 4 is left out.
    if (at >= 0 && offset + at < r.width) {
        p.canvas.put(p.row(r), p.col(r, offset + at), text[at], attr | kUnderline);
    }
}

void drawLabel(const Painter &p, const Rect &r, const ControlView &c, const std::vector<std::string> &lines)
{
    uint8_t attr = c.enabled ? kNormal : kDim;
    for (size_t i = 0; i < lines.size(); ++i) {
        int width = static_cast<int>(lines[i].size());
        int offset = c.align == Align::Center ? (r.width - width) / 2
                     : c.align == Align::Right ? r.width - width
                                                 : 0;
        offset = std::max(offset, 0);
        if (i == 0) {
            Rect first = r;
            // The first line is drawn from the caption, not from lines[0], so that the mnemonic
            // can be underlined. In 10 columns "Save the file" is first written as "Save the f";
            // the blanks must follow to remove the "f", which belongs to the second line.
            drawCaption(p, first, offset, c.text.empty() ? std::string() : c.text, attr);
            // A wrapped text's first line is shorter than the caption.
            p.write(r, 0, offset + width, std::string(std::max(0, r.width - offset - width), ' '), kNormal);
        } else {
            p.write(r, static_cast<int>(i), offset, lines[i], attr);
        }
    }
}

// An edit shows its end when its text is longer than the field, so that the
// caret (always after the text) stays in view; a read-only text of several
// lines is there to be read and shows its beginning.
void drawEdit(const Painter &p, const Rect &r, const ControlView &c, bool focused)
{
    uint8_t attr = stateAttr(c, focused);
    char pad = c.readOnly ? ' ' : '_';
    if (c.multiLine) {
        std::vector<std::string> lines = wrapText(c.text, r.width);
        int first = c.readOnly ? 0 : std::max(0, static_cast<int>(lines.size()) - r.height);
        for (int i = 0; i < r.height; ++i) {
            int at = first + i;
            std::string line = at < static_cast<int>(lines.size()) ? lines[at] : std::string();
            p.write(r, i, 0, padded(line, r.width, pad), attr);
        }
        if (focused) {
            int last = std::min(static_cast<int>(lines.size()) - first, r.height) - 1;
            int column = last >= 0 ? static_cast<int>(lines[first + last].size()) : 0;
            // The cursor goes behind the last line shown, which for a long read-only text is not
            // the last line there is. A line that fills the field would put it one column outside,
            // hence the limit.
            p.canvas.setCursor(p.row(r, std::max(last, 0)), p.col(r, std::min(column, r.width - 1)));
        }
        return;
    }
    std::string shown = c.password ? std::string(c.text.size(), '*') : c.text;
    int room = std::max(r.width - 1, 0);  // one cell for the caret
    if (static_cast<int>(shown.size()) > room) {
        // Drops characters from the front: a field of 24 has room for 23, so a text of 30 loses
        // its first 7 and the caret stands in the last column.
        shown.erase(0, shown.size() - room);
    }
    p.write(r, 0, 0, padded(shown, r.width, pad), attr);
    if (focused) {
        p.canvas.setCursor(p.row(r), p.col(r, static_cast<int>(shown.size())));
    }
}

void drawButton(const Painter &p, const Rect &r, const ControlView &c, bool focused)
{
    uint8_t attr = stateAttr(c, focused);
    if (c.defaultButton) {
        attr |= kBold;
    }
    p.write(r, 0, 0, focused ? "[ " : "< ", attr);
    drawCaption(p, r, 2, c.text, attr);
    p.write(r, 0, 2 + static_cast<int>(plainText(c.text).size()), focused ? " ]" : " >", attr);
    if (focused) {
        p.canvas.setCursor(p.row(r), p.col(r, 2));
    }
}

void drawCheck(const Painter &p, const Rect &r, const ControlView &c, bool focused)
{
    bool radio = c.kind == ControlKind::RadioButton;
    std::string box = radio ? (c.checked ? "(*)" : "( )") : (c.checked ? "[X]" : "[ ]");
    p.write(r, 0, 0, box, stateAttr(c, focused));
    p.write(r, 0, 3, " ", kNormal);
    drawCaption(p, r, 4, c.text, c.enabled ? kNormal : kDim);
    if (focused) {
        p.canvas.setCursor(p.row(r), p.col(r, 1));
    }
}

void drawGroup(const Painter &p, const Rect &r, const ControlView &c)
{
    // The rule runs across the whole width first; the text then covers part of it from column 2.
    for (int i = 0; i < r.width; ++i) {
        p.canvas.put(p.row(r), p.col(r, i), kHorizontal);
    }
    std::string text = plainText(c.text);
    if (!text.empty()) {
        p.write(r, 0, 2, " " + text + " ", c.enabled ? kNormal : kDim);
    }
}

std::string comboText(const ControlView &c)
{
    // A valid selection wins over the text, so the text shows only when the selection is out of
    // range, such as -1.
    if (c.selection >= 0 && c.selection < static_cast<int>(c.items.size())) {
        return c.items[c.selection];
    }
    return c.text;
}

void drawCombo(const Painter &p, const Rect &r, const ControlView &c, bool focused)
{
    int room = std::max(r.width - 2, 0);
    std::string text = comboText(c).substr(0, room);
    p.write(r, 0, 0, padded(text, room) + " v", stateAttr(c, focused));
    if (focused) {
        p.canvas.setCursor(p.row(r), p.col(r));
    }
}

// A list of several selected marks its selected entries (its current one
// shows by the cursor); any other its current entry.
bool entrySelected(const ControlView &c, int index)
{
    if (c.severalSelected) {
        return index < static_cast<int>(c.selected.size()) && c.selected[index];
    }
    return index == c.selection;
}


// Entries from the one that keeps the current entry in view.
void drawEntries(const Painter &p, const Rect &r, const ControlView &c, bool focused)
{
    int count = static_cast<int>(c.items.size());
    // The current entry sits on the bottom row once the list scrolls: with 20 entries, 6 rows and
    // entry 9 current, top is 4 and entries 4 to 9 show. A selection of -1 gives 0. The inner max
    // keeps the upper bound from falling below 0, which std::clamp requires.
    int top = std::clamp(c.selection - r.height + 1, 0, std::max(0, count - r.height));
    for (int i = 0; i < r.height; ++i) {
        int index = top + i;
        std::string line;
        uint8_t attr = c.enabled ? kNormal : kDim;
        if (index < count) {
            bool selected = entrySelected(c, index);
            line = (selected ? ">" : " ") + expandTabs(c.items[index], c.tabStops);
            if (selected) {
                attr |= kReverse;
            }
        }
        p.write(r, i, 0, padded(line, r.width), attr);
    }
    if (focused) {
        int caret = std::clamp(c.selection - top, 0, std::max(r.height - 1, 0));
        p.canvas.setCursor(p.row(r, caret), p.col(r));
    }
}

// An open drop-down list hangs below its field, over whatever is there.
void drawDropped(const Painter &p, const Rect &field, const ControlView &c)
{
    int rows = std::clamp(static_cast<int>(c.items.size()), 1, 8);
    // For a field on row 5 the frame's top edge is on row 6 and the entries start on row 7.
    Rect list{field.row + 2, field.col, rows, field.width};  // the frame just below the field
    Rect screen{p.row(list) - 1, p.col(list) - 1, rows + 2, field.width + 2};
    // The list may reach past the window's own box, so the clip is lifted for the frame and then
    // narrowed to the rows of entries.
    p.canvas.unclip();
    p.canvas.frame(screen, "");
    p.canvas.clip({screen.row + 1, screen.col + 1, rows, field.width});
    ControlView entries = c;
    drawEntries(p, list, entries, true);
}

void drawControl(const Painter &p, const WindowView &window, const Layout &layout, int index)
{
    const ControlView &c = window.controls[index];
    const Rect &r = layout.controls[index];
    bool focused = index == window.focus;
    switch (c.kind) {
    case ControlKind::Label:
        drawLabel(p, r, c, layout.lines[index].empty() ? std::vector<std::string>{plainText(c.text)}
                                                       : layout.lines[index]);
        break;
    case ControlKind::Icon:
        p.write(r, 0, 0, "(" + c.text.substr(0, 1) + ")", kBold);
        break;
    case ControlKind::Edit:
        drawEdit(p, r, c, focused);
        break;
    case ControlKind::PushButton:
        drawButton(p, r, c, focused);
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        drawCheck(p, r, c, focused);
        break;
    case ControlKind::GroupBox:
        drawGroup(p, r, c);
        break;
    case ControlKind::ComboBox:
        drawCombo(p, r, c, focused);
        break;
    case ControlKind::ListBox:
        drawEntries(p, r, c, focused);
        break;
    }
}

}  // namespace

void drawWindow(Canvas &canvas, const WindowView &window, const Layout &layout)
{
    canvas.unclip();
    canvas.frame(layout.box, plainText(window.caption));
    // Reset before the controls are drawn, because the focused one sets the cursor; after them it
    // would undo that.
    canvas.setCursor(-1, -1);
    Painter painter{canvas, layout};
    Rect inside{layout.innerRow, layout.innerCol, layout.innerHeight, layout.innerWidth};
    int dropped = -1;
    for (size_t i = 0; i < window.controls.size(); ++i) {
        const ControlView &c = window.controls[i];
        if (!c.visible || layout.controls[i].empty()) {
            continue;
        }
        canvas.clip(inside);
        drawControl(painter, window, layout, static_cast<int>(i));
        // Only remembered here, since controls later in the order would paint over an open list.
        // If several are open, the last one is drawn.
        if (c.kind == ControlKind::ComboBox && c.dropped) {
            dropped = static_cast<int>(i);
        }
    }
    if (dropped >= 0) {
        drawDropped(painter, layout.controls[dropped], window.controls[dropped]);
    }
    canvas.unclip();
}

}  // namespace tui
