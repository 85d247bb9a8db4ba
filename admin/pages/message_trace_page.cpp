#include "admin/pages/message_trace_page.h"

#include "admin/core/requests.h"
#include "admin/core/stream_records.h"

namespace qladmin {
namespace {

enum : int {
    kUserGroup = 457,
    kUsersHeading = 1030,
    kUsers = 287,
    kUserTrace = 601,
    kUserQlinksHeading = 394,
    kUserQlinks = 288,
    kUserQlinkTrace = 602,
    kQlinkGroup = 458,
    kQlinks = 284,
    kQlinkTrace = 603,
    kTraceAll = 472,
    kStopTracing = 308,
};

std::string rowText(const CListBox& list, int row) {
    CString text;
    list.GetText(row, text);
    return static_cast<const char*>(text);
}

// Puts `name`, marked or not, in place of the row at `row`, keeping what
// the row stands for.
void markRow(CListBox& list, int row, const std::string& name, bool marked) {
    const DWORD_PTR data = list.GetItemData(row);
    list.DeleteString(UINT(row));
    list.InsertString(row, (marked ? "*" + name : name).c_str());
    list.SetItemData(row, data);
}

// A row shows its name, or "*" and its name when marked. The name is the
// record's, never taken from the row: a name may itself begin with "*".
bool isMarked(const CListBox& list, int row, const std::string& name) { return rowText(list, row) != name; }

int rowOfRecord(const CListBox& list, int record) {
    for (int row = 0; row < list.GetCount(); ++row)
        if (list.GetItemData(row) == DWORD_PTR(record)) return row;
    return LB_ERR;
}

}  // namespace

BEGIN_MESSAGE_MAP(MessageTracePage, QserverPage)
    ON_WM_DESTROY()
    ON_LBN_SELCHANGE(kUsers, OnUserSelected)
    ON_LBN_DBLCLK(kUsers, OnUserDoubleClick)
    ON_BN_CLICKED(kUserTrace, OnUserTrace)
    ON_LBN_SELCHANGE(kUserQlinks, OnUserQlinkSelected)
    ON_LBN_DBLCLK(kUserQlinks, OnUserQlinkDoubleClick)
    ON_BN_CLICKED(kUserQlinkTrace, OnUserQlinkTrace)
    ON_LBN_SELCHANGE(kQlinks, OnQlinkSelected)
    ON_LBN_DBLCLK(kQlinks, OnQlinkDoubleClick)
    ON_BN_CLICKED(kQlinkTrace, OnQlinkTrace)
    ON_BN_CLICKED(kStopTracing, OnStopTracing)
    ON_BN_CLICKED(kTraceAll, OnTraceAll)
END_MESSAGE_MAP()

MessageTracePage::MessageTracePage(QserverPageHost& host) : QserverPage(host, 134, 16) {}

void MessageTracePage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, kUsers, users_);
    DDX_Control(dx, kUserQlinks, userQlinks_);
    DDX_Control(dx, kQlinks, qlinkList_);
    DDX_Control(dx, kUserTrace, userTrace_);
    DDX_Control(dx, kUserQlinkTrace, userQlinkTrace_);
    DDX_Control(dx, kQlinkTrace, qlinkTrace_);
    DDX_Control(dx, kTraceAll, traceAllBox_);
    DDX_Control(dx, kStopTracing, stopBox_);
    DDX_Control(dx, kUserQlinksHeading, userQlinksHeading_);
    DDX_Check(dx, kTraceAll, traceAll);
    DDX_Check(dx, kStopTracing, stopTracing);
}

void MessageTracePage::OnDestroy() {
    QserverPage::OnDestroy();
    streams.release();
    qlinks.release();
}

void MessageTracePage::ShowNoData() {
    QserverPage::ShowNoData();
    showControls({kQlinkTrace, kUserQlinkTrace, kUserTrace, kTraceAll, kStopTracing, kQlinks, kUsers,
                  kUserQlinks},
                 false);
}

BOOL MessageTracePage::OnInitDialog() {
    stopTracing = traceAll = 0;
    streams.release();
    qlinks.release();
    QserverPage::OnInitDialog();
    if (mayLoad() && !load()) ShowNoData();
    return TRUE;
}

bool MessageTracePage::load() {
    if (loadRequest(QsrvGetQsrvInfo_PDU, waitReply) != 0) return false;
    traceAll = replyBody<QsrvGetQsrvInfoConfEvent>().traceClients ? 1 : 0;
    if (!loadRecordSet(QsrvGetDriverInfo_PDU, 259, qlinks, sizeof(QsrvDriverInfo)) ||
        !loadRecordSet(QsrvGetConnectIDList_PDU, 260, streams, sizeof(ConnectListEntry)))
        return false;
    traceAllAtLoad = traceAll;
    stopTracing = 0;
    fillQlinks();
    fillUsers();
    if (traceAll)
        for (const int id : {kQlinkGroup, kQlinks, kUserGroup, kUsersHeading, kUsers})
            GetDlgItem(id)->EnableWindow(FALSE);
    UpdateData(FALSE);
    ownErrorReports();
    return true;
}

