// Enabled, shown, focused, active, and where a window is: the state a front
// end draws, kept in the window-state table.
#include <win32/window.h>
#include <win32/window_state.h>

#include "thread_state.h"
#include "window_state_table.h"

extern "C" {

// Changes the style bit under the lock, then sends messages after withState has released it, since
// the window procedure may call back into these functions. Returns whether the window was disabled
// before, so FALSE also covers an unknown window.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable)
{
    bool wasDisabled = false;
    bool change = false;
    if (!win32::withState(hwnd, [&](win32::State &s) {
            wasDisabled = (s.style & WS_DISABLED) != 0;
            // Equality means a change because the two flags have opposite senses: a disabled
            // window (true) being enabled (true) changes, while an enabled one (false) being
            // enabled (true) does not.
            change = wasDisabled == (enable != FALSE);
            s.style = enable ? (s.style & ~WS_DISABLED) : (s.style | WS_DISABLED);
        })) {
        return FALSE;
    }
    if (change) {
        win32::changed();
        // A disabled window must not keep the focus. GetFocus knows only the calling thread's
        // slot, so the focus is dropped only if this thread holds it.
        if (!enable && GetFocus() == hwnd) {
            SetFocus(nullptr);
        }
        SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    bool enabled = false;
    win32::withState(hwnd, [&](win32::State &s) { enabled = (s.style & WS_DISABLED) == 0; });
    return enabled ? TRUE : FALSE;
}

// Any command but SW_HIDE counts as showing. Messages go out only when visibility really flips,
// and the result is the earlier visibility, not success.
BOOL WINAPI ShowWindow(HWND hwnd, int command)
{
    bool wasVisible = false;
    bool show = command != SW_HIDE;
    RECT rect{};
    if (!win32::withState(hwnd, [&](win32::State &s) {
            wasVisible = (s.style & WS_VISIBLE) != 0;
            s.style = show ? (s.style | WS_VISIBLE) : (s.style & ~WS_VISIBLE);
            // The rectangle is copied while the lock is held, because the position message below
            // is built after it is released.
            rect = s.rect;
        })) {
        return FALSE;
    }
    if (wasVisible != show) {
        win32::changed();
        if (!show && GetFocus() == hwnd) {
            SetFocus(nullptr);
        }
        SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // Turns the stored edges into position and size: left 10 and right 110 give x 10 and width
        // 100. The record is on the stack, so it is valid only during the SendMessageA call.
        WINDOWPOS pos{hwnd, nullptr, rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW};
        SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
    return wasVisible ? TRUE : FALSE;
}

// A child counts as visible only if its whole chain of parents is. One lock covers the walk, so
// the links cannot change midway.
BOOL WINAPI IsWindowVisible(HWND hwnd)
{
    win32::Table &t = win32::table();
    std::lock_guard<std::mutex> guard(t.lock);
    for (HWND w = hwnd; w != nullptr;) {
        auto it = t.windows.find(w);
        if (it == t.windows.end() || (it->second.style & WS_VISIBLE) == 0) {
            return FALSE;
        }
        // An owner's state does not hide the windows it owns.
        w = (it->second.style & WS_CHILD) != 0 ? it->second.parent : nullptr;
    }
    return hwnd != nullptr ? TRUE : FALSE;
}

// Updates the calling thread's slot first and sends the messages after the inner scope has
// released the lock. A procedure that calls GetFocus during WM_KILLFOCUS already sees the new
// window. NULL clears the focus.
HWND WINAPI SetFocus(HWND hwnd)
{
    DWORD thread = win32::currentThreadId();
    HWND old = nullptr;
    {
        win32::Table &t = win32::table();
        std::lock_guard<std::mutex> guard(t.lock);
        if (hwnd != nullptr && t.windows.find(hwnd) == t.windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = t.focus[thread];
        t.focus[thread] = hwnd;
    }
    // Setting the same window again sends nothing and counts no change. The loser is told before
    // the winner, each with the other's handle.
    if (old != hwnd) {
        win32::changed();
        if (old != nullptr) {
            SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        }
        if (hwnd != nullptr) {
            SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        }
    }
    return old;
}

HWND WINAPI GetFocus(void)
{
    win32::Table &t = win32::table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.focus.find(win32::currentThreadId());
    return it == t.focus.end() ? nullptr : it->second;
}

// Only swaps the calling thread's slot and returns the old value; no messages are sent and no
// change is counted.
HWND WINAPI SetActiveWindow(HWND hwnd)
{
    win32::Table &t = win32::table();
    std::lock_guard<std::mutex> guard(t.lock);
    HWND &slot = t.active[win32::currentThreadId()];
    HWND old = slot;
    slot = hwnd;
    return old;
}

HWND WINAPI GetActiveWindow(void)
{
    win32::Table &t = win32::table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.active.find(win32::currentThreadId());
    return it == t.active.end() ? nullptr : it->second;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return win32::withState(hwnd, [&](win32::State &s) { *rect = s.rect; }) ? TRUE : FALSE;
}

// Works from the window rectangle moved to the origin, as no border or caption is subtracted: (20,
// 30, 220, 130) becomes (0, 0, 200, 100).
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect)
{
    if (!GetWindowRect(hwnd, rect)) {
        return FALSE;
    }
    *rect = RECT{0, 0, rect->right - rect->left, rect->bottom - rect->top};
    return TRUE;
}

// Stores edges, not sizes. The change is counted even when the window is unknown, which costs at
// most a needless redraw.
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    bool ok = win32::withState(hwnd, [&](win32::State &s) { s.rect = RECT{x, y, x + width, y + height}; });
    win32::changed();
    return ok ? TRUE : FALSE;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    bool ok = win32::withState(hwnd, [&](win32::State &s) {
        // The move comes first and keeps the size; the resize then measures from the new corner.
        // From (10, 10, 110, 60), moving to 20, 30 gives (20, 30, 120, 80), and a size of 200 by
        // 100 then gives (20, 30, 220, 130).
        if ((flags & SWP_NOMOVE) == 0) {
            LONG w = s.rect.right - s.rect.left;
            LONG h = s.rect.bottom - s.rect.top;
            s.rect = RECT{x, y, x + w, y + h};
        }
        if ((flags & SWP_NOSIZE) == 0) {
            s.rect.right = s.rect.left + cx;
            s.rect.bottom = s.rect.top + cy;
        }
    });
    if (!ok) {
        return FALSE;
    }
    win32::changed();
    // Visibility goes through ShowWindow, outside the lock, so its messages and focus handling
    // apply here too. If both flags are set, showing wins.
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(hwnd, SW_HIDE);
    }
    return TRUE;
}

// The rectangle is ignored: bumping the shared counter marks everything as changed.
BOOL WINAPI InvalidateRect(HWND hwnd, LPCRECT, BOOL)
{
    win32::changed();
    return IsWindow(hwnd);
}

BOOL WINAPI UpdateWindow(HWND hwnd)
{
    // Nothing is painted here; the answer only tells whether the window exists.
    return IsWindow(hwnd);
}

}  // extern "C"
