// The dialogs of the Qserver object's pages: the confirmation shown before
// a transport is switched off.
#pragma once

#include <mfc/afxwin.h>

namespace qladmin {

// "Disable Transport Confirmation" (30722): IDOK for "&Yes", IDCANCEL for
// "&No" or Escape.
class DisableTransportDialog : public CDialog {
public:
    explicit DisableTransportDialog(CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM) { return TRUE; }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};

}  // namespace qladmin
