/*
 * Shows a centred confirmation, makes itself the owner for error reports, and answers help
 * requests without opening a topic.
 */
#include "admin/dialogs/bulk_done_dialog.h"

#include "admin/core/event_window.h"
#include "admin/dialogs/wait_cursor.h"

#include <console/vxplug.h>

namespace qladmin {

BEGIN_MESSAGE_MAP(BulkDoneDialog, CDialog)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BulkDoneDialog::BulkDoneDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL BulkDoneDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow(m_pParentWnd);
    eventWindow().errorOwner = m_hWnd;
    return TRUE;
}

BOOL BulkDoneDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // While the wait cursor is kept, the base class gets no chance to replace it.
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

}  // namespace qladmin
