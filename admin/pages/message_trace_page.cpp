/*
 * Lets the user choose which users, Qlinks and users' streams are traced. load reads the trace-all
 * flag, the Qlink records and the stream records; fillQlinks and fillUsers then make the rows, in
 * which a leading "*" means traced. The click handlers send nothing: they flip the mark, write the
 * wanted state into the records and call MarkModified. msgTrace keeps what the Qserver reported,
 * while drvrSecurity of a Qlink and connState of a stream hold what is wanted. The Qlink records
 * must keep their order once listed, because rows refer to them by position.
 */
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

bool isMarked(const std::string& row) { return !row.empty() && row[0] == '*'; }

// Puts `text` in place of the row at `row`, keeping what the row stands for.
void replaceRow(CListBox& list, int row, const std::string& text) {
    // Deleting a row discards its item data and its selection, so the data is read first, and
    // callers that need the selection set it again. InsertString puts the text at the given place
    // even in a sorted list box, so adding or removing the "*" does not move the row.
    const DWORD_PTR data = list.GetItemData(row);
    list.DeleteString(UINT(row));
    list.InsertString(row, text.c_str());
    list.SetItemData(row, data);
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

// One row per user; marked when any of the user's streams is traced.
void MessageTracePage::fillUsers() {
    // The loop opens a row when the login differs from the one before, so the streams of a user
    // must lie together. Streams of ann untraced, ann traced and bob untraced give the rows "*ann"
    // and "bob".
    sortRecords(streams.pointers(), streams.count(), CompareLogin);
    std::string user;
    bool marked = false;
    for (int i = 0; i < streams.count(); ++i) {
        ConnectListEntry& e = streams.at<ConnectListEntry>(i);
        e.connState = e.msgTrace ? 1 : 0;
        const std::string login = fieldText(e.login);
        // The test for i == 0 gives a first stream with an empty login its row, since user also
        // starts empty.
        if (i == 0 || !sameName(login, user)) {
            user = login;
            const int row = users_.AddString(login.c_str());
            marked = e.msgTrace != 0;
            if (marked) replaceRow(users_, row, "*" + login);
        } else if (!marked && e.msgTrace) {
            const int row = users_.FindStringExact(-1, user.c_str());
            if (row != LB_ERR) replaceRow(users_, row, "*" + user);
            marked = true;
        }
    }
}

// Returns the login without its mark, as the records carry the bare name; with no row selected it
// returns false and leaves both arguments alone.
bool MessageTracePage::selectedUser(std::string& login, bool& marked) const {
    const int row = users_.GetCurSel();
    if (row == LB_ERR) return false;
    login = rowText(users_, row);
    marked = isMarked(login);
    if (marked) login.erase(0, 1);
    return true;
}

// Calls f once for each pair of a stream of this user and a Qlink record with the same driver id,
// except for admin service entries. Two streams through one Qlink give the same name twice, so
// callers must cope with duplicates.
template <class F>
void MessageTracePage::forUserQlinks(const std::string& login, F&& f) {
    for (int i = 0; i < streams.count(); ++i) {
        ConnectListEntry& e = streams.at<ConnectListEntry>(i);
        if (!sameName(fieldText(e.login), login)) continue;
        for (int j = 0; j < qlinks.count(); ++j) {
            const QsrvDriverInfo& q = qlinks.at<QsrvDriverInfo>(j);
            const std::string name = fieldText(q.drvrAdvName);
            if (q.driverID == e.driverID && !beginsWithName(name, kAdminServicePrefix)) f(e, name);
        }
    }
}

void MessageTracePage::OnUserSelected() {
    userTrace_.EnableWindow(TRUE);
    userQlinks_.ResetContent();
    std::string login;
    bool marked = false;
    if (selectedUser(login, marked) && marked) {
        userQlinksHeading_.EnableWindow(TRUE);
        userQlinks_.EnableWindow(TRUE);
        forUserQlinks(login, [&](ConnectListEntry& e, const std::string& name) {
            // Several streams may share a Qlink name, and one row serves them all. If the first
            // stream is untraced and the second traced, "A" is added and then becomes "*A"; in the
            // other order the second stream finds "*A" and leaves it marked.
            int row = userQlinks_.FindStringExact(-1, name.c_str());
            if (row == LB_ERR) {
                const int traced = userQlinks_.FindStringExact(-1, ("*" + name).c_str());
                if (traced != LB_ERR) {
                    userQlinks_.SetCurSel(traced);
                    return;
                }
                row = userQlinks_.AddString(name.c_str());
            }
            // connState, not msgTrace, decides, so a choice made since loading shows when the user
            // is selected again.
            if (e.connState) {
                replaceRow(userQlinks_, row, "*" + name);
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
    std::string login;
    bool marked = false;
    if (!selectedUser(login, marked)) return;
    const int row = users_.GetCurSel();
    if (marked) {
        userQlinksHeading_.EnableWindow(FALSE);
        userQlinks_.EnableWindow(FALSE);
        userQlinks_.ResetContent();
        userQlinkTrace_.EnableWindow(FALSE);
        // Goes over the streams directly rather than through forUserQlinks, which would leave out
        // those tied only to an admin service entry or to no listed Qlink record.
        for (int i = 0; i < streams.count(); ++i) {
            ConnectListEntry& e = streams.at<ConnectListEntry>(i);
            if (sameName(fieldText(e.login), login)) e.connState = 0;
        }
    } else {
        userQlinksHeading_.EnableWindow(TRUE);
        userQlinks_.EnableWindow(TRUE);
        // The Qlink list is empty here, because selecting an unmarked user or taking the mark away
        // clears it, so only starred names need looking up.
        forUserQlinks(login, [&](ConnectListEntry& e, const std::string& name) {
            if (userQlinks_.FindStringExact(-1, ("*" + name).c_str()) == LB_ERR)
                userQlinks_.AddString(("*" + name).c_str());
            e.connState = 1;
        });
    }
    replaceRow(users_, row, marked ? login : "*" + login);
    // Replacing the row dropped the selection, and without it the next click on the button would
    // find no user.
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
    std::string login;
    bool userMarked = false;
    if (row == LB_ERR || !selectedUser(login, userMarked)) return;
    const std::string text = rowText(userQlinks_, row);
    const bool marked = isMarked(text);
    const std::string name = marked ? text.substr(1) : text;
    const int16_t wanted = marked ? 0 : 1;
    for (int i = 0; i < streams.count(); ++i) {
        ConnectListEntry& e = streams.at<ConnectListEntry>(i);
        if (!sameName(fieldText(e.login), login)) continue;
        for (int j = 0; j < qlinks.count(); ++j) {
            const QsrvDriverInfo& q = qlinks.at<QsrvDriverInfo>(j);
            // Both must match: the id ties the stream to a Qlink record, and the name ties that
            // record to the chosen row.
            if (q.driverID == e.driverID && sameName(fieldText(q.drvrAdvName), name)) e.connState = wanted;
        }
    }
    replaceRow(userQlinks_, row, marked ? name : "*" + name);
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
    // If the item data cannot be read, the answer is LB_ERR, which as an unsigned number exceeds
    // the count and is refused here too.
    if (record >= DWORD_PTR(qlinks.count())) return;
    const std::string text = rowText(qlinkList_, row);
    const bool marked = isMarked(text);
    qlinks.at<QsrvDriverInfo>(int(record)).drvrSecurity = marked ? 0 : 1;
    replaceRow(qlinkList_, row, marked ? text.substr(1) : "*" + text);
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
    std::string login;
    bool marked = false;
    const bool userQlinks = free && !traceAll && selectedUser(login, marked) && marked;
    // When the controls are free but no marked user is selected, neither branch runs and the
    // user's Qlink controls stay as they were.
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
