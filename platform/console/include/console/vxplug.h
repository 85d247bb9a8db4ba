/* The directory administration console's interface to its snap-ins: the
 * calls of the snap-in library VXPLUG32, the callbacks a snap-in gives the
 * console, the records they exchange and the console's messages.
 *
 * A snap-in imports the calls by ordinal (LoadLibraryA("VXPLUG32.DLL"), then
 * GetProcAddress with MAKEINTRESOURCE of the ordinal given with each call);
 * the names are exported as well. Every call answers 0; snap-ins ignore the
 * result. Usable from C. */
#ifndef QL_CONSOLE_VXPLUG_H
#define QL_CONSOLE_VXPLUG_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Messages of a class callback (compared by their low 16 bits) ------- */
#define SNAPIN_INIT 0x100u        /* the class is about to be used */
#define SNAPIN_CLOSE 0x101u       /* the console lets go of the class */
#define SNAPIN_CREATE 0x102u      /* object name: the container's context; third: name buffer */
#define SNAPIN_PAGE_COUNT 0x103u  /* answer: the number of property pages */
#define SNAPIN_PAGE_INFO 0x104u   /* third: page index; fourth: CONSOLE_PAGE_INFO to fill */
#define SNAPIN_RENAME 0x105u      /* third: name buffer; answer 0 when renamed */
#define SNAPIN_APPLY 0x106u       /* answer 0, or -1 to keep the sheet open */
#define SNAPIN_DELETE 0x107u
#define SNAPIN_MOVE 0x109u        /* answer 0 to allow, -1 to refuse */
#define SNAPIN_OPERATIONS 0x110u  /* answer: the operations mask */

/* Answers to SNAPIN_CREATE besides -1 (cancelled) and 0 (created). */
#define SNAPIN_CREATE_OPEN_PAGES 2
#define SNAPIN_CREATE_ANOTHER 3

/* Bits of the operations mask: what the console offers for an object (or,
 * asked with an empty object name, for the class in a container). */
#define SNAPIN_OP_PROPERTIES 0x01u  /* open its property pages */
#define SNAPIN_OP_DELETE 0x04u
#define SNAPIN_OP_RENAME 0x08u
#define SNAPIN_OP_MOVE 0x10u
#define SNAPIN_OP_MEMBER 0x40u      /* may be chosen as a member of a group */
#define SNAPIN_OP_CREATE 0x80u

/* The capacity of the name buffer of SNAPIN_CREATE and SNAPIN_RENAME,
 * its terminating NUL included. */
#define CONSOLE_NAME_BUFFER 256

/* ---- Messages to page windows ------------------------------------------- */
#define PAGE_MODIFIED 0x520u  /* to the page itself: wParam its window, lParam 0x10000 */
#define PAGE_SAVE 0x521u      /* the console asks the page to store its controls */
#define PAGE_HELP 0x539u      /* the console asks for the page's help topic */

/* The page window's parent holds the tab titles in this list box; a tab is
 * switched by LB_SETCURSEL on it and WM_COMMAND (wParam 100 | LBN_SELCHANGE
 * << 16) to the parent. */
#define CONSOLE_TAB_LIST 100

/* ---- Records ------------------------------------------------------------ */
typedef INT_PTR(CALLBACK *CONSOLE_PAGE_PROC)(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);

/* Filled by the snap-in on SNAPIN_PAGE_INFO. `title` and `pageObject` stay
 * the snap-in's and must live while the page is shown; the console creates
 * the page window from template `templateId` of `instance` and hands
 * `pageObject` as the WM_INITDIALOG parameter. */
typedef struct CONSOLE_PAGE_INFO {
    CONSOLE_PAGE_PROC dialogProc;
    HINSTANCE instance;
    DWORD templateId;
    LPCSTR title;
    LPVOID pageObject;
} CONSOLE_PAGE_INFO;

/* The console's record of one chosen object, the fourth argument of
 * BROWSE_OBJECT: its full name (own name, ".", context) begins at byte
 * offset 132. */
#define CONSOLE_BROWSE_NAME_OFFSET 132
#define CONSOLE_BROWSE_NAME_SIZE 256
typedef struct CONSOLE_BROWSE_RECORD {
    DWORD size;                    /* sizeof(CONSOLE_BROWSE_RECORD) */
    char objectClass[128];         /* the class of the chosen object */
    char name[CONSOLE_BROWSE_NAME_SIZE];
} CONSOLE_BROWSE_RECORD;

/* ---- Callbacks ------------------------------------------------------------ */
typedef LONG(CALLBACK *CONSOLE_CLASS_CALLBACK)(LPCSTR objectName, UINT message, LPARAM third,
                                               LPARAM fourth);
typedef void(CALLBACK *CONSOLE_MENU_ACTION)(void);
/* Writes the command's state: 0 enabled, anything else disabled. */
typedef void(CALLBACK *CONSOLE_MENU_STATE)(DWORD *state);

