// The password program's dialog: the Qserver, the login, the old password
// and the new one twice.
#pragma once

#include <mfc/afxwin.h>

#include "tools/common/client_calls.h"

class CPasswordDlg : public CDialog {
public:
    CPasswordDlg(const qltools::ClientCalls &calls, CWnd *parent = nullptr);
    ~CPasswordDlg() override;

    // The dialog ended at once because no Qserver offers the service.
    bool noServers() const { return m_noServers; }

protected:
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCloseupServerName();
    DECLARE_MESSAGE_MAP()

private:
    // The first check the entries fail, as its message and the field to go
    // to; 0 when they pass.
    UINT failedCheck(int &focusId) const;
    ResultCode requestChange();
    void wipePasswords();
    void focusOn(int id);

    const qltools::ClientCalls &calls_;
    CString m_server, m_login, m_oldPassword, m_newPassword, m_retypedPassword;
    bool m_noServers = false;
};
