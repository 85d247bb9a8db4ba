// The state kept beside each window: parent and children, id, styles,
// class name, text and extra values; and the creation hook.
//
// One table with its own lock (window_state_table.h): the window procedures
// are called without it, since they may read and change the state in turn.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <win32/sync.h>
#include <win32/window.h>
#include <win32/window_state.h>

#include "thread_state.h"
#include "window_internal.h"
#include "window_state_internal.h"
#include "window_state_table.h"

namespace win32 {
namespace {

// One slot for a creation hook. QlHookNextCreation fills the calling thread's slot and
// runCreationHook empties it, so a hook serves one creation at most, and only on the thread that
// set it.
struct CreationHook {
    QlCreationHook hook = nullptr;
    void *context = nullptr;
};
thread_local CreationHook nextCreation;

// CW_USEDEFAULT, and anything past what a front end could show, is placed at 0.
LONG placed(int v)
{
    // Both ends of the signed 16-bit range are kept: 32767 stays, 32768 becomes 0. With both terms
    // this small, the sums of position and size in recordWindowState cannot overflow.
    return v < -32768 || v > 32767 ? 0 : v;
}

// The caller must hold the table's lock, as GetWindow does; locking again here would deadlock,
// since std::mutex is not recursive. An owned window also has a parent entry but is missing from
// that parent's children, so it has no siblings.
HWND sibling(Table &t, HWND hwnd, int step)
{
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end() || it->second.parent == nullptr) {
        return nullptr;
    }
    auto parent = t.windows.find(it->second.parent);
    if (parent == t.windows.end()) {
        return nullptr;
    }
    const std::vector<HWND> &list = parent->second.children;
    auto at = std::find(list.begin(), list.end(), hwnd);
    if (at == list.end()) {
        return nullptr;
    }
    // The offset is signed, so stepping back from the first child gives -1 and ends in NULL. With
    // three children, stepping on from index 2 gives 3, which is past the end.
    auto index = (at - list.begin()) + step;
    return index < 0 || index >= static_cast<long>(list.size()) ? nullptr : list[index];
}

}  // namespace

std::atomic<DWORD> &changeCounter()
{
    // A static inside the function is set up on first use, so code that runs during static
    // initialisation elsewhere can already count changes.
    static std::atomic<DWORD> changes{0};
    return changes;
}

// Fills the window's entry from the creation parameters and links it into its parent's or owner's
// list, all under one lock, so no other thread sees a half-linked window.
void recordWindowState(HWND hwnd, const CREATESTRUCTA &create)
{
    Table &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Creates the entry when there is none. The reference stays good for the rest of the function
    // because the later find calls insert nothing.
    State &s = t.windows[hwnd];
    s.style = static_cast<DWORD>(create.style);
    s.exStyle = create.dwExStyle;
    // A resource name is a small integer stored in the pointer, so it must not be read as a
    // string; such a window starts with empty text, as does one with a null name.
    s.text = create.lpszName != nullptr && !IS_INTRESOURCE(create.lpszName) ? create.lpszName : "";
    s.rect = RECT{placed(create.x), placed(create.y), placed(create.x) + placed(create.cx),
                  placed(create.y) + placed(create.cy)};
    if (create.lpszClass != nullptr) {
        if (IS_INTRESOURCE(create.lpszClass)) {
            // Built with snprintf: GCC 12's -O3 sees a false overlap in "#" + to_string.
            char atom[8];
            // Atoms are 16 bits wide, so the longest result is "#65535": six characters and the
            // terminator, which fit the eight bytes.
            std::snprintf(atom, sizeof atom, "#%u", static_cast<unsigned>(LOWORD(create.lpszClass)));
            s.className = atom;
        } else {
            s.className = create.lpszClass;
        }
    }
    // HWND_MESSAGE is a marker and no window, so it counts as having no parent. A parent that is
    // not in the table likewise leaves the new window unlinked.
    HWND parent = create.hwndParent == HWND_MESSAGE ? nullptr : create.hwndParent;
    auto p = t.windows.find(parent);
    if (p != t.windows.end()) {
        // A child lies inside its parent; any other window only has an owner.
        s.parent = parent;
        ((s.style & WS_CHILD) != 0 ? p->second.children : p->second.owned).push_back(hwnd);
    }
    // For a child window the menu parameter carries its control id, which GetDlgItem later
    // searches for. Other windows keep id 0.
    if ((s.style & WS_CHILD) != 0) {
        s.id = reinterpret_cast<LONG_PTR>(create.hMenu);
    }
    changed();
}

