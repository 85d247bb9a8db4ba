// The Qserver Utility dialog (30733) of the console's tool menu: which
// Qserver the snap-in is connected to, which one it connects to at start-up,
// and "End &Session" to end the connection.
#pragma once

#include <mfc/afxwin.h>

namespace qladmin {

class QserverUtilityDialog : public CDialog {
public:
    explicit QserverUtilityDialog(CWnd* parent);
    BOOL OnInitDialog() override;

    CButton endSession;  // 1043
    CString currentQserver;
    CString defaultQserver;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnEndSession();
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};

}  // namespace qladmin
