/*
 * Loads the Qserver's stream records and draws two counts and three lists of up to fifteen rows
 * from that one set. Opening, a later showing and the refresh button all use load(), which fills
 * the longest-open list and then the rankings. Each step sorts the same pointer array anew, and
 * the rankings overwrite connectionID with group sizes. After a load, `streams` therefore holds
 * neither the order nor the connection IDs that the Qserver sent.
 */
#include "admin/pages/qserver_status_page.h"

#include "admin/core/stream_records.h"
#include "admin/dialogs/list_layout.h"

namespace qladmin {
namespace {

enum : int {
    kStreams = 199,
    kUsers = 201,
    kLongest = 203,
    kByUser = 208,
    kByApplication = 211,
    kRefresh = 1050,
    kRows = 15,  // rows of each list
};

const ConnectListEntry& entry(void* record) { return *static_cast<const ConnectListEntry*>(record); }

}  // namespace

BEGIN_MESSAGE_MAP(QserverStatusPage, QserverPage)
    ON_BN_CLICKED(kRefresh, OnRefresh)
END_MESSAGE_MAP()

QserverStatusPage::QserverStatusPage(QserverPageHost& host) : QserverPage(host, 121, 20) {}

void QserverStatusPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, kStreams, streamsEdit_);
    DDX_Control(dx, kUsers, usersEdit_);
    DDX_Control(dx, kLongest, longest_);
    DDX_Control(dx, kByUser, users_);
    DDX_Control(dx, kByApplication, applications_);
    DDX_Control(dx, kRefresh, refresh_);
    DDX_Control(dx, 205, timeHeading_);
    DDX_Control(dx, 447, longestUserHeading_);
    DDX_Control(dx, 212, countHeading_);
    DDX_Control(dx, 448, countUserHeading_);
    DDX_Control(dx, 214, instancesHeading_);
    DDX_Control(dx, 450, applicationHeading_);
    DDX_Text(dx, kUsers, usersCount);
    DDX_Text(dx, kStreams, streamsCount);
}

BOOL QserverStatusPage::OnInitDialog() {
    usersCount = streamsCount = 0;
    streams.release();
    QserverPage::OnInitDialog();
    // No else is needed: when mayLoad() answers false it has already shown the no-data state.
    if (mayLoad()) {
        load();
        ownErrorReports();
    }
    return TRUE;
}

void QserverStatusPage::OnShownAgain() {
    if (host().errorReported) return;  // the no-data state is shown
    streams.release();
    load();
}

void QserverStatusPage::OnRefresh() { load(); }

void QserverStatusPage::ShowNoData() {
    QserverPage::ShowNoData();
    showControls({kRefresh}, false);
}

// Frees the records only. The lists and counts hold their own text and stay on the page until the
// next load.
int QserverStatusPage::SaveData(WPARAM, LPARAM) {
    streams.release();
    return 1;
}

void QserverStatusPage::load() {
    applications_.ResetContent();
    users_.ResetContent();
    longest_.ResetContent();
    streams.release();
    usersCount = streamsCount = 0;
    if (!loadRecordSet(QsrvGetConnectIDList_PDU, 260, streams, sizeof(ConnectListEntry))) {
        // Puts the zeroed counts into the edits, so that the numbers of an earlier load do not
        // stay beside the no-data text.
        UpdateData(FALSE);
        ShowNoData();
        return;
    }
    // The stops follow the headings' positions, so the text after each row's tab starts under the
    // second heading of its list.
    setTabStopsAt(*this, longest_, controlEdges(*this, 205).left, {controlEdges(*this, 447).left});
    setTabStopsAt(*this, users_, controlEdges(*this, 212).left, {controlEdges(*this, 448).left});
    setTabStopsAt(*this, applications_, controlEdges(*this, 214).left, {controlEdges(*this, 450).left});
    fillLongestOpen();
    fillRankings();
    UpdateData(FALSE);
}

void QserverStatusPage::fillLongestOpen() {
    sortRecords(streams.pointers(), streams.count(), CompareTimeOpened);
    const IntlFormat format = readIntlFormat();
    // With 40 streams this adds 15 rows, with 4 streams 4, and with none the list stays empty.
    for (int i = 0; i < streams.count() && i < kRows; ++i) {
        const ConnectListEntry& e = entry(streams.pointers()[i]);
        const std::string row = formatStreamTime(e.timeOpened, format) + "\t" + fieldText(e.login);
        longest_.AddString(row.c_str());
    }
}

// Each ranking leaves one record per user (application) at the front of
// the array with its group size in connectionID.
void QserverStatusPage::fillRankings() {
    void** records = streams.pointers();
    const int count = streams.count();
    // Sorting brings equal logins together for the grouping. Streams of A, B, A, C, A become A, A,
    // A, B, C, then three groups whose front records carry 3, 1 and 1.
    sortRecords(records, count, CompareLogin);
    usersCount = groupByLogin(records, count, &streamsCount);
    // Sorts only the first usersCount records, since the ones behind them carry no group size.
    sortRecords(records, usersCount, CompareCountDescending);
    for (int i = 0; i < usersCount && i < kRows; ++i) {
        const ConnectListEntry& e = entry(records[i]);
        users_.AddString((std::to_string(e.connectionID) + "\t" + fieldText(e.login)).c_str());
    }
    // Starts again from all `count` records, because applications are counted over streams and not
    // over users. This needs every pointer still in the array after the first grouping, and
    // connectionID must be counted afresh, as it holds the users' sizes by now.
    sortRecords(records, count, CompareAppName);
    const int applications = groupByAppName(records, count);
    sortRecords(records, applications, CompareCountDescending);
    for (int i = 0; i < applications && i < kRows; ++i) {
        const ConnectListEntry& e = entry(records[i]);
        applications_.AddString((std::to_string(e.connectionID) + "\t" + fieldText(e.appName)).c_str());
    }
}

}  // namespace qladmin
