// FindWindow: a window found by its class, as a program finds the main
// window of another module it runs beside.
#include <win32/sync.h>
#include <win32/window.h>

#include "window_internal.h"

extern "C" {

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName)
{
    if (className == nullptr || windowName != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ATOM atom = IS_INTRESOURCE(className) ? LOWORD(className) : win32::findAtom(className);
    HWND found = atom == 0 ? nullptr : win32::firstWindowOfClass(atom);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return found;
}

}  // extern "C"
