// The dialog manager's internals shared with the rest of the library.
#pragma once

#include <functional>

#include <mfc/dialogs.h>

namespace mfc {

// Window slots of a dialog besides the public DWLP_* ones.
constexpr int kDialogEnded = 0x7200;
constexpr int kDialogResult = 0x7201;
constexpr int kDialogTemplate = 0x7202;
constexpr int kDialogDefId = 0x7203;
constexpr int kMessageBoxType = 0x7204;  // MB_* type + 1 for the framework's message boxes
constexpr int kDialogFocus = 0x7205;     // the control that had the focus when a window came in front

void registerDialogClass();

// Makes the dialog and its controls from the template and sends
// WM_INITDIALOG; nullptr when a control cannot be made.
HWND createDialog(HINSTANCE module, const QL_DIALOG_TEMPLATE *dialogTemplate, HWND parent, DLGPROC proc,
                  LPARAM param);
// Shows the dialog, runs the modal loop until EndDialog, destroys the
// dialog and returns EndDialog's result.
INT_PTR runModalDialog(HWND dialog, HWND parent);
// Dispatches messages, handing idle time to the front end, until `done`.
void runModalLoop(const std::function<bool()> &done);

// Keys as the dialog manager answers them.
void pressEnter(HWND dialog);
void pressEscape(HWND dialog);
void moveFocus(HWND dialog, bool backwards);

// The dialog that holds a control (the top-level one, through pages).
HWND topLevelOf(HWND window);
// The control of the dialog (or of one of its pages) with the id, the one
// on a shown page first, or nullptr.
HWND findControl(HWND dialog, int id);
// The controls of a dialog in tab order, including those of its pages.
void forEachControl(HWND dialog, const std::function<void(HWND)> &visit);

}  // namespace mfc