void runCreationHook(HWND hwnd)
{
    // The slot is emptied before the call. A hook that creates another window therefore does not
    // run again for it, and a hook that sets a new one does not have it wiped afterwards.
    CreationHook hook = nextCreation;
    nextCreation = CreationHook{};
    if (hook.hook != nullptr) {
        hook.hook(hwnd, hook.context);
    }
}

// Copies both lists under the lock and destroys from the copy, because DestroyWindow runs code
// that takes the lock and changes the lists. With owned A, B and children C, D the order is D, C,
// B, A.
void destroyChildWindows(HWND hwnd)
{
    std::vector<HWND> dying;
    withState(hwnd, [&](State &s) {
        dying = s.owned;
        dying.insert(dying.end(), s.children.begin(), s.children.end());
    });
    for (auto it = dying.rbegin(); it != dying.rend(); ++it) {
        DestroyWindow(*it);
    }
}

// Removes every link to the window as well as its entry: from its parent's lists, from the windows
// it held, and from the focus and active slots. A handle without an entry is ignored.
void forgetWindowState(HWND hwnd)
{
    Table &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end()) {
        return;
    }
    auto parent = t.windows.find(it->second.parent);
    if (parent != t.windows.end()) {
        // The handle is in one of the two lists at most; erasing from both avoids relying on
        // WS_CHILD, which SetWindowLongPtrA may have changed since the window was recorded.
        std::erase(parent->second.children, hwnd);
        std::erase(parent->second.owned, hwnd);
    }
    // Windows that outlive this one lose their parent, so GetParent does not hand out a dead
    // handle. This has to come before the erase below, which frees both lists.
    for (const std::vector<HWND> *list : {&it->second.children, &it->second.owned}) {
        for (HWND w : *list) {
            auto c = t.windows.find(w);
            if (c != t.windows.end()) {
                c->second.parent = nullptr;
            }
        }
    }
    t.windows.erase(it);
    // Slots of all threads are searched, since the thread that runs this need not be the one whose
    // slot names the window.
    std::erase_if(t.focus, [hwnd](const auto &e) { return e.second == hwnd; });
    std::erase_if(t.active, [hwnd](const auto &e) { return e.second == hwnd; });
    changed();
}

// The return value says whether the message was one of the three; the answer itself goes into
// `result`, which is left alone for other messages.
bool defaultTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_SETTEXT: {
        const char *text = reinterpret_cast<const char *>(lParam);
        // The success flag of withState becomes the message's result, 1 or 0, which SetWindowTextA
        // turns into its own return value. Null text clears the string.
        result = withState(hwnd, [&](State &s) { s.text = text != nullptr ? text : ""; });
        changed();
        return true;
    }
    case WM_GETTEXT: {
        char *out = reinterpret_cast<char *>(lParam);
        size_t size = wParam;
        result = 0;
        // A size of 0 must be turned away here, or `size - 1` below would wrap to a huge number.
        if (out == nullptr || size == 0) {
            return true;
        }
        withState(hwnd, [&](State &s) {
            // One byte is kept for the terminator: "hello" with a size of 4 copies "hel" and
            // answers 3. The count excludes the terminator.
            size_t n = std::min(s.text.size(), size - 1);
            std::memcpy(out, s.text.data(), n);
            out[n] = '\0';
            result = static_cast<LRESULT>(n);
        });
        return true;
    }
    case WM_GETTEXTLENGTH:
        result = 0;
        withState(hwnd, [&](State &s) { result = static_cast<LRESULT>(s.text.size()); });
        return true;
    default:
        return false;
    }
}

}  // namespace win32

