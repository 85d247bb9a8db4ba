// Dialogs made from templates: creation, the default dialog procedure with
// its keys, modal loops, and the stack of open top-level windows.
#include "dialog_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <mutex>
#include <vector>

#include <mfc/frontend.h>

#include "control_state.h"

namespace mfc {
namespace {

// Top-level dialogs in the order they were opened, the newest last. The lock is held for each
// access to the vector.
struct WindowStack {
    std::mutex lock;
    std::vector<HWND> windows;
};

WindowStack &stack()
{
    // Allocated once and not deleted, so that windows closed while static objects are being
    // destroyed still find a valid stack.
    static auto *s = new WindowStack;
    return *s;
}

bool inStack(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(stack().lock);
    const auto &w = stack().windows;
    return std::find(w.begin(), w.end(), hwnd) != w.end();
}

void keepFocusOf(HWND coming);
void giveFocusBack();

void opened(HWND hwnd)
{
    keepFocusOf(hwnd);
    {
        std::lock_guard<std::mutex> guard(stack().lock);
        stack().windows.push_back(hwnd);
    }
    if (FrontEnd *fe = frontEnd()) {
        fe->windowOpened(hwnd);
    }
}

void closed(HWND hwnd)
{
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(stack().lock);
        auto &w = stack().windows;
        auto it = std::find(w.begin(), w.end(), hwnd);
        found = it != w.end();
        if (found) {
            w.erase(it);
        }
    }
    if (FrontEnd *fe = frontEnd(); fe != nullptr && found) {
        fe->windowClosed(hwnd);
    }
    if (found) {
        giveFocusBack();
    }
}

bool isChildWindow(HWND hwnd)
{
    return (styleOf(hwnd) & WS_CHILD) != 0;
}

// A page is a dialog that is itself a child window. Its controls count as controls of the host,
// which is why forEachControl descends into it.
bool isPage(HWND hwnd)
{
    char name[32];
    return isChildWindow(hwnd) && GetClassNameA(hwnd, name, sizeof name) > 0 &&
           std::string(name) == WC_DIALOG;
}

DWORD buttonKind(HWND hwnd)
{
    char name[32];
    if (GetClassNameA(hwnd, name, sizeof name) == 0 || std::string(name) != WC_BUTTON) {
        // Lies outside BS_TYPEMASK, so it equals no button type. Returning 0 would make other
        // controls look like BS_PUSHBUTTON.
        return 0xFFFF;
    }
    return styleOf(hwnd) & BS_TYPEMASK;
}

bool isPushButton(HWND hwnd)
{
    DWORD kind = buttonKind(hwnd);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// Shown and enabled within its dialog, whether or not the dialog itself
// is shown yet.
bool canHoldFocus(HWND hwnd)
{
    for (HWND w = hwnd; w != nullptr && isChildWindow(w); w = GetParent(w)) {
        if ((styleOf(w) & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) {
            return false;
        }
    }
    return true;
}

bool canTakeFocus(HWND hwnd)
{
    return (styleOf(hwnd) & WS_TABSTOP) != 0 && canHoldFocus(hwnd);
}

// A window that another comes in front of keeps the control that has the
// focus, and gets it back once it is in front again, as dialog managers
// do: else, after a message box or a dialog closes, no control of the
// window beneath has the focus and the keys typed next go nowhere.
void keepFocusOf(HWND coming)
{
    HWND focus = GetFocus();
    HWND holder = focus != nullptr ? topLevelOf(focus) : nullptr;
    if (holder != nullptr && holder != coming && inStack(holder)) {
        SetWindowLongPtrA(holder, kDialogFocus, reinterpret_cast<LONG_PTR>(focus));
    }
}

// The window in front lost the focus with the one that went (hidden or
// destroyed): it goes back to the control kept, or to the first tab stop
// when that one can no longer take it (disabled, hidden or gone meanwhile).
void giveFocusBack()
{
    HWND active = activeWindow();
    if (active == nullptr || GetWindowThreadProcessId(active, nullptr) != GetCurrentThreadId()) {
        return;
    }
    HWND focus = GetFocus();
    if (focus != nullptr && topLevelOf(focus) == active) {
        return;
    }
    auto kept = reinterpret_cast<HWND>(GetWindowLongPtrA(active, kDialogFocus));
    if (kept == nullptr || !IsWindow(kept) || topLevelOf(kept) != active || !canHoldFocus(kept)) {
        kept = GetNextDlgTabItem(active, nullptr, FALSE);
    }
    if (kept != nullptr) {
        SetFocus(kept);
    }
}

// The default button's id: DM_SETDEFID's, else the first default push
// button's, else IDOK.
int defaultId(HWND dialog)
{
    LONG_PTR set = GetWindowLongPtrA(dialog, kDialogDefId);
    // Zero means that no id was set, so DM_SETDEFID with 0 brings back the search through the
    // buttons.
    if (set != 0) {
        return static_cast<int>(set);
    }
    int id = IDOK;
    bool found = false;
    forEachControl(dialog, [&](HWND c) {
        // The visit cannot be stopped early, so `found` keeps the first match from being
        // overwritten by later ones.
        if (!found && buttonKind(c) == BS_DEFPUSHBUTTON) {
            id = GetDlgCtrlID(c);
            found = true;
        }
    });
    return id;
}

// Builds the same message a clicked button sends: the id in the low word, BN_CLICKED in the high
// word. Handlers need not tell keys from clicks.
void command(HWND dialog, int id, HWND control)
{
    SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Calls the program's dialog procedure and tells through `handled` whether default processing must
// be skipped. For ordinary messages a zero return means not handled. For WM_INITDIALOG zero is a
// real answer, namely that the focus is to be left alone, so it counts as handled.
LRESULT callDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool &handled)
{
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hwnd, DWLP_DLGPROC));
    handled = false;
    if (proc == nullptr) {
        return 0;
    }
    // Cleared before the call so that an answer left from an earlier message is not taken for this
    // one's.
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(hwnd, message, wParam, lParam);
    if (r == 0 && message != WM_INITDIALOG) {
        return 0;
    }
    handled = true;
    if (message == WM_INITDIALOG) {
        return r;
    }
    LONG_PTR answer = GetWindowLongPtrA(hwnd, DWLP_MSGRESULT);
    // A value stored in DWLP_MSGRESULT wins; otherwise the procedure's own return is passed on.
    // Returning TRUE with 5 in the slot gives 5, and with nothing stored gives 1.
    return answer != 0 ? answer : r;
}

LRESULT CALLBACK dialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) {
        closed(hwnd);
    }
    LRESULT result = DefDlgProcA(hwnd, message, wParam, lParam);
    if (message == WM_SHOWWINDOW && wParam == FALSE && !isChildWindow(hwnd)) {
        giveFocusBack();  // the window beneath is in front now
    }
    return result;
}

