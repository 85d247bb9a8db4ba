/* Basic types and constants of the Win32 stand-in.
 *
 * Widths are fixed so that the same code is correct on ILP32 (the product)
 * and LP64 (the sanitizer builds): DWORD and LONG are always 32 bits, while
 * WPARAM, LPARAM and LRESULT are as wide as a pointer. */
#ifndef QL_WIN32_TYPES_H
#define QL_WIN32_TYPES_H

#include <stddef.h>
#include <stdint.h>

/* Calling conventions carry no meaning here: every module of a process is
 * built by the same compiler with its default convention. */
#define WINAPI
#define CALLBACK
#define APIENTRY
#define WINAPIV

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
/* Functions here promise nonzero for true, not TRUE itself, so test a BOOL against FALSE or zero.
   It is a plain integer, not C++ bool: storing 256 keeps 256. */
typedef int32_t BOOL;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int INT;
typedef unsigned int UINT;
typedef char CHAR;
typedef uint8_t UCHAR;
typedef size_t SIZE_T;
typedef WORD ATOM;

/* The unsigned and signed pair matters on LP64: an int of -1 sign-extends to an LPARAM of -1, but
   a DWORD of 0xFFFFFFFF becomes 4294967295 there. On ILP32 both give -1. */
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef ULONG_PTR DWORD_PTR;

typedef void VOID;
typedef void *PVOID;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef BYTE *LPBYTE;
typedef DWORD *LPDWORD;
typedef LONG *LPLONG;
typedef BOOL *LPBOOL;

/* Being void *, it accepts an object pointer of any type without a cast, so the compiler cannot
   catch an HGLOBAL passed where a waitable object is wanted. */
typedef void *HANDLE;
typedef HANDLE *LPHANDLE;
typedef HANDLE HGLOBAL;

/* Distinct pointer types, so that a window cannot be passed where a handle
 * or a module is expected. */
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
/* The same type as HINSTANCE, so the instance a library's entry routine receives goes to
   GetProcAddress without a cast. */
typedef HINSTANCE HMODULE;
typedef struct HICON__ *HICON;
typedef HICON HCURSOR;
typedef struct HBRUSH__ *HBRUSH;
typedef struct HMENU__ *HMENU;

typedef LRESULT (CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (CALLBACK *TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef DWORD (WINAPI *PTHREAD_START_ROUTINE)(LPVOID);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;
/* A placeholder signature: cast the pointer to the routine's real type before calling it, or
   arguments and result do not match. */
typedef INT_PTR (WINAPI *FARPROC)(void);

/* All bits set, so a test for NULL misses it. CreateMailslotA and CreateFileA report failure with
   this value. */
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
/* Takes bits 16 to 31 only; on LP64 the upper half of a wide argument is dropped.
   HIWORD(0x12345678) is 0x1234. */
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
/* MAKELONG(0x5678, 0x1234) is 0x12345678. The high word is widened to DWORD before the shift,
   since a bare WORD would promote to signed int and 0x8000 would run into the sign bit. The result
   is signed: a high word of 0x8000 or more makes it negative, yet LOWORD and HIWORD still recover
   both parts. */
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
/* Carries a 16-bit number in a pointer, which must not be dereferenced. Higher bits are lost:
   65537 becomes 1. */
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define MAKEINTATOM(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
/* True for every value below 0x10000, NULL included, so check for NULL separately before taking
   the value as an id. */
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;
typedef WNDCLASSA WNDCLASS;

/* What WM_NCCREATE and WM_CREATE receive as lParam. */
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    /* Height comes before width and y before x, so a positional initializer must follow that
       order. */
    int cy;
    int cx;
    int y;
    int x;
    /* Signed, so a style with WS_POPUP is negative here; test bits with a mask rather than by
       comparing sizes. */
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

/* Error codes (GetLastError). */
#define ERROR_SUCCESS 0u
#define NO_ERROR 0u
#define ERROR_INVALID_FUNCTION 1u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_OUTOFMEMORY 14u
#define ERROR_GEN_FAILURE 31u
#define ERROR_NOT_SUPPORTED 50u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_BROKEN_PIPE 109u
#define ERROR_SEM_TIMEOUT 121u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_INVALID_NAME 123u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_NOT_LOCKED 158u
#define ERROR_BAD_PATHNAME 161u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_NO_DATA 232u
#define ERROR_MORE_DATA 234u
#define ERROR_NO_MORE_ITEMS 259u
#define ERROR_NOT_OWNER 288u
#define ERROR_TOO_MANY_POSTS 298u
#define ERROR_INVALID_ADDRESS 487u
#define ERROR_NOACCESS 998u
#define ERROR_INVALID_FLAGS 1004u
#define ERROR_DLL_INIT_FAILED 1114u
#define ERROR_INVALID_WINDOW_HANDLE 1400u
#define ERROR_CANNOT_FIND_WND_CLASS 1407u
#define ERROR_WINDOW_OF_OTHER_THREAD 1408u
#define ERROR_CLASS_ALREADY_EXISTS 1410u
#define ERROR_CLASS_DOES_NOT_EXIST 1411u
#define ERROR_CLASS_HAS_WINDOWS 1412u
#define ERROR_INVALID_THREAD_ID 1444u
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814u
#define ERROR_NOT_ENOUGH_QUOTA 1816u
#define ERROR_TIMEOUT 1460u

/* Waiting. */
#define INFINITE 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
/* Zero, so success reads as false in a bare condition. A wait on several objects adds the object's
   index; with at most 64 objects the results 0 to 63 stay clear of the abandoned range, 0x80 to
   0xBF, and of WAIT_TIMEOUT. */
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
/* Equals 259, so a thread that returns 259 looks as if it were still running; wait on its handle
   to be sure. */
#define STILL_ACTIVE 0x00000103u
#define CREATE_SUSPENDED 0x00000004u

/* Window messages. */
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_SETCURSOR 0x0020u
#define WM_NCCREATE 0x0081u
#define WM_NCDESTROY 0x0082u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_COMMAND 0x0111u
#define WM_TIMER 0x0113u
#define WM_USER 0x0400u
#define WM_APP 0x8000u

/* Zero, so it cannot be tested with a mask: it means that PM_REMOVE is absent. */
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define PM_NOYIELD 0x0002u

/* Window styles and placement (the stand-in's windows are never shown). */
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
/* The cast gives the most negative int, so that it compares equal to int coordinates without a
   signed/unsigned mix. */
#define CW_USEDEFAULT ((int)0x80000000)
#define HWND_MESSAGE ((HWND)(intptr_t)-3)

/* Message boxes. */
#define MB_OK 0x00000000u
/* The button sets are numbers in the low four bits, not separate flags: MB_YESNOCANCEL is 3, which
   is also 1 | 2. Mask with 0xF and compare. */
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
/* Icons are numbered the same way in the next four bits: 0x30 contains the bits of both
   MB_ICONHAND and MB_ICONQUESTION, so compare the value under the mask 0xF0. */
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* Stock cursors. */
#define IDC_ARROW MAKEINTRESOURCEA(32512)
/* Cursor and icon numbers overlap: 32513 is also IDI_HAND, so the number alone does not tell which
   kind is meant. */
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)

#endif
