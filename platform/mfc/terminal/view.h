// What the terminal front end draws: a plain picture of one window (a
// dialog, a page or a message box) and its controls in template order,
// taken from the framework each time the window opens or changes.
#pragma once

#include <string>
#include <vector>

namespace tui {

enum class ControlKind {
    Label,       // static text
    Icon,        // static icon; its text names the icon ("!", "i", "x", "?")
    Edit,
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    ListBox,
    ComboBox,    // drop-down list
};

enum class Align { Left, Center, Right };

struct ControlView {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    std::string text;  // caption with its '&' mnemonic, or an edit's contents
    bool enabled = true;
    bool visible = true;
    bool defaultButton = false;
    bool inPlace = false;  // a push button drawn where it stands, not in the row of buttons
    bool checked = false;
    bool password = false;
    bool readOnly = false;
    bool multiLine = false;
    Align align = Align::Left;
    std::vector<std::string> items;  // list and combo boxes
    bool severalSelected = false;    // a list box whose entries are selected one by one
    std::vector<bool> selected;      // such a list box's selected entries
    int selection = -1;              // list and combo boxes: current entry, -1 none
    bool dropped = false;            // combo box: its list is open
    std::vector<int> tabStops;       // list box: in dialog units (none: every 32)
};

struct WindowView {
    std::string caption;
    std::vector<ControlView> controls;
    int focus = -1;  // index into controls, -1 none
};

// The caption without its '&' markers ("&&" stands for one '&').
std::string plainText(const std::string &caption);
// The mnemonic letter of a caption in lower case, or 0.
char mnemonicOf(const std::string &caption);
// Position of the mnemonic letter in plainText(caption), or -1.
int mnemonicColumn(const std::string &caption);

// Controls that can hold the focus when enabled and visible.
bool takesFocus(const ControlView &control);

// A list entry with its tabs turned into spaces up to the tab stops (in
// dialog units, a quarter of a character).
std::string expandTabs(const std::string &text, const std::vector<int> &stops);

}  // namespace tui
