// The procedure the console runs every property page with: a few page
// messages go to the class library's handling of the page object; a call
// nested inside another (a modal report, a message sent while handling one)
// is answered FALSE unhandled.
#include "admin/glue/class_handler.h"

#include "admin/core/event_window.h"

#include <win32/windows.h>

#include <cstdio>
#include <cstring>

#ifndef WM_WINDOWPOSCHANGED
#define WM_WINDOWPOSCHANGED 0x0047u
#endif
#ifndef WM_INITDIALOG
#define WM_INITDIALOG 0x0110u
#endif

namespace qladmin {
namespace {

PageBinding* binding = nullptr;
int nesting = 0;
HINSTANCE instance = nullptr;

// The console's page window: the parent of every page.
HWND parentOf(HWND window) {
#if defined(__has_include) && __has_include(<win32/window_state.h>)
    return GetParent(window);
#else
    (void)window;
    return nullptr;
#endif
}

INT_PTR handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EventWindow& ew = eventWindow();
    switch (message) {
    case WM_WINDOWPOSCHANGED:
    case WM_COMMAND:
    case PAGE_SAVE:
    case PAGE_HELP:
        return binding->windowProc(window, message, wParam, lParam) != 0;
    case WM_INITDIALOG: {
        void* page = reinterpret_cast<void*>(lParam);
        binding->bind(window, page);
        if (binding->isUserPage(page)) {
            if (!ew.consolePage) ew.consolePage = parentOf(window);
            return binding->dialogProc(window, message, wParam, lParam) != 0;
        }
        if (!ew.consoleMain) ew.consoleMain = findConsoleMainWindow();
        const INT_PTR result = binding->dialogProc(window, message, wParam, lParam);
        if (!ew.consolePage) ew.consolePage = parentOf(window);
        return result != 0;
    }
    case WM_NCDESTROY:
        binding->release(window);
        ew.consoleMain = ew.consolePage = nullptr;
        ew.errorOwner = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void setPageBinding(PageBinding* b) { binding = b; }
int pageProcNesting() { return nesting; }
HINSTANCE snapinInstance() { return instance; }
void setSnapinInstance(HINSTANCE i) { instance = i; }

INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (nesting > 0 || !binding) return FALSE;
    ++nesting;
    const INT_PTR result = handle(window, message, wParam, lParam);
    if (nesting > 0) --nesting;
    return result;
}

LONG CALLBACK BrowseCallback(LPVOID data, UINT message, LPARAM third, LPARAM fourth) {
    auto* browse = static_cast<BrowseData*>(data);
    if (!browse) return 0;
    switch (message & 0xFFFF) {
    case BROWSE_OBJECT:
        if (fourth) {
            const char* name = reinterpret_cast<const char*>(fourth) + CONSOLE_BROWSE_NAME_OFFSET;
            browse->results.emplace_back(name, strnlen(name, CONSOLE_BROWSE_NAME_SIZE));
        }
        break;
    case BROWSE_COUNT:
        if (third) *reinterpret_cast<DWORD*>(third) = DWORD(browse->classFilters.size());
        break;
    case BROWSE_ITEM:
        // Each filter into the console's buffer, cut to fit it.
        if (fourth && third >= 0 && size_t(third) < browse->classFilters.size())
            std::snprintf(reinterpret_cast<char*>(fourth), CONSOLE_NAME_BUFFER, "%s",
                          browse->classFilters[size_t(third)].c_str());
        break;
    default: break;
    }
    return 0;
}

}  // namespace qladmin