HWND createItem(HINSTANCE module, HWND dialog, const QL_DIALOG_ITEM &item)
{
    // WS_CHILD is forced because the menu argument is read as a control id only for child windows.
    DWORD style = item.style | WS_CHILD;
    auto id = reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id));
    return CreateWindowExA(0, item.className, item.text, style, item.x, item.y, item.cx, item.cy, dialog, id,
                           module, nullptr);
}

}  // namespace

void registerDialogClass()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = dialogWindowProc;
    // Takes the module that holds this function, so the class belongs to the library and not to
    // the program that happens to start it.
    wc.hInstance = QlModuleOfAddress(reinterpret_cast<const void *>(&registerDialogClass));
    wc.lpszClassName = WC_DIALOG;
    RegisterClassA(&wc);
}

// Climbs while the window is a child. A top-level window is returned itself, a child without a
// parent ends the climb, and nullptr gives nullptr.
HWND topLevelOf(HWND window)
{
    HWND w = window;
    while (w != nullptr && isChildWindow(w)) {
        HWND parent = GetParent(w);
        if (parent == nullptr) {
            break;
        }
        w = parent;
    }
    return w;
}

// Pages of one host may use the same ids: the control on the page that is
// shown is the one meant, else the first.
HWND findControl(HWND dialog, int id)
{
    HWND found = nullptr;
    HWND shown = nullptr;
    forEachControl(dialog, [&](HWND c) {
        if (GetDlgCtrlID(c) != id) {
            return;
        }
        if (found == nullptr) {
            found = c;
        }
        bool visible = true;
        // Only the pages between the control and the dialog are tested. A control hidden by its
        // own style can still be found, and so can one in a dialog not shown yet.
        for (HWND w = GetParent(c); visible && w != nullptr && w != dialog; w = GetParent(w)) {
            visible = (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0;
        }
        if (shown == nullptr && visible) {
            shown = c;
        }
    });
    return shown != nullptr ? shown : found;
}

// Visits a page before its controls, and those before the page's next sibling. The visitor must
// not destroy the window it is given, because the walk continues from that handle.
void forEachControl(HWND dialog, const std::function<void(HWND)> &visit)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        visit(c);
        if (isPage(c)) {
            forEachControl(c, visit);
        }
    }
}

