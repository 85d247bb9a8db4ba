#include "keys.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <curses.h>

namespace tui {
namespace {

constexpr int kEscape = 27;
constexpr int kPageStep = 5;

bool isEntryList(const ControlView &c)
{
    return c.kind == ControlKind::ListBox || c.kind == ControlKind::ComboBox;
}

bool isTextEdit(const ControlView &c) { return c.kind == ControlKind::Edit && !c.readOnly; }

// A letter typed in a list moves to the next entry that starts with it.
int entryByLetter(const ControlView &c, char letter)
{
    int count = static_cast<int>(c.items.size());
    for (int step = 1; step <= count; ++step) {
        int index = (std::max(c.selection, -1) + step + count) % count;
        const std::string &item = c.items[index];
        if (!item.empty() && std::tolower(static_cast<unsigned char>(item[0])) ==
                                 std::tolower(static_cast<unsigned char>(letter))) {
            return index;
        }
    }
    return -1;
}

std::vector<Command> moveInList(const ControlView &c, int index, const Key &key)
{
    int count = static_cast<int>(c.items.size());
    if (count == 0) {
        return {};
    }
    int at = c.selection;
    switch (key.code) {
    case Key::Up: at = at < 0 ? 0 : at - 1; break;
    case Key::Down: at = at < 0 ? 0 : at + 1; break;
    case Key::PageUp: at -= kPageStep; break;
    case Key::PageDown: at = at < 0 ? kPageStep - 1 : at + kPageStep; break;
    case Key::Home: at = 0; break;
    case Key::End: at = count - 1; break;
    case Key::Char: at = entryByLetter(c, key.ch); break;
    default: return {};
    }
    if (key.code == Key::Char && at < 0) {
        return {};
    }
    at = std::clamp(at, 0, count - 1);
    if (at == c.selection) {
        return {};
    }
    return {{Command::Select, index, at}};
}

// How many visible controls carry the mnemonic `letter` (lower case).
int carriers(const WindowView &window, char letter)
{
    int n = 0;
    for (const ControlView &c : window.controls) {
        n += c.visible && mnemonicOf(c.text) == letter ? 1 : 0;
    }
    return n;
}

// Alt with a letter: the next control (after the focus, wrapping) whose
// caption carries it. A label or group box hands the focus on to the
// control after it. A button is pressed only when no other control carries
// the letter (a page's "&Add..." beside its sheet's "&Apply"): otherwise the
// letter moves the focus from one to the next, and Space presses it.
std::vector<Command> mnemonic(const WindowView &window, char letter)
{
    int count = static_cast<int>(window.controls.size());
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const bool unique = carriers(window, letter) == 1;
    for (int step = 1; step <= count; ++step) {
        int index = (std::max(window.focus, -1) + step + count) % count;
        const ControlView &c = window.controls[index];
        if (!c.visible || mnemonicOf(c.text) != letter) {
            continue;
        }
        switch (c.kind) {
        case ControlKind::Label:
        case ControlKind::GroupBox: {
            int target = index + 1 < count ? index + 1 : -1;
            if (target >= 0 && takesFocus(window.controls[target])) {
                return {{Command::Focus, target}};
            }
            return {};
        }
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            if (!c.enabled) {
                return {};
            }
            if (!unique) {
                return {{Command::Focus, index}};
            }
            return {{Command::Focus, index}, {Command::Click, index}};
        default:
            if (!takesFocus(c)) {
                return {};
            }
            return {{Command::Focus, index}};
        }
    }
    return {};
}

// The rest of a sequence the terminal's description does not name: Alt
// with an up or down arrow ("1;3A", "1;3B") opens a list; any other is
// dropped whole, so that its bytes are not taken for typed letters.
Key escapeSequence(const std::function<int(int timeoutMs)> &read)
{
    std::string body;
    for (int i = 0; i < 16; ++i) {
        int code = read(kAltDelayMs);
        if (code < 0x20 || code > 0x7e) {
            return {};
        }
        if (code >= 0x40) {  // the final byte
            body += static_cast<char>(code);
            break;
        }
        body += static_cast<char>(code);
    }
    if (body == "1;3A" || body == "1;3B") {
        return {Key::Drop};
    }
    return {};
}

}  // namespace

Key readKey(const std::function<int(int timeoutMs)> &read)
{
    int code = read(-1);
    switch (code) {
    case -1: return {};
    case '\t': return {Key::Tab};
    case KEY_BTAB: return {Key::BackTab};
    case '\r': case '\n': case KEY_ENTER: return {Key::Enter};
    case KEY_BACKSPACE: case 127: case 8: return {Key::Backspace};
    case KEY_UP: return {Key::Up};
    case KEY_DOWN: return {Key::Down};
    case KEY_HOME: return {Key::Home};
    case KEY_END: return {Key::End};
    case KEY_PPAGE: return {Key::PageUp};
    case KEY_NPAGE: return {Key::PageDown};
    case KEY_F(4): return {Key::Drop};
    case KEY_RESIZE: return {Key::Resize};
    case kAltArrowCode:
        return {Key::Drop};
    case kEscape: {
        int next = read(kAltDelayMs);
        if (next == KEY_DOWN || next == KEY_UP) {
            return {Key::Drop};  // Alt with an arrow opens or closes a drop-down list
        }
        if (next == '[' || next == 'O') {
            return escapeSequence(read);
        }
        if (next > 0x20 && next < 0x7f) {
            return {Key::Alt, static_cast<char>(next)};
        }
        return {Key::Escape};
    }
    default:
        if (code >= 0x20 && code < 0x7f) {
            return {Key::Char, static_cast<char>(code)};
        }
        return {};
    }
}

std::vector<Command> interpret(const WindowView &window, const Key &key)
{
    int focus = window.focus;
    bool hasFocus = focus >= 0 && focus < static_cast<int>(window.controls.size());
    const ControlView *c = hasFocus ? &window.controls[focus] : nullptr;
    bool dropped = c != nullptr && c->kind == ControlKind::ComboBox && c->dropped;

    switch (key.code) {
    case Key::None:
        return {};
    case Key::Resize:
        return {{Command::Redraw}};
    case Key::Tab:
    case Key::BackTab: {
        std::vector<Command> out;
        if (dropped) {
            out.push_back({Command::CloseUp, focus});
        }
        out.push_back({Command::Tab, -1, key.code == Key::Tab ? 1 : -1});
        return out;
    }
    case Key::Enter:
        return {{dropped ? Command::CloseUp : Command::Enter, dropped ? focus : -1}};
    case Key::Escape:
        return {{dropped ? Command::CloseUp : Command::Escape, dropped ? focus : -1}};
    case Key::Alt:
        return mnemonic(window, key.ch);
    case Key::Drop:
        if (c != nullptr && c->kind == ControlKind::ComboBox) {
            return {{dropped ? Command::CloseUp : Command::DropDown, focus}};
        }
        return {};
    default:
        break;
    }
    if (c == nullptr) {
        return {};
    }
    if (isEntryList(*c)) {
        if (c->severalSelected && key.code == Key::Char && key.ch == ' ') {
            if (c->selection < 0) {
                return {};
            }
            return {{Command::Toggle, focus, c->selection}};
        }
        return moveInList(*c, focus, key);
    }
    if (isTextEdit(*c)) {
        if (key.code == Key::Char) {
            return {{Command::Type, focus, 0, key.ch}};
        }
        if (key.code == Key::Backspace) {
            return {{Command::Erase, focus}};
        }
        return {};
    }
    bool pressable = c->kind == ControlKind::PushButton || c->kind == ControlKind::CheckBox ||
                     c->kind == ControlKind::RadioButton;
    if (pressable && key.code == Key::Char && key.ch == ' ') {
        return {{Command::Click, focus}};
    }
    return {};
}

}  // namespace tui
