// The Qserver status page: how many streams are open and for how many
// users, the fifteen streams open longest, the fifteen users with most
// open streams and the fifteen applications with most instances.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class QserverStatusPage : public QserverPage {
public:
    explicit QserverStatusPage(QserverPageHost& host);

    void ShowNoData() override;
    int SaveData(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    int usersCount = 0;
    int streamsCount = 0;
    // ConnectListEntry records of the last load.
    PageRecordSet streams;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnShownAgain() override;
    afx_msg void OnRefresh();
    DECLARE_MESSAGE_MAP()

private:
    void load();
    void fillLongestOpen();
    void fillRankings();

    CEdit streamsEdit_, usersEdit_;
    CListBox longest_, users_, applications_;
    CButton refresh_;
    CStatic timeHeading_, longestUserHeading_, countHeading_, countUserHeading_, instancesHeading_,
        applicationHeading_;
};

}  // namespace qladmin