HWND createDialog(HINSTANCE module, const QL_DIALOG_TEMPLATE *t, HWND parent, DLGPROC proc, LPARAM param)
{
    // Callers such as CreateDialogParamA pass on the result of their template lookup unchecked, so
    // a failed lookup is reported here.
    if (t == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The dialog is shown after WM_INITDIALOG, as its controls are complete then.
    DWORD style = t->style & ~WS_VISIBLE;
    HWND dialog = CreateWindowExA(0, WC_DIALOG, t->caption, style, 0, 0, t->cx, t->cy, parent, nullptr, module,
                                  nullptr);
    if (dialog == nullptr) {
        return nullptr;
    }
    // Set only after the window exists: messages sent during its creation find no procedure and
    // get default treatment. It is in place before the controls are made, so their notifications
    // can reach it.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SetWindowLongPtrA(dialog, kDialogTemplate, t->id);
    for (int i = 0; i < t->itemCount; ++i) {
        if (createItem(module, dialog, t->items[i]) == nullptr) {
            // The error is set after DestroyWindow, since the calls made during destruction could
            // replace it.
            DestroyWindow(dialog);
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
    }
    // Recorded before WM_INITDIALOG, so a dialog opened from that handler lands above this one on
    // the stack.
    if (!isChildWindow(dialog)) {
        opened(dialog);
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    bool handled = false;
    LRESULT setFocus = callDialogProc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param, handled);
    // The handler may have destroyed the dialog, for instance after failing to set itself up. The
    // handle must not be used after that.
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    if (setFocus != 0 && !isChildWindow(dialog)) {
        // Looked up again because the handler may have hidden, disabled or added controls since
        // `first` was found. A page does not take the focus away from its host.
        first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (first != nullptr) {
            SetFocus(first);
        }
    }
    if ((t->style & WS_VISIBLE) != 0) {
        ShowWindow(dialog, SW_SHOW);
    }
    return dialog;
}

// Tests `done` before each message, so a dialog already ended in WM_INITDIALOG returns without
// waiting for input.
void runModalLoop(const std::function<bool()> &done)
{
    MSG msg;
    while (!done()) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The program is ending: the outer loop must see the request too.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            // Empties the queue before going idle, so the front end acts only when the messages so
            // far have been handled.
            continue;
        }
        if (FrontEnd *fe = frontEnd()) {
            fe->idle();
        } else {
            // Without a front end the thread sleeps until a message arrives; the WM_NULL posted by
            // EndDialog wakes it.
            QlWaitMessage(INFINITE);
        }
    }
}

