// The Qserver's SDB log page: whether changes to the security database are
// logged. Built and applied, though the Qserver class does not offer it.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class SdbLogPage : public QserverPage {
public:
    explicit SdbLogPage(QserverPageHost& host);

    void ShowNoData() override;

    int logChanges = 0;   // the check value of 1007
    int32_t logSize = 0;  // sdbLogSize as loaded, sent back unchanged

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnLogChangesClicked() { MarkModified(); }
    DECLARE_MESSAGE_MAP()

private:
    CButton logChangesBox;
};

}  // namespace qladmin