// Each row stands for its record through the record's place kept with the
// row: the service entries get no row, so places and rows differ.
void MessageTracePage::fillQlinks() {
    // The sort comes first because the index after it becomes the row's item data. If a service
    // entry lies at 0 and gets no row, row 0 holds 1.
    sortRecords(qlinks.pointers(), qlinks.count(), CompareDriverName);
    for (int i = 0; i < qlinks.count(); ++i) {
        QsrvDriverInfo& q = qlinks.at<QsrvDriverInfo>(i);
        // Set before the service entries are passed over, so that each record starts with its
        // wanted state equal to the reported one.
        q.drvrSecurity = q.msgTrace ? 1 : 0;
        const std::string name = fieldText(q.drvrAdvName);
        if (beginsWithName(name, kAdminServicePrefix) || beginsWithName(name, kNameServerPrefix)) continue;
        const int row = qlinkList_.InsertString(qlinkList_.GetCount(), ((q.msgTrace ? "*" : "") + name).c_str());
        qlinkList_.SetItemData(row, DWORD_PTR(i));
    }
}

std::string MessageTracePage::loginOf(int record) const {
    return fieldText(streams.at<ConnectListEntry>(record).login);
}

std::string MessageTracePage::qlinkNameOf(int record) const {
    return fieldText(qlinks.at<QsrvDriverInfo>(record).drvrAdvName);
}

// One row per user, standing for the user's first record in the sorted
// set; marked when any of the user's streams is traced.
void MessageTracePage::fillUsers() {
    sortRecords(streams.pointers(), streams.count(), CompareLogin);
    int first = 0;
    bool marked = false;
    for (int i = 0; i < streams.count(); ++i) {
        ConnectListEntry& e = streams.at<ConnectListEntry>(i);
        e.connState = e.msgTrace ? 1 : 0;
        if (i == 0 || !sameName(loginOf(i), loginOf(first))) {
            first = i;
            const int row = users_.AddString(loginOf(i).c_str());
            users_.SetItemData(row, DWORD_PTR(i));
            marked = e.msgTrace != 0;
            if (marked) markRow(users_, row, loginOf(i), true);
        } else if (!marked && e.msgTrace) {
            const int row = rowOfRecord(users_, first);
            if (row != LB_ERR) markRow(users_, row, loginOf(first), true);
            marked = true;
        }
    }
}

bool MessageTracePage::selectedUser(int& first, bool& marked) const {
    const int row = users_.GetCurSel();
    if (row == LB_ERR) return false;
    const DWORD_PTR record = users_.GetItemData(row);
    if (record >= DWORD_PTR(streams.count())) return false;
    first = int(record);
    marked = isMarked(users_, row, loginOf(first));
    return true;
}

// The records of one user stand together in the sorted set.
template <class F>
void MessageTracePage::forUserStreams(int first, F&& f) {
    const std::string login = loginOf(first);
    for (int i = first; i < streams.count() && sameName(loginOf(i), login); ++i) f(streams.at<ConnectListEntry>(i));
}

template <class F>
void MessageTracePage::forUserQlinks(int first, F&& f) {
    forUserStreams(first, [&](ConnectListEntry& e) {
        for (int j = 0; j < qlinks.count(); ++j)
            if (qlinks.at<QsrvDriverInfo>(j).driverID == e.driverID &&
                !beginsWithName(qlinkNameOf(j), kAdminServicePrefix))
                f(e, j);
    });
}

// The row of 288 for a Qlink of that name, marked or not.
int MessageTracePage::userQlinkRow(const std::string& name) const {
    for (int row = 0; row < userQlinks_.GetCount(); ++row) {
        const DWORD_PTR record = userQlinks_.GetItemData(row);
        if (record < DWORD_PTR(qlinks.count()) && sameName(qlinkNameOf(int(record)), name)) return row;
    }
    return LB_ERR;
}

void MessageTracePage::OnUserSelected() {
    userTrace_.EnableWindow(TRUE);
    userQlinks_.ResetContent();
    int first = 0;
    bool marked = false;
    if (selectedUser(first, marked) && marked) {
        userQlinksHeading_.EnableWindow(TRUE);
        userQlinks_.EnableWindow(TRUE);
        forUserQlinks(first, [&](const ConnectListEntry& e, int qlink) {
            const std::string name = qlinkNameOf(qlink);
            int row = userQlinkRow(name);
            if (row == LB_ERR) {
                row = userQlinks_.AddString(name.c_str());
                userQlinks_.SetItemData(row, DWORD_PTR(qlink));
            } else if (isMarked(userQlinks_, row, name)) {
                userQlinks_.SetCurSel(row);
                return;
            }
            if (e.connState) {
                markRow(userQlinks_, row, name, true);
                userQlinks_.SetCurSel(row);
            }
        });
        userQlinkTrace_.EnableWindow(userQlinks_.GetCurSel() != LB_ERR);
    } else {
        userQlinksHeading_.EnableWindow(FALSE);
        userQlinks_.EnableWindow(FALSE);
        userQlinkTrace_.EnableWindow(FALSE);
    }
    UpdateData(FALSE);
}

