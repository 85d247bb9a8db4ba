// The front ends: what shows the program's windows to a person (the
// terminal) or to a test (the script driver), and how either feeds input.
//
// The framework keeps the stack of open top-level windows (dialogs and
// message boxes, oldest first; the last is the active one). A modal loop
// dispatches every queued message; when the queue is empty it calls the
// front end's idle(), which waits for the user's next input and applies it
// through the calls of mfc::user, or returns early when a message arrives.
// Pages (child dialogs) show inside the window that holds them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <mfc/dialogs.h>

namespace mfc {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Waits for one input, or for a message (QlWaitMessage); returns soon
    // after either.
    virtual void idle() = 0;
    // A top-level window opened or closed; drawing may follow.
    virtual void windowOpened(HWND) {}
    virtual void windowClosed(HWND) {}
    // The wait cursor went on, pictured by `note`, or off (an empty note).
    virtual void waitNote(const std::string &) {}
    // See takeInputDuringWait below.
    virtual void takeInputDuringWait() {}
};

// The front end in use (nullptr: none; modal loops then only wait for
// messages). The framework does not own it.
void setFrontEnd(FrontEnd *frontEnd);
FrontEnd *frontEnd();

// The note that pictures the wait cursor while it is on (a line on the
// terminal, a line of the transcript); empty gives back the class library's
// own, "Please wait...". A program whose waits end on Escape says so here.
void setWaitNote(const std::string &note);
// For a loop of the program's own that waits with the wait cursor on and
// dispatches only the messages it waits for: takes what the person typed
// meanwhile, without applying it. An Escape is posted to the active window
// as WM_KEYDOWN VK_ESCAPE, where the loop may take it as a cancel (left
// there, the window has it once the loop ends); every other key waits, in
// order, for the next modal loop's idle time. Cheap when nothing was typed.
void takeInputDuringWait();

// Chooses and installs the front end from the program's arguments, and
// removes the arguments it used: `--script FILE` (or `--script -` for
// standard input) runs the script driver, as does standard input or output
// not being a terminal; otherwise the terminal front end. Also routes
// message boxes through the framework. 0, or an exit code for a script
// that cannot be opened (after a message on standard error).
int startFrontEnd(int &argc, char **argv);
// Ends what startFrontEnd began; the script driver's result: 0 when every
// command ran, otherwise the code of the failure.
int stopFrontEnd();

// The script driver on its own, for tests: reads commands from `in` and
// writes the transcript to `out` (neither is closed). A failed command ends
// the process with exit code 2, a script that ends while a window is open
// with 3.
std::unique_ptr<FrontEnd> makeScriptDriver(std::FILE *in, std::FILE *out);
// Routes MessageBox through the framework's message boxes (and the front
// end), or back to the window layer's default.
void routeMessageBoxes(bool on);

// The open top-level windows, oldest first.
std::vector<HWND> openWindows();
HWND activeWindow();

// What a front end shows of a window.
struct ControlView {
    HWND hwnd = nullptr;
    int id = 0;
    std::string kind;  // "static", "icon", "edit", "button", "default", "check", "radio",
                       // "group", "list", "combo", "page", or the class name in lower case
    std::string text;  // password characters shown as such
    DWORD style = 0;
    bool enabled = true;
    bool visible = true;
    bool focused = false;
    bool checked = false;
    int selection = -1;             // list and combo: the current entry
    std::vector<std::string> items; // list and combo entries
    std::vector<int> selected;      // list with several selected
    std::vector<int> tabStops;      // list: its tab stops in dialog units
};

struct WindowView {
    HWND hwnd = nullptr;
    bool messageBox = false;
    std::string caption;
    std::string icon;      // message boxes: "stop", "question", "exclamation", "information" or ""
    int templateId = 0;    // dialogs made from a template
    std::vector<ControlView> controls;  // in template order, pages' controls after their page
};

WindowView describeWindow(HWND window);
// The view as the script driver prints it (see README.md).
std::string renderWindow(const WindowView &view);

// The user's input. Each call acts as a person would: it is refused (false,
// with the reason in `error` when given) for a control that is disabled or
// hidden, or not in the active window.
namespace user {
bool typeText(HWND control, const std::string &text, std::string *error = nullptr);
bool replaceText(HWND control, const std::string &text, std::string *error = nullptr);
bool click(HWND control, std::string *error = nullptr);
// Makes a check box checked or unchecked (clicking it when it is not).
bool setCheck(HWND control, bool checked, std::string *error = nullptr);
// Chooses the entry of a list or combo box, as a click on it does; with
// `add` an extended list keeps its other selected entries.
bool select(HWND control, int index, bool add = false, std::string *error = nullptr);
bool doubleClick(HWND control, int index, std::string *error = nullptr);
// Enter, Escape, Tab (with shift: backwards), or a character for the
// focused control, in the active window.
bool key(HWND window, int virtualKey, bool shift = false, std::string *error = nullptr);
}  // namespace user

// Whether the window is a message box made by the framework.
bool isMessageBox(HWND window);

}  // namespace mfc
