// The Qserver's log file sizes page: the largest sizes of its error log and
// message trace files, and where they lie.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class LogSizesPage : public QserverPage {
public:
    static constexpr int32_t kMinimumSize = 10240;

    explicit LogSizesPage(QserverPageHost& host);

    void ShowNoData() override;
    // Stores the sizes typed; an untouched page has nothing to store.
    int SaveData(WPARAM wParam, LPARAM lParam) override;

    int32_t errorLogSize = kMinimumSize;      // edit 524
    int32_t messageTraceSize = kMinimumSize;  // edit 525
    int32_t securityLogSize = kMinimumSize;   // edit 522, hidden: neither loaded nor sent
    CString location;                         // edit 469

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSizeChanged();
    DECLARE_MESSAGE_MAP()

private:
    CEdit securityLogEdit, messageTraceEdit, errorLogEdit;
    // While the page fills its edits itself: their changes are no one's.
    bool filling_ = false;
};

}  // namespace qladmin
