// The alarm pop-up: the first alarm of a Qserver, a count of those that
// follow while it is open, and the choice to silence alarms for a minute.
#pragma once

#include <mfc/afxwin.h>

namespace qladmin {

class AlarmDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 147;
    static constexpr UINT_PTR kSuppressionTimer = 1;
    static constexpr UINT kSuppressionMs = 60000;

    explicit AlarmDialog(CWnd* parent);

    // One more alarm arrived while the dialog is open: the notice and the
    // count are shown; its text is not.
    void FurtherAlarm();

    CStatic furtherNotice;  // static 461
    CEdit furtherCount;     // edit 462
    CString alarmText;      // edit 372
    CString service;        // edit 371
    int disable = 0;        // check box 460
    int further = 0;        // edit 462

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDisableClicked();
    afx_msg LRESULT OnFurtherAlarm(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

}  // namespace qladmin
