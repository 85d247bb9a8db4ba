/* Resources of a module: dialog templates, string tables, icons and bitmaps.
 *
 * A module's resources are data compiled from its resource file (see
 * platform/mfc/README.md); the generated source registers them with
 * QlRegisterResources when the module is loaded and withdraws them when it
 * is unloaded. Lookups name the module by its handle (NULL: the program). */
#ifndef QL_WIN32_RESOURCES_H
#define QL_WIN32_RESOURCES_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QL_DIALOG_ITEM {
    int id;           /* -1 for a label that nobody addresses */
    LPCSTR className; /* "STATIC", "EDIT", "BUTTON", "LISTBOX", "COMBOBOX" or a registered class */
    DWORD style;
    LPCSTR text;
    int x, y, cx, cy; /* 0 when the file gives none: the front ends lay controls out */
} QL_DIALOG_ITEM;

typedef struct QL_DIALOG_TEMPLATE {
    WORD id;
    LPCSTR caption;
    DWORD style;
    int cx, cy;
    WORD pointSize;
    LPCSTR font;
    int itemCount;
    const QL_DIALOG_ITEM *items;
} QL_DIALOG_TEMPLATE;

typedef struct QL_STRING_RESOURCE {
    UINT id;
    LPCSTR text;
} QL_STRING_RESOURCE;

/* Icons and bitmaps carry only a name for the front ends to show. */
typedef struct QL_IMAGE_RESOURCE {
    WORD id;
    LPCSTR name;
} QL_IMAGE_RESOURCE;

typedef struct QL_RESOURCE_TABLE {
    const QL_DIALOG_TEMPLATE *dialogs;
    int dialogCount;
    const QL_STRING_RESOURCE *strings;
    int stringCount;
    const QL_IMAGE_RESOURCE *icons;
    int iconCount;
    const QL_IMAGE_RESOURCE *bitmaps;
    int bitmapCount;
} QL_RESOURCE_TABLE;

/* The module is the one whose file holds `table`. */
BOOL WINAPI QlRegisterResources(const QL_RESOURCE_TABLE *table);
void WINAPI QlUnregisterResources(const QL_RESOURCE_TABLE *table);

/* The module that holds `address` (code or data), or NULL. */
HINSTANCE WINAPI QlModuleOfAddress(const void *address);

/* The dialog template `id` (MAKEINTRESOURCE) of the module, or NULL with
 * ERROR_RESOURCE_NAME_NOT_FOUND. */
const QL_DIALOG_TEMPLATE *WINAPI QlFindDialogTemplate(HINSTANCE module, LPCSTR id);

/* Copies string `id` into `buffer` (cut to fit, NUL-terminated) and returns
 * its length; 0 when the module has no such string. */
int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
#define LoadString LoadStringA
/* The string itself, or NULL. */
LPCSTR WINAPI QlFindString(HINSTANCE module, UINT id);

typedef struct HBITMAP__ *HBITMAP;

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

/* A module's icon or bitmap, or a stock icon (module NULL, IDI_*); NULL with
 * ERROR_RESOURCE_NAME_NOT_FOUND. Icons and bitmaps live as long as their
 * module, so destroying them does nothing. */
HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR id);
HBITMAP WINAPI LoadBitmapA(HINSTANCE module, LPCSTR id);
BOOL WINAPI DestroyIcon(HICON icon);
#define LoadIcon LoadIconA
#define LoadBitmap LoadBitmapA
/* The name an icon or bitmap handle shows ("exclamation" for the stock one). */
LPCSTR WINAPI QlImageName(const void *iconOrBitmap);

#ifdef __cplusplus
}
#endif

#endif
