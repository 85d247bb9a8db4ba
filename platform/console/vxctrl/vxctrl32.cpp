// VXCTRL32: the console's control library. Loading it registers the window
// class of the browse button that property pages put beside a name field:
// a push button whose click (BM_CLICK) sends BN_CLICKED to its parent, as
// any button does. Unloading it takes the class away again.
#include <console/vxplug.h>

#include <win32/windows.h>

#include <map>
#include <mutex>

#ifndef CS_GLOBALCLASS
#define CS_GLOBALCLASS 0x4000u
#endif
#ifndef BM_CLICK
#define BM_CLICK 0x00F5u
#endif
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif

namespace {

// What a button needs to notify: its parent and its control identifier,
// both given at creation.
struct Button {
    HWND parent;
    WORD id;
};

std::mutex buttonsLock;
// Emptied as the buttons go; destroyed when the library is unloaded.
std::map<HWND, Button>& buttons() {
    static std::map<HWND, Button> map;
    return map;
}

HINSTANCE moduleInstance = nullptr;

LRESULT CALLBACK browseButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        std::lock_guard<std::mutex> l(buttonsLock);
        buttons()[window] = {create->hwndParent,
                             static_cast<WORD>(reinterpret_cast<UINT_PTR>(create->hMenu))};
        break;
    }
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> l(buttonsLock);
        buttons().erase(window);
        break;
    }
    case BM_CLICK: {
        Button b{};
        {
            std::lock_guard<std::mutex> l(buttonsLock);
            const auto it = buttons().find(window);
            if (it == buttons().end()) return 0;
            b = it->second;
        }
        if (b.parent)
            SendMessageA(b.parent, WM_COMMAND, MAKELONG(b.id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(window));
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        moduleInstance = instance;
        WNDCLASSA cls{};
        cls.style = CS_GLOBALCLASS;
        cls.lpfnWndProc = browseButtonProc;
        cls.hInstance = instance;
        cls.lpszClassName = CONSOLE_BROWSE_BUTTON_CLASS;
        RegisterClassA(&cls);  // already registered by an earlier load: keep it
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterClassA(CONSOLE_BROWSE_BUTTON_CLASS, moduleInstance);
    }
    return TRUE;
}

}  // namespace

QL_DLL_ENTRY(DllMain)
