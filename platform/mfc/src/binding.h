// Binding a class-library object to the window being created.
#pragma once

#include <win32/types.h>

// Binds the CWnd at `context` to the new window and routes its messages
// through the object (a creation hook: see QlHookNextCreation).
void afxBindCreated(HWND hwnd, void *context);
