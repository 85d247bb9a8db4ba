#include "admin/pages/user_status_page.h"

#include "admin/core/stream_records.h"
#include "admin/dialogs/list_layout.h"
#include "admin/dialogs/stream_details_dialogs.h"

namespace qladmin {
namespace {

enum : int { kUserHeading = 435, kOpenHeading = 436, kClosedHeading = 437, kUsers = 306, kView = 219,
             kRefresh = 1050 };

std::string loginOf(const PageRecordSet& set, int i) {
    return fieldText(set.at<ConnectListEntry>(i).login);
}

// How many records of `set` have `login`.
int countOf(const PageRecordSet& set, const std::string& login) {
    int n = 0;
    for (int i = 0; i < set.count(); ++i) n += sameName(loginOf(set, i), login) ? 1 : 0;
    return n;
}

// The end of the group of equal logins that starts at `start`.
int groupEnd(const PageRecordSet& set, int start) {
    int end = start + 1;
    while (end < set.count() && sameName(loginOf(set, end), loginOf(set, start))) ++end;
    return end;
}

RecordList lend(const PageRecordSet& set) { return {set.pointers(), set.count()}; }

}  // namespace

BEGIN_MESSAGE_MAP(UserStatusPage, QserverPage)
    ON_BN_CLICKED(kRefresh, OnRefresh)
    ON_BN_CLICKED(kView, OnView)
    ON_LBN_SELCHANGE(kUsers, OnSelectionChanged)
    ON_LBN_DBLCLK(kUsers, OnDoubleClick)
END_MESSAGE_MAP()

UserStatusPage::UserStatusPage(QserverPageHost& host) : QserverPage(host, 122, 21) {}

void UserStatusPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, kUserHeading, userHeading_);
    DDX_Control(dx, kOpenHeading, openHeading_);
    DDX_Control(dx, kClosedHeading, closedHeading_);
    DDX_Control(dx, kUsers, users_);
    DDX_Control(dx, kView, view_);
    DDX_Control(dx, kRefresh, refresh_);
}

void UserStatusPage::releaseSets() {
    openStreams.release();
    closedStreams.release();
    qlinks.release();
}

BOOL UserStatusPage::OnInitDialog() {
    releaseSets();
    QserverPage::OnInitDialog();
    if (mayLoad()) {
        load();
        ownErrorReports();
    }
    return TRUE;
}

void UserStatusPage::OnShownAgain() {
    if (host().errorReported) return;
    releaseSets();
    view_.EnableWindow(FALSE);
    load();
}

void UserStatusPage::OnRefresh() {
    view_.EnableWindow(FALSE);
    load();
}

void UserStatusPage::ShowNoData() {
    QserverPage::ShowNoData();
    showControls({kUsers, kRefresh}, false);
}

int UserStatusPage::SaveData(WPARAM, LPARAM) {
    releaseSets();
    return 1;
}

void UserStatusPage::load() {
    users_.ResetContent();
    releaseSets();
    if (!loadRecordSet(QsrvGetOldConnectIDList_PDU, 273, closedStreams, sizeof(ConnectListEntry)) ||
        !loadRecordSet(QsrvGetDriverInfo_PDU, 259, qlinks, sizeof(QsrvDriverInfo)) ||
        !loadRecordSet(QsrvGetConnectIDList_PDU, 260, openStreams, sizeof(ConnectListEntry))) {
        ShowNoData();
        return;
    }
    sortRecords(openStreams.pointers(), openStreams.count(), CompareLogin);
    sortRecords(closedStreams.pointers(), closedStreams.count(), CompareLogin);
    const Edges user = controlEdges(*this, kUserHeading);
    const Edges closed = controlEdges(*this, kClosedHeading);
    setTabStopsAt(*this, users_, user.left, {controlEdges(*this, kOpenHeading).left, closed.left, closed.right});
    fillUsers();
}

void UserStatusPage::fillUsers() {
    CDC* dc = GetDC();
    for (int start = 0; start < openStreams.count();) {
        const int end = groupEnd(openStreams, start);
        const std::string login = loginOf(openStreams, start);
        addRow(dc, login, end - start, countOf(closedStreams, login));
        start = end;
    }
    for (int start = 0; start < closedStreams.count();) {
        const int end = groupEnd(closedStreams, start);
        const std::string login = loginOf(closedStreams, start);
        if (countOf(openStreams, login) == 0) addRow(dc, login, 0, end - start);
        start = end;
    }
    if (dc) ReleaseDC(dc);
}

// The shown login fits under the "&User" heading; the whole one rides at
// the end of the row, past what the list shows.
void UserStatusPage::addRow(CDC* dc, const std::string& login, int open, int closed) {
    const Edges heading = controlEdges(*this, kUserHeading);
    const std::string row = shortenToWidth(dc, login, heading.right - heading.left) + "\t" +
                            std::to_string(open) + "\t" + std::to_string(closed) + "\t" + login;
    users_.AddString(row.c_str());
}

void UserStatusPage::OnSelectionChanged() { view_.EnableWindow(TRUE); }

void UserStatusPage::OnDoubleClick() {
    view_.EnableWindow(TRUE);
    OnView();
}

void UserStatusPage::OnView() {
    const int row = users_.GetCurSel();
    if (row == LB_ERR) return;
    CString text;
    users_.GetText(row, text);
    const std::string line = static_cast<const char*>(text);
    const size_t tab = line.rfind('\t');
    const std::string login = tab == std::string::npos ? line : line.substr(tab + 1);
    firstOpen = openStreams.count();
    for (int i = 0; i < openStreams.count(); ++i)
        if (sameName(loginOf(openStreams, i), login)) {
            firstOpen = i;
            break;
        }
    StreamDetailsDialog details(CWnd::FromHandle(consolePageWindow()));
    details.userName = login;
    details.openSet = lend(openStreams);
    details.closedSet = lend(closedStreams);
    details.qlinkSet = lend(qlinks);
    details.firstOpen = firstOpen;
    EventWindow& ew = eventWindow();
    const HWND owner = ew.errorOwner;
    details.DoModal();
    ew.errorOwner = owner;
    releaseSets();
    view_.EnableWindow(FALSE);
    load();
}

}  // namespace qladmin
