// The window table's hooks into the state kept beside each window.
#pragma once

#include <win32/types.h>

namespace win32 {

// Called by CreateWindowEx before the window hears of its creation.
void recordWindowState(HWND hwnd, const CREATESTRUCTA &create);
// Hands the new window to the thread's creation hook, if one is set.
void runCreationHook(HWND hwnd);
// Destroys the windows a dying window holds or owns, last created first.
void destroyChildWindows(HWND hwnd);
// Called once the window is out of the table.
void forgetWindowState(HWND hwnd);
// WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH as DefWindowProc answers them;
// false for any other message.
bool defaultTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

}  // namespace win32
