// The Qlink status page of the Qserver: the Qlinks the Qserver reports
// resources of, whether each is registered, and the status of one in the
// Qlink detail dialog, with the CSTA server's view of it where there is one.
#pragma once

#include "admin/pages/qserver_page.h"

#include <string>

namespace qladmin {

class QlinkStatusPage : public QserverPage {
public:
    explicit QlinkStatusPage(QserverPageHost& host);

    void ShowNoData() override;
    BOOL OnInitDialog() override;
    int SaveData(WPARAM wParam, LPARAM lParam) override;

    PageRecordSet resources;      // QsrvDriverResourceExt, one per row of 187
    PageRecordSet streams;        // ConnectListEntry
    PageRecordSet infos;          // QsrvDriverInfo
    PageRecordSet csrvResources;  // CsrvDriverResource
    int spxEnabled = 0;
    int tcpEnabled = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnShownAgain() override;
    afx_msg void OnDestroy();
    afx_msg void OnView();
    afx_msg void OnRefresh();
    afx_msg void OnSelectionChange();
    afx_msg void OnDoubleClick();
    DECLARE_MESSAGE_MAP()

private:
    void releaseSets();
    void load();
    bool loadSets();
    void addRows();
    void reload();

    CStatic nameHeading_, registeredHeading_;
    CListBox list_;
    CButton viewButton_, refreshButton_;
};

}  // namespace qladmin
