// Windows: CreateWindowEx, DestroyWindow, IsWindow, DefWindowProc.
#include <vector>

#include <win32/sync.h>
#include <win32/window.h>

#include "id_table.h"
#include "message_queue.h"
#include "thread_state.h"
#include "window_internal.h"
#include "window_state_internal.h"

namespace win32 {
namespace {

// Window values are 2 modulo 4, kernel handles 0 modulo 4: a handle passed
// as a window (or the other way round) never finds anything.
IdTable<Window> &windows()
{
    // Allocated once and never freed, so window calls made while static objects are being
    // destroyed still find a live table.
    static auto *table = new IdTable<Window>(2);
    return *table;
}

uintptr_t key(HWND hwnd)
{
    return reinterpret_cast<uintptr_t>(hwnd);
}

bool validParent(HWND parent)
{
    // HWND_MESSAGE is a marker and not a window in the table, so it has to be let through before
    // the lookup.
    return parent == nullptr || parent == HWND_MESSAGE || lookupWindow(parent) != nullptr;
}

// Sends WM_NCCREATE and WM_CREATE; false when the procedure refuses.
bool announceCreation(HWND hwnd, CREATESTRUCTA &create)
{
    LPARAM param = reinterpret_cast<LPARAM>(&create);
    // The two messages refuse in different ways: WM_NCCREATE by returning FALSE, WM_CREATE by
    // returning -1. A 0 from WM_CREATE therefore means success.
    if (callWindow(hwnd, WM_NCCREATE, 0, param) == FALSE) {
        return false;
    }
    return callWindow(hwnd, WM_CREATE, 0, param) != -1;
}

}  // namespace

std::shared_ptr<Window> lookupWindow(HWND hwnd)
{
    return windows().lookup(key(hwnd));
}

// Runs the procedure directly on the calling thread, without going through a queue. The local
// shared_ptr keeps the Window alive even if the procedure destroys it.
LRESULT callWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Window> window = lookupWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return window->proc(hwnd, message, wParam, lParam);
}

// Sends neither WM_DESTROY nor WM_NCDESTROY; the windows, their timers and their recorded state
// are simply dropped.
void destroyWindowsOfThread(DWORD threadId)
{
    // Collected first: the table's lock is not held while windows die.
    std::vector<HWND> ending;
    windows().forEach([&](const Window &w) {
        if (w.threadId == threadId) {
            ending.push_back(w.hwnd);
        }
    });
    for (HWND hwnd : ending) {
        // Empty when the window left the table after the handles were collected; then there are no
        // timers to reach through it.
        if (auto window = windows().remove(key(hwnd))) {
            killWindowTimers(*window);
        }
        forgetWindowState(hwnd);
    }
}

// Counts windows that are still being destroyed, unlike firstWindowOfClass(), since their
// procedure can still be called.
bool windowsOfClassExist(ATOM classAtom, HINSTANCE instance)
{
    return windows().anyOf([&](const Window &w) {
        return w.classAtom == classAtom && w.instance == instance;
    });
}

HWND firstWindowOfClass(ATOM classAtom)
{
    HWND found = nullptr;
    windows().forEach([&](const Window &w) {
        if (found == nullptr && w.classAtom == classAtom && !w.destroying) {
            found = w.hwnd;
        }
    });
    return found;
}

}  // namespace win32

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID parameter)
{
    win32::ClassInfo cls = win32::findClass(className, instance);
    if (!cls.found) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (!win32::validParent(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto window = std::make_shared<win32::Window>();
    window->proc = cls.proc;
    // The instance that registered the class, which may differ from the `instance` argument
    // because findClass() falls back to other instances. windowsOfClassExist() compares this
    // value, so storing the argument would hide the window from UnregisterClassA.
    window->instance = cls.instance;
    window->classAtom = cls.atom;
    window->threadId = win32::currentThreadId();
    window->queue = win32::currentQueue();
    // The window enters the table before any message is sent, because callWindow() finds it by its
    // handle and the procedure may use the handle during WM_NCCREATE.
    HWND hwnd = reinterpret_cast<HWND>(win32::windows().insert(window));
    window->hwnd = hwnd;

    // Positional, in the field order of CREATESTRUCTA: height comes before width and y before x,
    // the reverse of this function's parameters.
    CREATESTRUCTA create{parameter, instance, menu, parent, height, width, y, x,
                         static_cast<LONG>(style), windowName, className, exStyle};
    win32::recordWindowState(hwnd, create);
    win32::runCreationHook(hwnd);
    if (!win32::announceCreation(hwnd, create)) {
        // A refused window still gets WM_DESTROY and WM_NCDESTROY. The error is set afterwards so
        // that nothing done during the destruction replaces it.
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd)
{
    std::shared_ptr<win32::Window> window = win32::lookupWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window->threadId != win32::currentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return FALSE;
    }
    // A DestroyWindow from inside WM_DESTROY finds the window on its way out.
    if (window->destroying) {
        return TRUE;
    }
    // Set before the first message, so that a nested call returns early instead of sending
    // WM_DESTROY again without end.
    window->destroying = true;
    window->proc(hwnd, WM_DESTROY, 0, 0);
    // Children go between the two messages: the parent's WM_DESTROY still finds them, and its
    // WM_NCDESTROY comes after they are destroyed.
    win32::destroyChildWindows(hwnd);
    window->proc(hwnd, WM_NCDESTROY, 0, 0);
    win32::windows().remove(win32::key(hwnd));
    win32::forgetWindowState(hwnd);
    // Done after the removal from the table: SetTimer looks the window up there, so a timer
    // started by the procedure during WM_NCDESTROY is swept up too and no later call can add one.
    win32::killWindowTimers(*window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd)
{
    return win32::lookupWindow(hwnd) != nullptr ? TRUE : FALSE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    std::shared_ptr<win32::Window> window = win32::lookupWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId != nullptr) {
        *processId = GetCurrentProcessId();
    }
    return window->threadId;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Messages handled here never reach the switch; their answer comes back through `result`.
    if (win32::defaultTextMessage(hwnd, message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_NCCREATE:
        // announceCreation() takes FALSE as a refusal, so a procedure that passes WM_NCCREATE on
        // to here needs TRUE for its window to be created.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    default:
        return 0;
    }
}

}  // extern "C"
