// What the front ends show of a window, and the script driver's text of it.
#include <cstdio>
#include <string>

#include <mfc/frontend.h>

#include "control_state.h"
#include "controls_internal.h"
#include "dialog_manager.h"

namespace mfc {
namespace {

// Takes a snapshot of a window and its controls and renders it as text. describeWindow visits the
// controls and has describeControl read each one through messages and window calls, with helpers
// for buttons and lists, into a ControlView. renderWindow then works from the finished WindowView
// alone and does not query the windows again. The class name decides which messages a control is
// sent and which kind it gets, and that kind in turn steers part of the rendering.
std::string textOf(HWND hwnd)
{
    int n = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), n + 1)));
    return text;
}

std::string entryText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index)
{
    LRESULT n = SendMessageA(hwnd, lengthMessage, static_cast<WPARAM>(index), 0);
    // A negative length is an error answer and must not reach the size computation below.
    if (n < 0) {
        return "";
    }
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(hwnd, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

std::string lower(std::string s)
{
    for (char &c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

void describeButton(ControlView &v)
{
    // The type is a number within the masked bits, not a set of flags, so it is compared as a
    // whole; types not listed count as plain buttons.
    switch (v.style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: v.kind = "default"; break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: v.kind = "check"; break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: v.kind = "radio"; break;
    case BS_GROUPBOX: v.kind = "group"; break;
    default: v.kind = "button"; break;
    }
    v.checked = SendMessageA(v.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void describeList(ControlView &v, bool combo)
{
    // List and combo boxes use different message numbers for the same questions, so the set is
    // chosen once and the loop serves both.
    UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
    UINT len = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    UINT text = combo ? CB_GETLBTEXT : LB_GETTEXT;
    LRESULT n = SendMessageA(v.hwnd, count, 0, 0);
    for (int i = 0; i < n; ++i) {
        v.items.push_back(entryText(v.hwnd, len, text, i));
    }
    v.selection = static_cast<int>(SendMessageA(v.hwnd, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    if (!combo) {
        v.tabStops = listTabStops(v.hwnd);
    }
    // The index list is filled just for multiple-selection list boxes; for the others, selection
    // tells it all.
    if (!combo && (v.style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0) {
        for (int i = 0; i < n; ++i) {
            // LB_GETSEL answers a negative value on error, so only positive answers count as
            // selected.
            if (SendMessageA(v.hwnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) {
                v.selected.push_back(i);
            }
        }
    }
}

ControlView describeControl(HWND hwnd, HWND focus)
{
    ControlView v;
    v.hwnd = hwnd;
    v.id = GetDlgCtrlID(hwnd);
    v.style = styleOf(hwnd);
    v.enabled = IsWindowEnabled(hwnd) != FALSE;
    v.visible = IsWindowVisible(hwnd) != FALSE;
    v.focused = hwnd == focus;
    v.text = textOf(hwnd);
    char name[64];
    // A failed call leaves the class name empty, and such a window ends in the last branch with an
    // empty kind.
    std::string cls = GetClassNameA(hwnd, name, sizeof name) > 0 ? name : "";
    if (cls == WC_STATIC) {
        v.kind = (v.style & SS_TYPEMASK) == SS_ICON ? "icon" : "static";
        if (v.kind == "icon") {
            // An icon has no useful window text, so the image's name takes its place and also
            // serves as the message box icon in describeWindow.
            v.text = QlImageName(reinterpret_cast<void *>(SendMessageA(hwnd, STM_GETICON, 0, 0)));
        }
    } else if (cls == WC_EDIT) {
        v.kind = "edit";
        auto mask = static_cast<char>(SendMessageA(hwnd, EM_GETPASSWORDCHAR, 0, 0));
        if (mask != 0) {
            // A masked edit shows its mask character once per character of text: "abc" with '*'
            // becomes "***".
            v.text.assign(v.text.size(), mask);
        }
    } else if (cls == WC_BUTTON) {
        describeButton(v);
    } else if (cls == WC_LISTBOX) {
        v.kind = "list";
        describeList(v, false);
    } else if (cls == WC_COMBOBOX) {
        v.kind = "combo";
        describeList(v, true);
    } else if (cls == WC_DIALOG) {
        v.kind = "page";
    } else {
        // Windows of other classes are still listed, under their class name in lower case.
        v.kind = lower(cls);
    }
    return v;
}

// Escapes quotes, backslashes, line breaks and tabs, so a text with several lines still takes one
// line of output.
std::string quoted(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

}  // namespace

WindowView describeWindow(HWND window)
{
    WindowView view;
    view.hwnd = window;
    view.messageBox = isMessageBox(window);
    view.caption = textOf(window);
    view.templateId = static_cast<int>(GetWindowLongPtrA(window, kDialogTemplate));
    // Read once before the walk, so all controls are compared with the same focus window.
    HWND focus = GetFocus();
    forEachControl(window, [&](HWND c) {
        ControlView v = describeControl(c, focus);
        // The name is copied up for the heading before v is moved away; the icon control itself
        // stays in the list.
        if (view.messageBox && v.kind == "icon") {
            view.icon = v.text;
        }
        view.controls.push_back(std::move(v));
    });
    return view;
}

// Writes a heading and then one line per control. States are named only where they differ from the
// usual, such as disabled or hidden.
std::string renderWindow(const WindowView &view)
{
    std::string out;
    if (view.messageBox) {
        out = "=== message box " + quoted(view.caption) + (view.icon.empty() ? "" : " " + view.icon) + "\n";
    } else {
        out = "=== dialog " + std::to_string(view.templateId) + " " + quoted(view.caption) + "\n";
    }
    for (const ControlView &c : view.controls) {
        char head[48];
        // snprintf cuts an overlong kind to fit head; the widths are minimums that keep the
        // columns aligned.
        std::snprintf(head, sizeof head, "  %-8s %6d ", c.kind.c_str(), c.id);
        out += head + quoted(c.text);
        if (!c.items.empty()) {
            out += " [";
            for (size_t i = 0; i < c.items.size(); ++i) {
                out += (i ? ", " : "") + quoted(c.items[i]);
            }
            out += "]";
        }
        // Also covers a multiple-selection list with nothing selected, which then shows its single
        // selection value.
        if ((c.kind == "list" || c.kind == "combo") && c.selected.empty()) {
            out += " sel=" + std::to_string(c.selection);
        }
        if (!c.selected.empty()) {
            out += " sel=";
            for (size_t i = 0; i < c.selected.size(); ++i) {
                // With entries 0 and 2 selected, the line gets " sel=0,2".
                out += (i ? "," : "") + std::to_string(c.selected[i]);
            }
        }
        if (c.checked) out += " checked";
        if (!c.enabled) out += " disabled";
        if (!c.visible) out += " hidden";
        if (c.focused) out += " focus";
        out += "\n";
    }
    return out;
}

}  // namespace mfc
