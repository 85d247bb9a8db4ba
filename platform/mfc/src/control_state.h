// What every control's procedure shares: its state object kept with the
// window, and the notifications it sends its parent.
#pragma once

#include <mfc/dialogs.h>

namespace mfc {

// The window slot that holds a control's state object.
constexpr int kControlSlot = 0x7100;

template <typename T>
T *controlState(HWND hwnd)
{
    return reinterpret_cast<T *>(GetWindowLongPtrA(hwnd, kControlSlot));
}

// Creates the state at WM_NCCREATE and deletes it at WM_NCDESTROY; every
// other message goes to `handle` once the state exists.
template <typename T>
LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        SetWindowLongPtrA(hwnd, kControlSlot, reinterpret_cast<LONG_PTR>(new T(hwnd)));
        return TRUE;
    }
    T *state = controlState<T>(hwnd);
    if (state == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, kControlSlot, 0);
        delete state;
        return 0;
    }
    return state->handle(message, wParam, lParam);
}

// WM_COMMAND to the parent with the control's id and the code.
void notifyParent(HWND control, UINT code);

inline DWORD styleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
}

// Registers the standard control classes; called once when the library loads.
void registerControlClasses();

}  // namespace mfc
