/*
 * Shows the Qserver of the administration stream and the start-up default, and ends that stream on
 * request. The event window's oamStream is the state shared with other code: nonzero means
 * connected, and it decides both the name shown and whether the button is enabled.
 */
#include "admin/dialogs/qserver_utility_dialog.h"

#include "admin/core/client_api.h"
#include "admin/core/event_window.h"
#include "admin/dialogs/wait_cursor.h"
#include "admin/glue/snapin.h"

#include <console/vxplug.h>

namespace qladmin {

BEGIN_MESSAGE_MAP(QserverUtilityDialog, CDialog)
    ON_BN_CLICKED(1043, OnEndSession)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

QserverUtilityDialog::QserverUtilityDialog(CWnd* parent) : CDialog(30733, parent) {}

void QserverUtilityDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1043, endSession);
    DDX_Text(dx, 1042, currentQserver);
    DDX_Text(dx, 1044, defaultQserver);
}

BOOL QserverUtilityDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow(GetParent());
    EventWindow& ew = eventWindow();
    currentQserver = ew.oamStream ? ew.qserverObject.c_str() : "";
    endSession.EnableWindow(ew.oamStream ? TRUE : FALSE);
    defaultQserver = readDefaultQserver().c_str();
    // The transfer in the base OnInitDialog ran before these strings were set, so a second one is
    // needed to show them.
    UpdateData(FALSE);
    ew.errorOwner = m_hWnd;
    return TRUE;
}

// Only the administration stream ends; the next Qserver request opens a new
// one.
void QserverUtilityDialog::OnEndSession() {
    EventWindow& ew = eventWindow();
    if (ew.oamStream) {
        // The client API entry may be null; the handle is cleared all the same, so the dialog and
        // later requests see no stream.
        if (clientApi().acsAbortStream) clientApi().acsAbortStream(ew.oamStream, nullptr);
        ew.oamStream = 0;
    }
    currentQserver.Empty();
    // The focus leaves the button before it is disabled.
    if (CWnd* close = GetDlgItem(IDCANCEL)) GotoDlgCtrl(close);
    endSession.EnableWindow(FALSE);
    UpdateData(FALSE);
}

LRESULT QserverUtilityDialog::OnPageHelp(WPARAM, LPARAM) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(30, HELP_CONTEXT);
    return TRUE;
}

BOOL QserverUtilityDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

}  // namespace qladmin