// Disables the owner, runs the loop and then undoes each step. The result is EndDialog's value, -1
// when the dialog was destroyed without it being read, or IDCANCEL when WM_QUIT stopped the loop.
INT_PTR runModalDialog(HWND dialog, HWND parent)
{
    // The parent may be a control or a page; disabling that alone would leave the rest of its
    // dialog usable.
    HWND owner = parent != nullptr ? topLevelOf(parent) : nullptr;
    // An owner already disabled, say by an outer modal dialog, is left so; enabling it at the end
    // would break the outer one's modality.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    HWND previousActive = SetActiveWindow(dialog);
    // EndDialog called in WM_INITDIALOG has hidden the dialog already; showing it again would make
    // it flash up.
    if (!GetWindowLongPtrA(dialog, kDialogEnded)) {
        ShowWindow(dialog, SW_SHOW);
    }
    runModalLoop([dialog] { return !IsWindow(dialog) || GetWindowLongPtrA(dialog, kDialogEnded) != 0; });
    INT_PTR result = IsWindow(dialog) ? GetWindowLongPtrA(dialog, kDialogResult) : -1;
    if (IsWindow(dialog) && GetWindowLongPtrA(dialog, kDialogEnded) == 0) {
        result = IDCANCEL;  // the loop ended for the program's end
    }
    // The owner is enabled before the dialog goes away, because a disabled window cannot take the
    // activation back.
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    }
    SetActiveWindow(previousActive);
    return result;
}

// A focused push button is clicked even if it is not the default one. From other controls Enter
// goes to the default id: with no such control the command is still sent, but a disabled or hidden
// button swallows the key.
void pressEnter(HWND dialog)
{
    HWND focus = GetFocus();
    if (focus != nullptr && topLevelOf(focus) == dialog && isPushButton(focus)) {
        SendMessageA(focus, BM_CLICK, 0, 0);
        return;
    }
    int id = defaultId(dialog);
    HWND button = findControl(dialog, id);
    if (button == nullptr) {
        command(dialog, id, nullptr);
    } else if (IsWindowEnabled(button) && IsWindowVisible(button)) {
        command(dialog, id, button);
    }
}

// Sends IDCANCEL even when the dialog has no such control, so a dialog without a Cancel button can
// still be left. WM_CLOSE takes the same path.
void pressEscape(HWND dialog)
{
    command(dialog, IDCANCEL, findControl(dialog, IDCANCEL));
}

void moveFocus(HWND dialog, bool backwards)
{
    HWND next = GetNextDlgTabItem(dialog, GetFocus(), backwards ? TRUE : FALSE);
    if (next != nullptr) {
        SetFocus(next);
    }
}

}  // namespace mfc

extern "C" {

LRESULT WINAPI DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    // The program's procedure is asked first; the keys and messages below are handled only if it
    // declines.
    LRESULT r = mfc::callDialogProc(hwnd, message, wParam, lParam, handled);
    if (handled) {
        return r;
    }
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            mfc::pressEnter(hwnd);
        } else if (wParam == VK_ESCAPE) {
            mfc::pressEscape(hwnd);
        } else if (wParam == VK_TAB) {
            mfc::moveFocus(hwnd, lParam != 0);
        }
        return 0;
    case WM_CLOSE:
        mfc::pressEscape(hwnd);
        return 0;
    case WM_NEXTDLGCTL:
        // With a nonzero lParam, wParam is the handle of the control to focus. Otherwise wParam is
        // a direction: 0 for the next control, nonzero for the previous one.
        if (lParam != 0) {
            SetFocus(reinterpret_cast<HWND>(wParam));
        } else {
            mfc::moveFocus(hwnd, wParam != 0);
        }
        return 0;
    case DM_GETDEFID:
        // The id is in the low word and DC_HASDEFID in the high word, so a caller wanting only the
        // id must take LOWORD.
        return MAKELONG(mfc::defaultId(hwnd), DC_HASDEFID);
    case DM_SETDEFID:
        SetWindowLongPtrA(hwnd, mfc::kDialogDefId, static_cast<LONG_PTR>(wParam));
        return TRUE;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

