// Message boxes and cursors. There is no screen: a message box goes to a
// replaceable sink, and the current cursor is only recorded.
#include <atomic>
#include <cstdio>
#include <iterator>

#include <win32/sync.h>
#include <win32/window.h>

namespace win32 {
namespace {

int printMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "Error",
                 text != nullptr ? text : "");
    return IDOK;
}

std::atomic<QlMessageBoxSink> messageBoxSink{printMessageBox};

// The system's stock cursors: one object each, so that every LoadCursor of
// the same cursor gives the same handle.
struct StockCursor {
    WORD id;
};
StockCursor stockCursors[] = {{32512}, {32513}, {32514}, {32515}, {32516},
                              {32646}, {32648}, {32649}, {32650}};

std::atomic<HCURSOR> currentCursor{nullptr};

}  // namespace
}  // namespace win32

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return win32::messageBoxSink.load()(owner, text, caption, type);
}

QlMessageBoxSink QlSetMessageBoxSink(QlMessageBoxSink sink)
{
    return win32::messageBoxSink.exchange(sink != nullptr ? sink : win32::printMessageBox);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // Modules carry no cursor resources here; only stock cursors exist.
    if (instance == nullptr && name != nullptr && IS_INTRESOURCE(name)) {
        for (win32::StockCursor &cursor : win32::stockCursors) {
            if (cursor.id == LOWORD(name)) {
                return reinterpret_cast<HCURSOR>(&cursor);
            }
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    return win32::currentCursor.exchange(cursor);
}

HCURSOR WINAPI GetCursor(void)
{
    return win32::currentCursor.load();
}

}  // extern "C"
