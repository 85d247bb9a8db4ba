/*
 * Fills three dialogs from data prepared elsewhere: an error report composed into text, a status
 * line with a percentage, and a CreateObjectModel. The progress dialog tells the event window when
 * its window opens and closes. In the Create Object dialog the model holds the state: control
 * events are passed to it and its flags are copied back to the controls, with showing_ marking
 * that copying so it is not taken for typing.
 */
#include "admin/dialogs/snapin_dialogs.h"

#include "admin/core/event_window.h"
#include "admin/core/strings.h"
#include "admin/dialogs/wait_cursor.h"

#include <console/vxplug.h>

namespace qladmin {

// ---- SystemErrorDialog ----------------------------------------------------------

BEGIN_MESSAGE_MAP(SystemErrorDialog, CDialog)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
END_MESSAGE_MAP()

SystemErrorDialog::SystemErrorDialog(CWnd* owner, const ErrorReport& report)
    : CDialog(143, owner), report_(report) {}

BOOL SystemErrorDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    EventWindow& ew = eventWindow();
    // The page is preferred to the main window. If both are null, FromHandle gives null and
    // CenterWindow falls back on the dialog's own owner.
    CenterWindow(CWnd::FromHandle(ew.consolePage ? ew.consolePage : ew.consoleMain));
    // A missing icon leaves the static empty.
    if (HICON icon = LoadIconA(nullptr, IDI_EXCLAMATION))
        SendDlgItemMessage(525, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // Composed as the dialog opens, with the value csrvStream has at that moment.
    const ComposedError e = composeError(report_, ew.csrvStream);
    SetWindowText(e.caption.c_str());
    SetDlgItemText(349, e.message.c_str());
    return TRUE;
}

// ---- ProgressDialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(ProgressDialog, CDialog)
    ON_WM_DESTROY()
    ON_WM_SETCURSOR()
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
END_MESSAGE_MAP()

ProgressDialog::ProgressDialog(CWnd* parent, const std::string& status)
    : CDialog(166, parent), status_(status) {}

BOOL ProgressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    SetDlgItemText(533, status_.c_str());
    // Reported once the window and its status text exist; OnDestroy makes the matching
    // progressClosed call.
    eventWindow().progressOpened(m_hWnd);
    return TRUE;
}

// Writes straight to the control and keeps no copy, so the window must exist when this is called.
void ProgressDialog::ShowPercent(const std::string& text) { SetDlgItemText(600, text.c_str()); }

BOOL ProgressDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

// Tied to the window's destruction and not to a button, so the event window is told however the
// dialog goes away.
void ProgressDialog::OnDestroy() {
    CDialog::OnDestroy();
    eventWindow().progressClosed();
}

// ---- CreateObjectDialog ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CreateObjectDialog, CDialog)
    ON_BN_CLICKED(CreateObjectModel::kAnother, OnAnother)
    ON_BN_CLICKED(CreateObjectModel::kDefine, OnDefine)
    ON_EN_CHANGE(CreateObjectModel::kName, OnNameChanged)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

// Creating waits for the Qserver while the dialog is up.
BOOL CreateObjectDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

CreateObjectDialog::CreateObjectDialog(CWnd* parent, CreateObjectModel& model)
    : CDialog(CreateObjectModel::kTemplate, parent), model_(model) {}

// Copies the whole model to the controls. The name goes through an edit whose change notification
// arrives during the call, hence showing_ around it. The template must hold the three buttons, as
// their pointers are used directly.
void CreateObjectDialog::showState() {
    showing_ = true;
    SetDlgItemText(CreateObjectModel::kName, model_.name.c_str());
    CheckDlgButton(CreateObjectModel::kAnother, model_.createAnother ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(CreateObjectModel::kDefine, model_.defineAdditional ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(CreateObjectModel::kAnother)->EnableWindow(model_.anotherEnabled);
    GetDlgItem(CreateObjectModel::kDefine)->EnableWindow(model_.defineEnabled);
    GetDlgItem(CreateObjectModel::kCreate)->EnableWindow(model_.createEnabled);
    showing_ = false;
}

BOOL CreateObjectDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    // Runs before the model's string numbers and flags are read, so that what it sets is what gets
    // shown.
    model_.open();
    SetDlgItemText(CreateObjectModel::kLabel, loadString(model_.labelString));
    SetDlgItemText(CreateObjectModel::kAnother, loadString(model_.anotherString));
    SetWindowText(loadString(model_.titleString));
    showState();
    eventWindow().errorOwner = m_hWnd;
    GetDlgItem(CreateObjectModel::kName)->SetFocus();
    return FALSE;  // the focus is set
}

void CreateObjectDialog::OnAnother() {
    // The full refresh after a toggle also shows any enabled state the model changed along with
    // the flag.
    model_.toggleAnother();
    showState();
}

void CreateObjectDialog::OnDefine() {
    model_.toggleDefine();
    showState();
}

void CreateObjectDialog::OnNameChanged() {
    if (showing_) return;  // our own writing of the field
    CString text;
    GetDlgItemText(CreateObjectModel::kName, text);
    model_.nameChanged(static_cast<const char*>(text));
    // The button alone is updated: showState would rewrite the edit and move the caret while the
    // user types.
    GetDlgItem(CreateObjectModel::kCreate)->EnableWindow(model_.createEnabled);
}

void CreateObjectDialog::OnOK() {
    if (!GetDlgItem(CreateObjectModel::kCreate)->IsWindowEnabled()) return;
    // Starts as the value Cancel returns; create supplies the one handed to the caller. When
    // create fails the dialog stays open, with the focus on the name if the model asks for it.
    int result = -1;
    if (model_.create(result)) {
        EndDialog(result);
        return;
    }
    if (model_.focusName) GotoDlgCtrl(GetDlgItem(CreateObjectModel::kName));
}

void CreateObjectDialog::OnCancel() { EndDialog(-1); }

LRESULT CreateObjectDialog::OnPageHelp(WPARAM, LPARAM) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(DWORD_PTR(model_.helpContext), HELP_CONTEXT);
    return TRUE;
}

}  // namespace qladmin
