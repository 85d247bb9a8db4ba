// FindWindow finds a live window by its class name, in any case, and
// nothing once the window is gone.
#include <win32/windows.h>

#include <gtest/gtest.h>

namespace {

TEST(FindWindow, FindsALiveWindowOfTheClassOnly) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = "FindWindowTestMain";
    ASSERT_NE(RegisterClassA(&cls), 0);
    EXPECT_EQ(FindWindowA("FindWindowTestMain", nullptr), nullptr);
    HWND main = CreateWindowA("FindWindowTestMain", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(FindWindowA("FindWindowTestMain", nullptr), main);
    EXPECT_EQ(FindWindowA("findwindowtestmain", nullptr), main);  // class names ignore case
    EXPECT_EQ(FindWindowA("NoSuchClassAnywhere", nullptr), nullptr);
    DestroyWindow(main);
    EXPECT_EQ(FindWindowA("FindWindowTestMain", nullptr), nullptr);
    UnregisterClassA("FindWindowTestMain", nullptr);
}

}  // namespace
