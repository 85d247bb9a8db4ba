// VXCTRL32: loading it gives pages the browse button's window class, whose
// click reaches the parent as BN_CLICKED of the button's identifier.
#include <console/vxplug.h>

#include <win32/windows.h>

#include <gtest/gtest.h>

namespace {

constexpr UINT kBmClick = 0x00F5;

struct Parent {
    static inline WPARAM wParam = 0;
    static inline LPARAM lParam = 0;
    static inline int commands = 0;
    static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_COMMAND) {
            ++commands;
            wParam = wp;
            lParam = lp;
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
};

TEST(VxCtrl, TheBrowseButtonExistsWhileTheLibraryIsLoadedAndReportsClicks) {
    WNDCLASSA info{};
    EXPECT_FALSE(GetClassInfoA(nullptr, CONSOLE_BROWSE_BUTTON_CLASS, &info));
    HMODULE library = LoadLibraryA("vxctrl32.dll");
    ASSERT_NE(library, nullptr);

    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = Parent::proc;
    parentClass.lpszClassName = "VxCtrlTestParent";
    ASSERT_NE(RegisterClassA(&parentClass), 0);
    HWND parent = CreateWindowA("VxCtrlTestParent", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // Created by a page of another module: the class is global.
    HWND button = CreateWindowA(CONSOLE_BROWSE_BUTTON_CLASS, "...", WS_CHILD, 0, 0, 10, 10, parent,
                                reinterpret_cast<HMENU>(1006), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    SendMessageA(button, kBmClick, 0, 0);
    EXPECT_EQ(Parent::commands, 1);
    EXPECT_EQ(Parent::wParam, WPARAM(MAKELONG(1006, 0)));  // BN_CLICKED is 0
    EXPECT_EQ(Parent::lParam, reinterpret_cast<LPARAM>(button));

    DestroyWindow(button);
    DestroyWindow(parent);
    UnregisterClassA("VxCtrlTestParent", nullptr);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(GetClassInfoA(nullptr, CONSOLE_BROWSE_BUTTON_CLASS, &info));
}

}  // namespace