HWND WINAPI CreateDialogParamA(HINSTANCE module, LPCSTR templateId, HWND parent, DLGPROC proc, LPARAM param)
{
    return mfc::createDialog(module, QlFindDialogTemplate(module, templateId), parent, proc, param);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE module, LPCSTR templateId, HWND parent, DLGPROC proc, LPARAM param)
{
    HWND dialog = CreateDialogParamA(module, templateId, parent, proc, param);
    return dialog == nullptr ? -1 : mfc::runModalDialog(dialog, parent);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The result is stored before the ended flag, as the flag is what lets runModalDialog read it.
    // The window is not destroyed here, so the caller may still be inside one of its handlers.
    SetWindowLongPtrA(dialog, mfc::kDialogResult, result);
    SetWindowLongPtrA(dialog, mfc::kDialogEnded, 1);
    // A modal loop ends when it next looks; the dialog is hidden at once.
    ShowWindow(dialog, SW_HIDE);
    // An empty message that wakes a loop sleeping in QlWaitMessage, so that it tests the flag
    // again.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowTextA(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        // The buffer is emptied when the control is missing, so callers can read it without
        // checking; GetDlgItemInt relies on this.
        if (text != nullptr && size > 0) {
            text[0] = '\0';
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, size));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
    // when not.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

// Zero is returned both for the text "0" and for failure; only `translated` tells them apart. An
// empty text or a missing control leaves `end` at the start and fails, and "12a" fails because
// `end` stops at the "a".
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned)
{
    char text[64];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    char *end = nullptr;
    // strtoll and strtoull set errno on overflow but do not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    long long v = isSigned ? std::strtoll(text, &end, 10) : static_cast<long long>(std::strtoull(text, &end, 10));
    bool ok = end != text && *end == '\0' && errno == 0 && (isSigned ? (v >= INT32_MIN && v <= INT32_MAX)
                                                                      : (text[0] != '-' && v <= UINT32_MAX));
    if (translated != nullptr) {
        *translated = ok ? TRUE : FALSE;
    }
    return ok ? static_cast<UINT>(v) : 0;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        return FALSE;
    }
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

// A missing control gives 0, the same as BST_UNCHECKED.
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check)
{
    // Both ends are included and ids without a control are skipped. A `check` outside the range
    // clears the whole group.
    for (int id = first; id <= last; ++id) {
        CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> order;
    mfc::forEachControl(dialog, [&](HWND c) {
        // The starting control is kept even if it cannot take the focus, since its place in the
        // order is needed to find its neighbours.
        if (mfc::canTakeFocus(c) || c == control) {
            order.push_back(c);
        }
    });
    if (order.empty()) {
        return nullptr;
    }
    auto at = std::find(order.begin(), order.end(), control);
    long n = static_cast<long>(order.size());
    // An unknown or null control starts just outside the order. With three entries, forward starts
    // at 2 and steps to 0; backward starts at 0 and steps to 2.
    long start = at == order.end() ? (previous ? 0 : n - 1) : at - order.begin();
    for (long step = 1; step <= n; ++step) {
        // Adding n before the second remainder keeps the index from going negative: (0 - 1) % 3 is
        // -1, which becomes 2. The last step comes back to the start, so a sole focusable control
        // is its own neighbour.
        long i = ((start + (previous ? -step : step)) % n + n) % n;
        if (mfc::canTakeFocus(order[static_cast<size_t>(i)])) {
            return order[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    return GetNextDlgTabItem(dialog, control, previous);
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    if (rect == nullptr || !IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A dialog unit is a quarter of the fixed font's width and an eighth of
    // its height; the font is 8 by 16 points.
    rect->left *= 2;
    rect->right *= 2;
    rect->top *= 2;
    rect->bottom *= 2;
    return TRUE;
}

}  // extern "C"

namespace mfc {

// Returns a copy, so the caller can walk it without the lock while windows open and close. Handles
// in it may be gone by the time they are used.
std::vector<HWND> openWindows()
{
    std::lock_guard<std::mutex> guard(stack().lock);
    return stack().windows;
}

HWND activeWindow()
{
    std::lock_guard<std::mutex> guard(stack().lock);
    // The newest window that is shown; a dialog being made is not yet.
    for (auto it = stack().windows.rbegin(); it != stack().windows.rend(); ++it) {
        if (IsWindowVisible(*it)) {
            return *it;
        }
    }
    return nullptr;
}

}  // namespace mfc
