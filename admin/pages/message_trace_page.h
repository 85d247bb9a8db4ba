// The Qserver's message tracing page: which users and Qlinks are traced.
// It keeps the wanted states; the apply sends them.
#pragma once

#include "admin/pages/qserver_page.h"

#include <quillon/qoam.h>

#include <string>

namespace qladmin {

class MessageTracePage : public QserverPage {
public:
    explicit MessageTracePage(QserverPageHost& host);

    void ShowNoData() override;
    BOOL OnInitDialog() override;

    int stopTracing = 0;
    int traceAll = 0;
    int traceAllAtLoad = 0;
    // ConnectListEntry records; the wanted state of each in its connState.
    PageRecordSet streams;
    // QsrvDriverInfo records; the wanted state of each in its drvrSecurity.
    PageRecordSet qlinks;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnDestroy();
    afx_msg void OnUserSelected();
    afx_msg void OnUserDoubleClick();
    afx_msg void OnUserTrace();
    afx_msg void OnUserQlinkSelected();
    afx_msg void OnUserQlinkDoubleClick();
    afx_msg void OnUserQlinkTrace();
    afx_msg void OnQlinkSelected();
    afx_msg void OnQlinkDoubleClick();
    afx_msg void OnQlinkTrace();
    afx_msg void OnStopTracing();
    afx_msg void OnTraceAll();
    DECLARE_MESSAGE_MAP()

private:
    bool load();
    void fillQlinks();
    void fillUsers();
    std::string loginOf(int record) const;
    std::string qlinkNameOf(int record) const;
    // Each row of the three lists stands for a record, kept as the row's
    // data: a user's row (287) for the user's first stream record, a Qlink
    // row (284, 288) for a Qlink record.
    // The selected user: its first record and whether its row is marked;
    // false when no user is selected.
    bool selectedUser(int& first, bool& marked) const;
    // Each stream record of the user whose records begin at `first`.
    template <class F>
    void forUserStreams(int first, F&& f);
    // Each of those with each Qlink record (by its place) it runs through
    // that is not the administration service.
    template <class F>
    void forUserQlinks(int first, F&& f);
    int userQlinkRow(const std::string& name) const;
    void enablePerItem(bool free);

    CListBox users_, userQlinks_, qlinkList_;
    CButton userTrace_, userQlinkTrace_, qlinkTrace_, traceAllBox_, stopBox_;
    CStatic userQlinksHeading_;
};

}  // namespace qladmin
