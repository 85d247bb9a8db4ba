// Dialogs of the class library: modal and modeless, made from the
// template of the module whose code made the object.
#include <mfc/afxwin.h>
#include <mfc/frontend.h>

#include "binding.h"
#include "dialog_manager.h"
#include "resources_lookup.h"

// The return address is read in the constructor itself because it then lies in the code that made
// the object. Read in a shared helper it would point into this library, and the template would be
// looked up in the wrong module.
CDialog::CDialog() : m_hTemplateModule(mfc::moduleOfCaller(__builtin_return_address(0))) {}

CDialog::CDialog(UINT templateId, CWnd *parent)
    : m_pParentWnd(parent), m_nIDTemplate(templateId),
      m_hTemplateModule(mfc::moduleOfCaller(__builtin_return_address(0)))
{
}

// A name made with MAKEINTRESOURCE(130) yields the id 130; a real string yields 0, since only the
// number is kept.
CDialog::CDialog(const char *templateName, CWnd *parent)
    : m_pParentWnd(parent), m_nIDTemplate(IS_INTRESOURCE(templateName) ? LOWORD(templateName) : 0),
      m_hTemplateModule(mfc::moduleOfCaller(__builtin_return_address(0)))
{
}

namespace {

// A given parent is used as it is, even when it has no window yet. Without one the shown main
// window comes first, then the newest visible window of the stack, which may be nullptr.
HWND ownerFor(CWnd *parent)
{
    if (parent != nullptr) {
        return parent->m_hWnd;
    }
    if (CWnd *main = AfxGetMainWnd(); main != nullptr && IsWindow(main->m_hWnd)) {
        return main->m_hWnd;
    }
    return mfc::activeWindow();
}

}  // namespace

INT_PTR CDialog::DoModal()
{
    HINSTANCE module = nullptr;
    const QL_DIALOG_TEMPLATE *t = mfc::findDialog(m_hTemplateModule, m_nIDTemplate, &module);
    // An object stands for one window at a time, so a second run while m_hWnd is set fails just
    // like a missing template.
    if (t == nullptr || m_hWnd != nullptr) {
        return -1;
    }
    HWND owner = ownerFor(m_pParentWnd);
    // WM_INITDIALOG is sent from inside createDialog, and AfxDlgProc finds the object by its
    // handle. The binding therefore has to be arranged before creation, and is cleared afterwards
    // so that it cannot reach a later window.
    QlHookNextCreation(afxBindCreated, this);
    HWND dialog = mfc::createDialog(module, t, owner, AfxDlgProc, reinterpret_cast<LPARAM>(this));
    QlHookNextCreation(nullptr, nullptr);
    if (dialog == nullptr) {
        return -1;
    }
    return mfc::runModalDialog(dialog, owner);
}

BOOL CDialog::Create(UINT templateId, CWnd *parent)
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    HINSTANCE module = nullptr;
    const QL_DIALOG_TEMPLATE *t = mfc::findDialog(m_hTemplateModule, templateId, &module);
    if (t == nullptr || m_hWnd != nullptr) {
        return FALSE;
    }
    QlHookNextCreation(afxBindCreated, this);
    HWND dialog = mfc::createDialog(module, t, ownerFor(parent), AfxDlgProc, reinterpret_cast<LPARAM>(this));
    QlHookNextCreation(nullptr, nullptr);
    return dialog != nullptr ? TRUE : FALSE;
}

// Records the result and hides the window. The modal loop destroys the dialog afterwards; one made
// by Create is only hidden and still exists.
void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When validation fails UpdateData returns FALSE and the dialog stays open for the user to
    // correct.
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd *control)
{
    if (control != nullptr) {
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
    }
}

void CDialog::SetDefID(UINT id)
{
    ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

INT_PTR CALLBACK CDialog::AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    // FALSE means "not handled", so DefDlgProcA goes on with its own treatment of the message.
    // OnInitDialog's answer decides whether createDialog sets the focus.
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    auto *dialog = dynamic_cast<CDialog *>(CWnd::FromHandlePermanent(hwnd));
    return dialog != nullptr ? dialog->OnInitDialog() : TRUE;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()