/* The browse callback: BROWSE_COUNT writes the number of class filters to
 * the DWORD at `third`; BROWSE_ITEM copies filter number `third` into the
 * buffer at `fourth` (CONSOLE_NAME_BUFFER bytes); BROWSE_OBJECT gets one
 * chosen object's CONSOLE_BROWSE_RECORD at `fourth`. Answers 0. */
#define BROWSE_OBJECT 513u
#define BROWSE_COUNT 514u
#define BROWSE_ITEM 515u
typedef LONG(CALLBACK *CONSOLE_BROWSE_CALLBACK)(LPVOID browseData, UINT message, LPARAM third,
                                                LPARAM fourth);

/* Flags of ConsoleBrowse. */
#define CONSOLE_BROWSE_ONE 4u
#define CONSOLE_BROWSE_SEVERAL 8u
/* The size of ConsoleBrowse's start-context buffer, NUL included. */
#define CONSOLE_CONTEXT_BUFFER 256

#define CONSOLE_INTERFACE_VERSION 0x01010000u

/* ---- The calls, with their ordinals ------------------------------------- */

/* 277: a directory object class. `kind` is "DS"; the class callback
 * receives every message for objects of the class. */
#define CONSOLE_ORDINAL_REGISTER_CLASS 277
LONG WINAPI ConsoleRegisterClass(LPCSTR kind, LPCSTR className, LPCSTR notice,
                                 HINSTANCE instance, CONSOLE_CLASS_CALLBACK callback,
                                 DWORD version);
typedef LONG(WINAPI *CONSOLE_REGISTER_CLASS)(LPCSTR, LPCSTR, LPCSTR, HINSTANCE,
                                             CONSOLE_CLASS_CALLBACK, DWORD);

/* 276: a command of the tool menu `menu` ("BROWSER"). The console writes
 * the command's identifier into *menuId. */
#define CONSOLE_ORDINAL_REGISTER_MENU_ITEM 276
LONG WINAPI ConsoleRegisterMenuItem(LPCSTR menu, LONG reserved1, LONG reserved2, LONG reserved3,
                                    DWORD *menuId, LPCSTR text, LPCSTR hint,
                                    CONSOLE_MENU_ACTION action, CONSOLE_MENU_STATE state,
                                    DWORD version);
typedef LONG(WINAPI *CONSOLE_REGISTER_MENU_ITEM)(LPCSTR, LONG, LONG, LONG, DWORD *, LPCSTR,
                                                 LPCSTR, CONSOLE_MENU_ACTION,
                                                 CONSOLE_MENU_STATE, DWORD);

/* 399: the class's three bitmaps (closed, open, selected). */
#define CONSOLE_ORDINAL_REGISTER_BITMAPS 399
LONG WINAPI ConsoleRegisterBitmaps(LPCSTR className, LPCSTR className2, HANDLE bitmap1,
                                   HANDLE bitmap2, HANDLE bitmap3);
typedef LONG(WINAPI *CONSOLE_REGISTER_BITMAPS)(LPCSTR, LPCSTR, HANDLE, HANDLE, HANDLE);

/* 398: the console lets go of the class's bitmaps; the snap-in deletes them
 * afterwards. */
#define CONSOLE_ORDINAL_RELEASE_BITMAPS 398
LONG WINAPI ConsoleReleaseBitmaps(LPCSTR className, HANDLE *bitmap1, HANDLE *bitmap2,
                                  HANDLE *bitmap3);
typedef LONG(WINAPI *CONSOLE_RELEASE_BITMAPS)(LPCSTR, HANDLE *, HANDLE *, HANDLE *);

/* 325: lets the administrator choose objects of the directory, modally.
 * The console asks `callback` for the class filters, shows the directory
 * from the context in `startContext` (CONSOLE_CONTEXT_BUFFER bytes), and
 * hands every chosen object to `callback` with BROWSE_OBJECT. A cancelled
 * browse hands none. `flags`: CONSOLE_BROWSE_ONE or CONSOLE_BROWSE_SEVERAL. */
#define CONSOLE_ORDINAL_BROWSE 325
LONG WINAPI ConsoleBrowse(HWND owner, LPVOID browseData, LPSTR startContext, LONG reserved1,
                          LONG reserved2, LONG reserved3, DWORD flags,
                          CONSOLE_BROWSE_CALLBACK callback);
typedef LONG(WINAPI *CONSOLE_BROWSE)(HWND, LPVOID, LPSTR, LONG, LONG, LONG, DWORD,
                                     CONSOLE_BROWSE_CALLBACK);

/* The console's main window class, and the window class of the browse
 * button that VXCTRL32 registers when it is loaded (a push button that
 * sends BN_CLICKED to its parent). */
#define CONSOLE_MAIN_WINDOW_CLASS "VantrixConsoleWindow"
#define CONSOLE_BROWSE_BUTTON_CLASS "browsebcontrol"

#ifdef __cplusplus
}
#endif

#endif
