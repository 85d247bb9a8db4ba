/* Windows, message queues, timers, message boxes and cursors of the Win32
 * stand-in. Windows are never shown: they exist to receive messages on the
 * thread that created them. */
#ifndef QL_WIN32_WINDOW_H
#define QL_WIN32_WINDOW_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass);
BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID parameter);
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, inst, param) \
    CreateWindowExA(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId);
/* A window of the class (of any thread of the process); `windowName` must
 * be NULL: windows are found by class only. NULL when there is none. */
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
#define FindWindow FindWindowA
#define RegisterClass RegisterClassA
#define GetClassInfo GetClassInfoA
#define UnregisterClass UnregisterClassA
#define CreateWindowEx CreateWindowExA
#define CreateWindow CreateWindowA
#define DefWindowProc DefWindowProcA

/* Messages. */
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL WINAPI TranslateMessage(const MSG *msg);
LRESULT WINAPI DispatchMessageA(const MSG *msg);
UINT WINAPI RegisterWindowMessageA(LPCSTR name);
#define PostMessage PostMessageA
#define SendMessage SendMessageA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define RegisterWindowMessage RegisterWindowMessageA

/* Timers: WM_TIMER is queued on the window's thread when due. */
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

/* Message boxes are not shown: each one goes to the installed sink, which
 * answers it. The default sink prints to standard error and answers IDOK. */
typedef int (*QlMessageBoxSink)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBox MessageBoxA
/* Installs a sink (NULL restores the default) and returns the previous one. */
QlMessageBoxSink QlSetMessageBoxSink(QlMessageBoxSink sink);

/* Cursors: there is no screen; the current cursor is only recorded. */
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI GetCursor(void);
#define LoadCursor LoadCursorA

#ifdef __cplusplus
}
#endif

#endif
