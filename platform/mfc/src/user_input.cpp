// The user's input as both front ends apply it. Each action is refused, as
// a person could not do it, on a control that is disabled or hidden or
// that lies outside the active window.
#include <string>

#include <mfc/frontend.h>

#include "control_state.h"
#include "dialog_manager.h"

namespace mfc {
namespace {

// An empty string stands for a class name that could not be read. It equals none of the names
// compared below, so ofClass refuses such a control.
std::string className(HWND hwnd)
{
    char name[64];
    return GetClassNameA(hwnd, name, sizeof name) > 0 ? std::string(name) : std::string();
}

// The result is false in every case, so a check can report and leave in one return statement. A
// caller that wants no reason passes a null error.
bool refuse(std::string *error, const std::string &why)
{
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

// The handle is tested first because the later questions are put to a live window, and the first
// failed test supplies the reason. The actions below call this before they send anything, so a
// refused action leaves the control untouched.
bool reachable(HWND control, std::string *error)
{
    if (!IsWindow(control)) {
        return refuse(error, "no such control");
    }
    int id = GetDlgCtrlID(control);
    std::string name = "control " + std::to_string(id);
    if (topLevelOf(control) != activeWindow()) {
        return refuse(error, name + " is not in the active window");
    }
    if (!IsWindowVisible(control)) {
        return refuse(error, name + " is hidden");
    }
    // A control inside a disabled parent, such as a page of a sheet, is refused as well. The walk
    // ends below the active window, whose own enabled state is not asked.
    for (HWND w = control; w != nullptr && w != activeWindow(); w = GetParent(w)) {
        if (!IsWindowEnabled(w)) {
            return refuse(error, name + " is disabled");
        }
    }
    return true;
}

bool ofClass(HWND control, const char *wanted, std::string *error)
{
    if (className(control) != wanted) {
        return refuse(error, "control " + std::to_string(GetDlgCtrlID(control)) + " is no " + wanted);
    }
    return true;
}

// Buttons, and controls of a class the program registered (such as a
// browse button a page puts beside a name field): a click is their BM_CLICK
// to answer. The class library's other controls cannot be clicked.
bool pressable(HWND control, std::string *error)
{
    const std::string name = className(control);
    // A name on this list cannot be WC_BUTTON, so ofClass is called just to word the refusal.
    // Buttons and registered classes match nothing here and pass.
    for (const char *other : {WC_STATIC, WC_EDIT, WC_LISTBOX, WC_COMBOBOX, WC_DIALOG}) {
        if (name == other) {
            return ofClass(control, WC_BUTTON, error);
        }
    }
    return true;
}

void typeInto(HWND control, const std::string &text)
{
    for (char c : text) {
        // Where char is signed, the byte 0xE9 would widen to a huge WPARAM. The cast keeps it at
        // 233.
        SendMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
}

}  // namespace

namespace user {

bool typeText(HWND control, const std::string &text, std::string *error)
{
    if (!reachable(control, error) || !ofClass(control, WC_EDIT, error)) {
        return false;
    }
    SetFocus(control);
    typeInto(control, text);
    return true;
}

bool replaceText(HWND control, const std::string &text, std::string *error)
{
    if (!reachable(control, error) || !ofClass(control, WC_EDIT, error)) {
        return false;
    }
    // The focus moves before the first character, so that whatever the program does on a focus
    // change is done before the text arrives.
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
    // With everything selected, the first character typed replaces the old text. Empty text sends
    // no character, so a backspace has to delete the selection.
    if (text.empty()) {
        SendMessageA(control, WM_CHAR, VK_BACK, 0);
    }
    typeInto(control, text);
    return true;
}

bool click(HWND control, std::string *error)
{
    if (!reachable(control, error) || !pressable(control, error)) {
        return false;
    }
    // A control outside the tab order is clicked without taking the focus, which stays where it
    // was.
    if ((styleOf(control) & WS_TABSTOP) != 0) {
        SetFocus(control);
    }
    SendMessageA(control, BM_CLICK, 0, 0);
    return true;
}

bool setCheck(HWND control, bool checked, std::string *error)
{
    if (!reachable(control, error) || !ofClass(control, WC_BUTTON, error)) {
        return false;
    }
    // A click is sent only when the state has to change, so the program gets the same BM_CLICK as
    // from a person. A button already in the wanted state counts as success and gets no message.
    bool now = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return now == checked || click(control, error);
}

bool select(HWND control, int index, bool add, std::string *error)
{
    if (!reachable(control, error)) {
        return false;
    }
    std::string cls = className(control);
    if (cls == WC_COMBOBOX) {
        if (index < 0 || index >= SendMessageA(control, CB_GETCOUNT, 0, 0)) {
            return refuse(error, "no such entry");
        }
        SetFocus(control);
        SendMessageA(control, CB_SHOWDROPDOWN, TRUE, 0);
        // The old selection must be read before CB_SETCURSEL overwrites it. Setting a selection by
        // message does not notify the parent, so the notification is sent by hand, while the list
        // is still down, and only for a real change.
        bool changed = SendMessageA(control, CB_GETCURSEL, 0, 0) != index;
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        if (changed) {
            notifyParent(control, CBN_SELCHANGE);
        }
        SendMessageA(control, CB_SHOWDROPDOWN, FALSE, 0);
        return true;
    }
    if (cls != WC_LISTBOX) {
        return refuse(error, "control " + std::to_string(GetDlgCtrlID(control)) + " has no entries");
    }
    if (index < 0 || index >= SendMessageA(control, LB_GETCOUNT, 0, 0)) {
        return refuse(error, "no such entry");
    }
    SetFocus(control);
    bool several = (styleOf(control) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
    // Adding toggles one entry and leaves the others alone: an entry that is on goes off. In a
    // list that holds a single selection, add has no effect and the entry simply becomes the
    // selection.
    if (several && add) {
        bool on = SendMessageA(control, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
        SendMessageA(control, LB_SETSEL, on ? FALSE : TRUE, index);
    } else {
        SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    // A list box without LBS_NOTIFY does not report to its parent, so the program hears nothing
    // here either.
    if ((styleOf(control) & LBS_NOTIFY) != 0) {
        notifyParent(control, LBN_SELCHANGE);
    }
    return true;
}

bool doubleClick(HWND control, int index, std::string *error)
{
    // The first click of the pair selects the entry, with its notification, before the double
    // click is reported. The checks on control and index are made there too.
    if (!select(control, index, false, error)) {
        return false;
    }
    std::string cls = className(control);
    if (cls == WC_COMBOBOX) {
        notifyParent(control, CBN_DBLCLK);
    } else if ((styleOf(control) & LBS_NOTIFY) != 0) {
        notifyParent(control, LBN_DBLCLK);
    }
    return true;
}

bool key(HWND window, int virtualKey, bool shift, std::string *error)
{
    if (window == nullptr || window != activeWindow()) {
        return refuse(error, "no active window");
    }
    HWND focus = GetFocus();
    // The focus may be nowhere or in another top-level window. Tab, Escape and Enter still work
    // then, but a plain character has no receiver and is refused.
    bool focusHere = focus != nullptr && topLevelOf(focus) == window;
    switch (virtualKey) {
    case VK_TAB:
        moveFocus(window, shift);
        return true;
    case VK_ESCAPE:
        pressEscape(window);
        return true;
    case VK_RETURN:
        // Enter goes into the text only when both style bits are set. An edit with just one of
        // them lets Enter act on the window, like any other control.
        if (focusHere && className(focus) == WC_EDIT &&
            (styleOf(focus) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN)) {
            SendMessageA(focus, WM_CHAR, '\r', 0);
        } else {
            pressEnter(window);
        }
        return true;
    default:
        if (!focusHere) {
            return refuse(error, "no control has the focus");
        }
        SendMessageA(focus, WM_CHAR, static_cast<WPARAM>(virtualKey), 0);
        return true;
    }
}

}  // namespace user
}  // namespace mfc
