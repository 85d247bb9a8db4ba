// Message boxes through the sink, and the recorded cursor.
#include <gtest/gtest.h>

#include <string>

#include <win32/windows.h>

namespace {

// Holds what the last call to the sink brought, plus a running count. The strings are copies, so
// they can be checked after MessageBoxA has returned.
struct Shown {
    HWND owner;
    std::string text, caption;
    UINT type;
    int count = 0;
} shown;

// Answers IDCANCEL where the default sink answers IDOK, so the returned value alone tells which of
// the two ran.
int recordingSink(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    shown.owner = owner;
    shown.text = text;
    shown.caption = caption;
    shown.type = type;
    ++shown.count;
    return IDCANCEL;
}

TEST(MessageBoxes, GoesToTheInstalledSinkUntilTheDefaultIsBack)
{
    // The record is a global, so it is cleared for the counts below to start at 0.
    shown = Shown{};
    QlSetMessageBoxSink(recordingSink);
    HWND owner = reinterpret_cast<HWND>(uintptr_t{0x1234});
    EXPECT_EQ(MessageBoxA(owner, "line one\nline two", "Caption", MB_OK | MB_ICONERROR), IDCANCEL);
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.owner, owner);
    EXPECT_EQ(shown.text, "line one\nline two");
    EXPECT_EQ(shown.caption, "Caption");
    EXPECT_EQ(shown.type, MB_OK | MB_ICONERROR);

    EXPECT_EQ(QlSetMessageBoxSink(nullptr), &recordingSink);
    // The default prints and answers IDOK.
    EXPECT_EQ(MessageBoxA(nullptr, "printed by the default sink", "Test", MB_OK), IDOK);
    // Still 1: the second box did not go through the recording sink.
    EXPECT_EQ(shown.count, 1);
}

TEST(Cursor, StockCursorsAreStableAndSetCursorReturnsThePrevious)
{
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(wait, arrow);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(uintptr_t{0x1000}), IDC_WAIT), nullptr);

    // Puts a known cursor in place, so the next call has a definite previous one to return.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
