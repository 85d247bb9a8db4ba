// The terminal front end on arbitrary input: the first bytes choose the
// screen's size and the texts of a window, the rest are the terminal's key
// codes. Each key is read, interpreted and applied to the window as the
// framework would, which is then laid out and drawn above a status line
// naming a help file of the input; no cell may hold a character that would
// move the terminal's cursor.
#include <cstddef>
#include <cstdint>
#include <string>

#include <curses.h>

#include "platform/mfc/terminal/canvas.h"
#include "platform/mfc/terminal/keys.h"
#include "platform/mfc/terminal/layout.h"
#include "platform/mfc/terminal/render.h"
#include "platform/mfc/terminal/status_line.h"

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;

    int next() { return at < size ? data[at++] : -1; }
    std::string text(size_t most)
    {
        std::string out;
        for (int c; out.size() < most && (c = next()) > 0;) {
            out += static_cast<char>(c);
        }
        return out;
    }
};

tui::WindowView windowFrom(Input &in)
{
    using tui::ControlKind;
    tui::WindowView w;
    w.caption = in.text(40);
    const ControlKind kinds[] = {ControlKind::Label, ControlKind::Edit, ControlKind::Label,
                                 ControlKind::ComboBox, ControlKind::GroupBox, ControlKind::CheckBox,
                                 ControlKind::ListBox, ControlKind::Icon, ControlKind::Label,
                                 ControlKind::PushButton, ControlKind::PushButton};
    for (ControlKind kind : kinds) {
        tui::ControlView c;
        c.kind = kind;
        c.text = in.text(kind == ControlKind::Label ? 200 : 30);
        int flags = in.next();
        c.enabled = (flags & 1) == 0;
        c.visible = (flags & 2) == 0;
        c.password = (flags & 4) != 0;
        c.multiLine = (flags & 8) != 0;
        c.align = static_cast<tui::Align>((flags >> 4) % 3);
        c.severalSelected = (flags & 0x40) != 0;
        if (kind == ControlKind::ComboBox || kind == ControlKind::ListBox) {
            for (int n = in.next() % 12; n > 0; --n) {
                c.items.push_back(in.text(50));
            }
            c.selection = c.items.empty() ? -1 : 0;
        }
        w.controls.push_back(c);
    }
    return w;
}

// What the framework would do with each command, enough to reach new states.
void apply(tui::WindowView &w, const tui::Command &command)
{
    int count = static_cast<int>(w.controls.size());
    tui::ControlView *c = command.control >= 0 && command.control < count ? &w.controls[command.control] : nullptr;
    switch (command.kind) {
    case tui::Command::Focus: w.focus = command.control; break;
    case tui::Command::Tab: w.focus = (w.focus + command.value + count + 1) % (count + 1) - 1; break;
    case tui::Command::Type: if (c) c->text += command.ch; break;
    case tui::Command::Erase: if (c && !c->text.empty()) c->text.pop_back(); break;
    case tui::Command::Click: if (c) c->checked = !c->checked; break;
    case tui::Command::Select: if (c) c->selection = command.value; break;
    case tui::Command::Toggle:
        if (c) {
            c->selected.resize(c->items.size());
            c->selected[command.value] = !c->selected[command.value];
        }
        break;
    case tui::Command::DropDown: if (c) c->dropped = true; break;
    case tui::Command::CloseUp: if (c) c->dropped = false; break;
    default: break;
    }
}

void checkCells(const tui::Canvas &canvas)
{
    for (int r = 0; r < canvas.rows(); ++r) {
        for (int col = 0; col < canvas.cols(); ++col) {
            unsigned char ch = static_cast<unsigned char>(canvas.at(r, col).ch);
            bool glyph = ch >= tui::kHorizontal && ch <= tui::kBottomRight;
            if (!glyph && (ch < 0x20 || ch == 0x7f)) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    int rows = in.next() % 40;
    int cols = in.next() % 100;
    tui::WindowView window = windowFrom(in);
    tui::StatusLine status;
    const std::string helpFile = in.text(300);
    const auto command = static_cast<unsigned>(in.next());
    const auto topic = static_cast<unsigned long>(in.next());
    status.set("help", tui::helpNotice(helpFile, command, topic, cols));
    // Bytes from 0xf0 up stand for the keys ncurses names.
    const int named[] = {KEY_UP, KEY_DOWN, KEY_HOME, KEY_END, KEY_PPAGE, KEY_NPAGE, KEY_BTAB,
                         KEY_BACKSPACE, KEY_F(4), KEY_RESIZE, KEY_ENTER, tui::kAltArrowCode};
    auto read = [&](int) {
        int code = in.next();
        return code >= 0xf0 ? named[(code - 0xf0) % 12] : code;
    };
    tui::Canvas canvas(rows, cols);
    for (int keys = 0; keys < 64 && in.at < in.size; ++keys) {
        for (const tui::Command &command : tui::interpret(window, tui::readKey(read))) {
            apply(window, command);
        }
        tui::drawWindow(canvas, window, tui::layOut(window, rows - status.rows(), cols));
        status.draw(canvas);
        checkCells(canvas);
    }
    return 0;
}
