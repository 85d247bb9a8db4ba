// Keys as the terminal delivers them, and what each one asks of the window
// in front: the front end turns a key into commands on its controls.
#pragma once

#include <functional>
#include <vector>

#include "view.h"

namespace tui {

struct Key {
    enum Code {
        None, Char, Alt, Tab, BackTab, Enter, Escape, Backspace, Up, Down, Home, End,
        PageUp, PageDown, Drop, Resize,
    } code = None;
    char ch = 0;  // Char and Alt
};

// Reads one key. `read(timeoutMs)` returns the terminal's next code
// (ncurses' getch values, -1 when nothing came within the timeout); Alt with
// a letter arrives as Escape followed at once by the letter.
Key readKey(const std::function<int(int timeoutMs)> &read);

// How long an Escape waits for the letter of an Alt combination.
constexpr int kAltDelayMs = 50;

// The code the terminal gives for Alt with an up or down arrow when its
// description names that key (beyond ncurses' own codes).
constexpr int kAltArrowCode = 0x7ffff;

struct Command {
    enum Kind {
        Focus,      // move the focus to `control`
        Tab,        // the dialog's Tab key: to the next control (value 1) or back (-1)
        Type,       // type `ch` into the focused edit
        Erase,      // erase the character before the caret of the focused edit
        Click,      // press a button, toggle a check box, pick a radio button
        Select,     // make entry `value` current in a list or combo box
        Toggle,     // select entry `value` of a list of several selected, or take it out
        DropDown,   // open the combo box's list
        CloseUp,    // close it again
        Enter,      // the dialog's Enter key (the default button when enabled)
        Escape,     // the dialog's Escape key (cancel)
        Redraw,
    } kind;
    int control = -1;  // index into the window's controls
    int value = 0;
    char ch = 0;
};

std::vector<Command> interpret(const WindowView &window, const Key &key);

}  // namespace tui
