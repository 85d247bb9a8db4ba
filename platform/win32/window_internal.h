// Windows as the rest of the stand-in sees them.
#pragma once

#include <memory>

#include <win32/types.h>

namespace win32 {

class MessageQueue;

struct Window {
    HWND hwnd = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    ATOM classAtom = 0;
    DWORD threadId = 0;
    std::shared_ptr<MessageQueue> queue;  // of the thread that created it
    bool destroying = false;              // touched on the owning thread only
};

std::shared_ptr<Window> lookupWindow(HWND hwnd);

// Calls the window procedure; 0 when the window is gone.
LRESULT callWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Removes the windows of an ending thread without calling them: their
// procedures may belong to code that is already gone.
void destroyWindowsOfThread(DWORD threadId);

bool windowsOfClassExist(ATOM classAtom, HINSTANCE instance);
// A live window of the class, or NULL.
HWND firstWindowOfClass(ATOM classAtom);

// Drops the timers of a destroyed window from its queue.
void killWindowTimers(const Window &window);

// Atoms of names, compared without regard to case; shared by registered
// window messages and class names. 0 for a null or empty name.
ATOM addAtom(const char *name);
ATOM findAtom(const char *name);

// The window procedure of a class, found by name or atom (MAKEINTATOM):
// the instance's own class first, then one of any instance.
struct ClassInfo {
    ATOM atom = 0;
    HINSTANCE instance = nullptr;
    WNDPROC proc = nullptr;
    bool found = false;
};
ClassInfo findClass(LPCSTR name, HINSTANCE instance);

// Forgets every class registered for a module that is being unloaded, so
// that no class keeps a window procedure of unmapped code.
void forgetModuleClasses(HINSTANCE instance);

}  // namespace win32
