/* What a window is besides its procedure: parent, control id, styles, text,
 * enabled and visible state, the keyboard focus, and the few extra values a
 * window keeps (GetWindowLongPtr). Also the queue's idle state that a modal
 * loop asks before it hands control to the user's input. */
#ifndef QL_WIN32_WINDOW_STATE_H
#define QL_WIN32_WINDOW_STATE_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_ENABLE 0x000Au
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_GETTEXTLENGTH 0x000Eu
#define WM_SHOWWINDOW 0x0018u
#define WM_NEXTDLGCTL 0x0028u
#define WM_WINDOWPOSCHANGED 0x0047u
#define WM_HELP 0x0053u
#define WM_INITDIALOG 0x0110u
#define WM_SYSKEYDOWN 0x0104u
#define WM_CTLCOLORDLG 0x0136u

#define WS_TABSTOP 0x00010000u
#define WS_GROUP 0x00020000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_BORDER 0x00800000u
#define WS_EX_CLIENTEDGE 0x00000200u

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
#define GWLP_ID GWL_ID
#define GWLP_USERDATA (-21)
#define GWLP_HINSTANCE (-6)
#define GWLP_WNDPROC (-4)
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC ((int)sizeof(LRESULT))
#define DWLP_USER ((int)(2 * sizeof(LRESULT)))

#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT *LPCRECT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE;

/* What WM_WINDOWPOSCHANGED receives as lParam. */
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

/* The parent of a child window (WS_CHILD), the owner of any other. */
HWND WINAPI GetParent(HWND window);
/* The first child (GW_CHILD) or the next or previous sibling, in creation order. */
HWND WINAPI GetWindow(HWND window, UINT relation);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND window);
HWND WINAPI GetDesktopWindow(void);
BOOL WINAPI IsChild(HWND parent, HWND window);

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
#define GetWindowLongA(w, i) ((LONG)GetWindowLongPtrA((w), (i)))
#define SetWindowLongA(w, i, v) ((LONG)SetWindowLongPtrA((w), (i), (LONG_PTR)(v)))
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA

/* The class name the window was created with ("#n" for an atom). */
int WINAPI GetClassNameA(HWND window, LPSTR name, int size);
#define GetClassName GetClassNameA

/* The text goes through WM_SETTEXT and WM_GETTEXT, so a control sees every change. */
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR text, int size);
int WINAPI GetWindowTextLengthA(HWND window);
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA

/* Returns whether the window was disabled before. */
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
/* Returns whether the window was visible before. */
BOOL WINAPI ShowWindow(HWND window, int command);
/* A window is visible when it and every parent have been shown (an owner
 * does not count). */
BOOL WINAPI IsWindowVisible(HWND window);
/* The focus belongs to the calling thread; returns the window that had it. */
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI SetActiveWindow(HWND window);

/* GWLP_WNDPROC replaces the window's procedure; only the window's own thread
 * may do so. CallWindowProc calls a procedure that was replaced. */
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define CallWindowProc CallWindowProcA

/* A one-shot hook of the calling thread: the next window it creates is
 * handed to `hook` before the window hears of its creation (WM_NCCREATE), so
 * that a class library can bind its object and replace the procedure. */
typedef void (*QlCreationHook)(HWND window, void *context);
void WINAPI QlHookNextCreation(QlCreationHook hook, void *context);

/* Positions, in dialog units for windows made from templates; there is no
 * screen, so nothing but the numbers exists. */
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
BOOL WINAPI UpdateWindow(HWND window);

/* The calling thread's queue: 0 when a message is waiting or a timer is
 * due, otherwise the milliseconds until its next timer (INFINITE: none). */
DWORD WINAPI QlIdleTime(void);
/* TRUE when a posted or sent message or the request to quit waits in the
 * calling thread's queue; timers, due or not, do not count. */
BOOL WINAPI QlMessageQueued(void);
/* Waits at most `milliseconds` for a message or a due timer of the calling
 * thread; TRUE when one is there. */
BOOL WINAPI QlWaitMessage(DWORD milliseconds);
/* Moves the clock of timers and GetTickCount `milliseconds` on at once, for
 * tests: timers due by then fire at the next look at the queue. */
void WINAPI QlAdvanceTickCount(DWORD milliseconds);
/* A counter that grows with every change of any window's text, state or
 * position, so that a front end can tell that it must draw again. */
DWORD WINAPI QlWindowChangeCount(void);


#ifdef __cplusplus
}
#endif

#endif
