/*
 * Shows the wait cursor again while the event window's waitMode is nonzero; DoWaitCursor(0) leaves
 * MFC's nesting count unchanged.
 */
#include "admin/dialogs/wait_cursor.h"

#include "admin/core/event_window.h"

#include <mfc/afxwin.h>

namespace qladmin {

BOOL keepWaitCursor() {
    if (eventWindow().waitMode == 0) return FALSE;
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
    return TRUE;
}

}  // namespace qladmin
