/* Dialogs and controls of the class library's window layer, usable from C:
 * the standard control classes (registered when the library loads), their
 * styles, messages and notifications, and the dialog manager that makes a
 * dialog and its controls from a module's template. */
#ifndef QL_MFC_DIALOGS_H
#define QL_MFC_DIALOGS_H

#include <win32/windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Dialog styles. */
#define DS_MODALFRAME 0x0080u
#define DS_SETFONT 0x0040u
#define DS_CENTER 0x0800u
#define DS_SYSMODAL 0x0002u
#define DS_3DLOOK 0x0004u
#define DS_CONTROL 0x0400u

/* Static styles. */
#define SS_LEFT 0x0000u
#define SS_CENTER 0x0001u
#define SS_RIGHT 0x0002u
#define SS_ICON 0x0003u
#define SS_TYPEMASK 0x001Fu
#define SS_NOPREFIX 0x0080u

/* Edit styles. */
#define ES_LEFT 0x0000u
#define ES_MULTILINE 0x0004u
#define ES_UPPERCASE 0x0008u
#define ES_LOWERCASE 0x0010u
#define ES_PASSWORD 0x0020u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
#define ES_WANTRETURN 0x1000u
#define ES_NUMBER 0x2000u

/* Button styles. */
#define BS_PUSHBUTTON 0x0000u
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_CHECKBOX 0x0002u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_RADIOBUTTON 0x0004u
#define BS_GROUPBOX 0x0007u
#define BS_AUTORADIOBUTTON 0x0009u
#define BS_TYPEMASK 0x000Fu
#define BS_LEFTTEXT 0x0020u

/* List box styles. */
#define LBS_NOTIFY 0x0001u
#define LBS_SORT 0x0002u
#define LBS_MULTIPLESEL 0x0008u
#define LBS_USETABSTOPS 0x0080u
#define LBS_EXTENDEDSEL 0x0800u
#define LBS_STANDARD 0x00A00003u

/* Combo box styles. */
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_AUTOHSCROLL 0x0040u
#define CBS_SORT 0x0100u

/* Edit messages and notifications. */
#define EM_GETSEL 0x00B0u
#define EM_SETSEL 0x00B1u
#define EM_REPLACESEL 0x00C2u
#define EM_LIMITTEXT 0x00C5u
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5u
#define EM_SETPASSWORDCHAR 0x00CCu
#define EM_GETPASSWORDCHAR 0x00D2u
#define EM_SETREADONLY 0x00CFu
#define EN_SETFOCUS 0x0100u
#define EN_KILLFOCUS 0x0200u
#define EN_CHANGE 0x0300u
#define EN_UPDATE 0x0400u
#define EN_MAXTEXT 0x0501u

/* Button messages and notifications. */
#define BM_GETCHECK 0x00F0u
#define BM_SETCHECK 0x00F1u
#define BM_GETSTATE 0x00F2u
#define BM_SETSTYLE 0x00F4u
#define BM_CLICK 0x00F5u
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5

/* Static messages. */
#define STM_SETICON 0x0170u
#define STM_GETICON 0x0171u

/* List box messages and notifications. */
#define LB_ADDSTRING 0x0180u
#define LB_INSERTSTRING 0x0181u
#define LB_DELETESTRING 0x0182u
#define LB_RESETCONTENT 0x0184u
#define LB_SETSEL 0x0185u
#define LB_SETCURSEL 0x0186u
#define LB_GETSEL 0x0187u
#define LB_GETCURSEL 0x0188u
#define LB_GETTEXT 0x0189u
#define LB_GETTEXTLEN 0x018Au
#define LB_GETCOUNT 0x018Bu
#define LB_SELECTSTRING 0x018Cu
#define LB_GETSELCOUNT 0x0190u
#define LB_GETSELITEMS 0x0191u
#define LB_SETTABSTOPS 0x0192u
#define LB_SETITEMDATA 0x019Au
#define LB_GETITEMDATA 0x0199u
#define LB_FINDSTRING 0x018Fu
#define LB_FINDSTRINGEXACT 0x01A2u
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

/* Combo box messages and notifications. */
#define CB_GETEDITSEL 0x0140u
#define CB_LIMITTEXT 0x0141u
#define CB_ADDSTRING 0x0143u
#define CB_DELETESTRING 0x0144u
#define CB_GETCOUNT 0x0146u
#define CB_GETCURSEL 0x0147u
#define CB_GETLBTEXT 0x0148u
#define CB_GETLBTEXTLEN 0x0149u
#define CB_INSERTSTRING 0x014Au
#define CB_RESETCONTENT 0x014Bu
#define CB_FINDSTRING 0x014Cu
#define CB_SELECTSTRING 0x014Du
#define CB_SETCURSEL 0x014Eu
#define CB_SHOWDROPDOWN 0x014Fu
#define CB_GETITEMDATA 0x0150u
#define CB_SETITEMDATA 0x0151u
#define CB_GETDROPPEDSTATE 0x0157u
#define CB_FINDSTRINGEXACT 0x0158u
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9

/* Keys, as WM_KEYDOWN and WM_CHAR carry them. */
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E

/* Dialog messages. */
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

/* A modeless dialog (a page, say) made from the module's template; the
 * procedure gets WM_INITDIALOG with `param` once its controls exist. */
HWND WINAPI CreateDialogParamA(HINSTANCE module, LPCSTR templateId, HWND parent, DLGPROC proc,
                               LPARAM param);
#define CreateDialogParam CreateDialogParamA
#define CreateDialogA(m, t, p, f) CreateDialogParamA((m), (t), (p), (f), 0)
#define CreateDialog CreateDialogA
/* A modal dialog: runs a nested loop on the thread's queue until EndDialog;
 * returns EndDialog's result, or -1 when the dialog cannot be made. */
INT_PTR WINAPI DialogBoxParamA(HINSTANCE module, LPCSTR templateId, HWND parent, DLGPROC proc,
                               LPARAM param);
#define DialogBoxParam DialogBoxParamA
#define DialogBoxA(m, t, p, f) DialogBoxParamA((m), (t), (p), (f), 0)
#define DialogBox DialogBoxA
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
/* The default procedure of dialog windows: keys, default button, WM_COMMAND. */
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
#define DefDlgProc DefDlgProcA

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
/* Dialog units to the front ends' units: the fixed font is 4 by 8 units. */
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define SendDlgItemMessage SendDlgItemMessageA

/* The controls' class names. */
#define WC_STATIC "STATIC"
#define WC_EDIT "EDIT"
#define WC_BUTTON "BUTTON"
#define WC_LISTBOX "LISTBOX"
#define WC_COMBOBOX "COMBOBOX"
#define WC_DIALOG "QlDialog"

/* Message boxes go through the front end (see mfc/frontend.h). */

#ifdef __cplusplus
}
#endif

#endif
