// Says that the Qserver confirmed a bulk administration operation.
#pragma once

#include <mfc/afxwin.h>

namespace qladmin {

class BulkDoneDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 30734;
    explicit BulkDoneDialog(CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM) { return TRUE; }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};

}  // namespace qladmin