extern "C" {

// Gives the owner for a window that is not a child, since State keeps both in the same field.
HWND WINAPI GetParent(HWND hwnd)
{
    HWND parent = nullptr;
    win32::withState(hwnd, [&](win32::State &s) { parent = s.parent; });
    return parent;
}

// Holds the lock through the whole switch, which is why sibling takes the table instead of using
// withState. A missing relative gives NULL without setting an error.
HWND WINAPI GetWindow(HWND hwnd, UINT relation)
{
    win32::Table &t = win32::table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    switch (relation) {
    case GW_CHILD:
        return it->second.children.empty() ? nullptr : it->second.children.front();
    case GW_HWNDNEXT:
        return win32::sibling(t, hwnd, 1);
    case GW_HWNDPREV:
        return win32::sibling(t, hwnd, -1);
    case GW_OWNER:
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    win32::Table &t = win32::table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.windows.find(dialog);
    if (it == t.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Looks at direct children only, in creation order, so the earliest of several with the same
    // id wins. The stored id is cut to int before the comparison.
    for (HWND child : it->second.children) {
        auto c = t.windows.find(child);
        if (c != t.windows.end() && static_cast<int>(c->second.id) == id) {
            return child;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd)
{
    return static_cast<int>(GetWindowLongPtrA(hwnd, GWL_ID));
}

HWND WINAPI GetDesktopWindow(void)
{
    // The desktop is no window of the table: it has no procedure and never dies.
    return reinterpret_cast<HWND>(intptr_t{-16});
}

// Starts at the window's parent, so a window is not its own child. Each GetParent takes the lock
// anew, so the chain is not read as one snapshot.
BOOL WINAPI IsChild(HWND parent, HWND hwnd)
{
    for (HWND p = GetParent(hwnd); p != nullptr; p = GetParent(p)) {
        if (p == parent) {
            return TRUE;
        }
    }
    return FALSE;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index)
{
    // The procedure lives in the Window record, not in State, so it is looked up apart from the
    // table and its lock.
    if (index == GWLP_WNDPROC) {
        std::shared_ptr<win32::Window> window = win32::lookupWindow(hwnd);
        return window ? reinterpret_cast<LONG_PTR>(window->proc) : 0;
    }
    LONG_PTR value = 0;
    win32::withState(hwnd, [&](win32::State &s) {
        switch (index) {
        case GWL_STYLE: value = static_cast<LONG_PTR>(s.style); break;
        case GWL_EXSTYLE: value = static_cast<LONG_PTR>(s.exStyle); break;
        case GWL_ID: value = s.id; break;
        default: {
            // Uses find so that reading an unset slot gives 0 without creating it.
            auto it = s.extra.find(index);
            value = it == s.extra.end() ? 0 : it->second;
        }
        }
    });
    return value;
}

// Returns the previous value. A result of 0 can thus mean failure or an old value of 0.
LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    if (index == GWLP_WNDPROC) {
        // The procedure is read on the window's thread only, so only that
        // thread may replace it.
        std::shared_ptr<win32::Window> window = win32::lookupWindow(hwnd);
        if (!window || value == 0 || window->threadId != win32::currentThreadId()) {
            SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        WNDPROC old = window->proc;
        window->proc = reinterpret_cast<WNDPROC>(value);
        return reinterpret_cast<LONG_PTR>(old);
    }
    LONG_PTR old = 0;
    win32::withState(hwnd, [&](win32::State &s) {
        switch (index) {
        case GWL_STYLE:
            old = static_cast<LONG_PTR>(s.style);
            s.style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(s.exStyle);
            s.exStyle = static_cast<DWORD>(value);
            break;
        case GWL_ID:
            old = s.id;
            s.id = value;
            break;
        default:
            // Indexing creates a missing slot with 0, so the first write to it reports 0 as the
            // old value.
            old = s.extra[index];
            s.extra[index] = value;
        }
    });
    win32::changed();
    return old;
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR name, int size)
{
    if (name == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int n = 0;
    // Leaves an empty string in the caller's buffer when the window is unknown and the copy below
    // never runs.
    name[0] = '\0';
    win32::withState(hwnd, [&](win32::State &s) {
        // "Button" with a size of 5 gives "Butt" and returns 4, leaving the fifth byte for the
        // terminator.
        n = static_cast<int>(std::min(s.className.size(), static_cast<size_t>(size) - 1));
        std::memcpy(name, s.className.data(), static_cast<size_t>(n));
        name[n] = '\0';
    });
    return n;
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Goes through the window's procedure instead of writing State directly, so a window that
    // handles WM_SETTEXT itself sees the change. No lock may be held here.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int size)
{
    if (text == nullptr || size <= 0) {
        return 0;
    }
    // The procedure may leave the buffer untouched, as defaultTextMessage does for an unknown
    // window; the caller then still gets a terminated string.
    text[0] = '\0';
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd)
{
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

// Replaces a hook still waiting on this thread; a null hook cancels it. Only the pointer to the
// context is kept, so what it points to must last until the hook has run.
void WINAPI QlHookNextCreation(QlCreationHook hook, void *context)
{
    win32::nextCreation = win32::CreationHook{hook, context};
}

// The count wraps round, so compare it with an earlier reading for difference, not for order.
// Relaxed access suffices because the state itself is read under the table's lock.
DWORD WINAPI QlWindowChangeCount(void)
{
    return win32::changeCounter().load(std::memory_order_relaxed);
}

}  // extern "C"
