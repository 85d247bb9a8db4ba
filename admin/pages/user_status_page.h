// The user status page: every user with open or closed streams on the
// Qserver, with the number of each, and the stream details of one user,
// from which the user's open streams can be dropped.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class UserStatusPage : public QserverPage {
public:
    explicit UserStatusPage(QserverPageHost& host);

    void ShowNoData() override;
    int SaveData(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    PageRecordSet openStreams;    // ConnectListEntry, sorted by login
    PageRecordSet closedStreams;  // ConnectListEntry, sorted by login
    PageRecordSet qlinks;         // QsrvDriverInfo
    int firstOpen = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnShownAgain() override;
    afx_msg void OnRefresh();
    afx_msg void OnSelectionChanged();
    afx_msg void OnDoubleClick();
    afx_msg void OnView();
    DECLARE_MESSAGE_MAP()

private:
    void releaseSets();
    void load();
    void fillUsers();
    void addRow(CDC* dc, const std::string& login, int open, int closed);

    CStatic userHeading_, openHeading_, closedHeading_;
    CListBox users_;
    CButton view_, refresh_;
};

}  // namespace qladmin
