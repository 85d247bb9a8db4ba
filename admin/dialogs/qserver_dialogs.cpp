/*
 * Centres a modal confirmation over its parent and makes it the event window's errorOwner; the
 * former owner is not put back on closing, so a caller that still needs it must keep it.
 */
#include "admin/dialogs/qserver_dialogs.h"

#include "admin/core/event_window.h"
#include "admin/dialogs/wait_cursor.h"

#include <console/vxplug.h>

namespace qladmin {

BEGIN_MESSAGE_MAP(DisableTransportDialog, CDialog)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

DisableTransportDialog::DisableTransportDialog(CWnd* parent) : CDialog(30722, parent) {}

BOOL DisableTransportDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow(GetParent());
    eventWindow().errorOwner = m_hWnd;
    return TRUE;
}

BOOL DisableTransportDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

}  // namespace qladmin