void MessageTracePage::OnUserDoubleClick() {
    OnUserSelected();
    OnUserTrace();
}

void MessageTracePage::OnUserTrace() {
    int first = 0;
    bool marked = false;
    if (!selectedUser(first, marked)) return;
    const int row = users_.GetCurSel();
    if (marked) {
        userQlinksHeading_.EnableWindow(FALSE);
        userQlinks_.EnableWindow(FALSE);
        userQlinks_.ResetContent();
        userQlinkTrace_.EnableWindow(FALSE);
        forUserStreams(first, [](ConnectListEntry& e) { e.connState = 0; });
    } else {
        userQlinksHeading_.EnableWindow(TRUE);
        userQlinks_.EnableWindow(TRUE);
        forUserQlinks(first, [&](ConnectListEntry& e, int qlink) {
            const std::string name = qlinkNameOf(qlink);
            if (userQlinkRow(name) == LB_ERR) {
                const int added = userQlinks_.AddString(("*" + name).c_str());
                userQlinks_.SetItemData(added, DWORD_PTR(qlink));
            }
            e.connState = 1;
        });
    }
    markRow(users_, row, loginOf(first), !marked);
    users_.SetCurSel(row);
    UpdateData(FALSE);
    MarkModified();
}

void MessageTracePage::OnUserQlinkSelected() { userQlinkTrace_.EnableWindow(TRUE); }

void MessageTracePage::OnUserQlinkDoubleClick() {
    userQlinkTrace_.EnableWindow(TRUE);
    OnUserQlinkTrace();
}

// One Qlink of the selected user: every stream of the user through a Qlink
// of that name takes the new state.
void MessageTracePage::OnUserQlinkTrace() {
    const int row = userQlinks_.GetCurSel();
    int first = 0;
    bool userMarked = false;
    if (row == LB_ERR || !selectedUser(first, userMarked)) return;
    const DWORD_PTR record = userQlinks_.GetItemData(row);
    if (record >= DWORD_PTR(qlinks.count())) return;
    const std::string name = qlinkNameOf(int(record));
    const bool marked = isMarked(userQlinks_, row, name);
    const int16_t wanted = marked ? 0 : 1;
    forUserQlinks(first, [&](ConnectListEntry& e, int qlink) {
        if (sameName(qlinkNameOf(qlink), name)) e.connState = wanted;
    });
    markRow(userQlinks_, row, name, !marked);
    userQlinks_.SetCurSel(row);
    UpdateData(FALSE);
    MarkModified();
}

void MessageTracePage::OnQlinkSelected() { qlinkTrace_.EnableWindow(TRUE); }

void MessageTracePage::OnQlinkDoubleClick() {
    qlinkTrace_.EnableWindow(TRUE);
    OnQlinkTrace();
}

void MessageTracePage::OnQlinkTrace() {
    const int row = qlinkList_.GetCurSel();
    if (row == LB_ERR) return;
    const DWORD_PTR record = qlinkList_.GetItemData(row);
    if (record >= DWORD_PTR(qlinks.count())) return;
    const std::string name = qlinkNameOf(int(record));
    const bool marked = isMarked(qlinkList_, row, name);
    qlinks.at<QsrvDriverInfo>(int(record)).drvrSecurity = marked ? 0 : 1;
    markRow(qlinkList_, row, name, !marked);
    qlinkList_.SetCurSel(row);
    UpdateData(FALSE);
    MarkModified();
}

// The per-user and per-Qlink controls work only while neither check box
// stops them.
void MessageTracePage::enablePerItem(bool free) {
    for (const int id : {kQlinkGroup, kQlinks, kUserGroup, kUsersHeading, kUsers})
        GetDlgItem(id)->EnableWindow(free);
    qlinkTrace_.EnableWindow(free && qlinkList_.GetCurSel() != LB_ERR);
    userTrace_.EnableWindow(free && users_.GetCurSel() != LB_ERR);
    int first = 0;
    bool marked = false;
    const bool userQlinks = free && !traceAll && selectedUser(first, marked) && marked;
    if (!free || traceAll || stopTracing) {
        userQlinksHeading_.EnableWindow(FALSE);
        userQlinks_.EnableWindow(FALSE);
        userQlinkTrace_.EnableWindow(FALSE);
    } else if (userQlinks) {
        userQlinksHeading_.EnableWindow(TRUE);
        userQlinks_.EnableWindow(TRUE);
        userQlinkTrace_.EnableWindow(userQlinks_.GetCurSel() != LB_ERR);
    }
}

void MessageTracePage::OnStopTracing() {
    if (!UpdateData(TRUE)) return;
    // While stopping is checked the trace-all box cannot be clicked, so OnTraceAll does not need
    // to look at stopTracing.
    traceAllBox_.EnableWindow(!stopTracing);
    // Clearing the stop box frees the per-item controls only if trace-all is not checked as well.
    enablePerItem(!stopTracing && !traceAll);
    MarkModified();
}

void MessageTracePage::OnTraceAll() {
    if (!UpdateData(TRUE)) return;
    enablePerItem(!traceAll);
    MarkModified();
}

}  // namespace qladmin
