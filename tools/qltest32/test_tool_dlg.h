// The call test's one dialog: the call-control services, the login, and a
// call from one device to another that the user ends again.
#pragma once

#include <mfc/afxwin.h>

#include "tools/common/client_calls.h"
#include "tools/qltest32/event_wait.h"

class CTestToolDlg : public CDialog {
public:
    CTestToolDlg(const qltools::ClientCalls &calls, CWnd *parent = nullptr);

protected:
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;  // "&Dial"
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSelchangeServer();
    afx_msg void OnChangeUser();
    DECLARE_MESSAGE_MAP()

private:
    void fillServerList();
    void refreshLogin();
    void showPassword(bool show);
    void enableControls(bool enable);
    void dial();
    bool openTestStream();
    bool makeTestCall(ConnectionID &newCall);
    void clearTestCall(const ConnectionID &newCall);
    void abortTestStream();
    // A report: the message text with the code text for "%1" (and "%2").
    void report(UINT textId, const CString &code, const CString &type = CString());
    void reportUnexpected(UINT textId);

    const qltools::ClientCalls &calls_;
    CString m_server, m_user, m_password, m_from, m_to;
    StreamHandle m_stream = 0;
    qltest::EventBuffer m_event;
    bool m_writingFields = false;  // the program's own writes are no change by the user
};
