#include "admin/pages/csrv_trace_page.h"

#include "admin/core/requests.h"
#include "admin/core/stream_records.h"

namespace qladmin {

// nextTraceRow recognises a state by these exact prefixes, including the two spaces before a lone
// R, so the two functions must change together.
const char* traceMarks(bool csta, bool rose) {
    if (csta) return rose ? "CR\t" : "C\t";
    return rose ? "  R\t" : "\t";
}

// Stepping "\tLINK1" gives "C\tLINK1", then "  R\tLINK1", then "CR\tLINK1", then "\tLINK1" again.
// Text without a tab is taken as a bare name.
CString nextTraceRow(const CString& row) {
    const std::string& text = row.str();
    const size_t tab = text.find('\t');
    const std::string name = tab == std::string::npos ? text : text.substr(tab + 1);
    const char* next = "C\t";  // after none
    // "CR" is tested before "C", which would match it as well. An unmarked row starts with its
    // tab, so a Qlink name beginning with C is not mistaken for a mark.
    if (text.compare(0, 2, "CR") == 0) next = "\t";
    else if (text.compare(0, 1, "C") == 0) next = "  R\t";
    else if (text.compare(0, 3, "  R") == 0) next = "CR\t";
    return CString(next + name);
}

namespace {

// The controls the no-data state hides.
constexpr int kWorkingControls[] = {1007, 1011, 1010, 1009, 1005};

}  // namespace

BEGIN_MESSAGE_MAP(CsrvTracePage, QserverPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(1007, OnTraceSelect)
    ON_BN_CLICKED(1009, OnAllClicked)
    ON_BN_CLICKED(1010, OnAllClicked)
    ON_BN_CLICKED(1011, OnStopClicked)
    ON_LBN_SELCHANGE(1005, OnSelectionChange)
    ON_LBN_DBLCLK(1005, OnDoubleClick)
END_MESSAGE_MAP()

CsrvTracePage::CsrvTracePage(QserverPageHost& host) : QserverPage(host, 102, 17) {}

void CsrvTracePage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, 1005, list_);
    // The selection is read, never written back: a prefix search could
    // pick another Qlink's row.
    if (dx->m_bSaveAndValidate) DDX_LBString(dx, 1005, selectedRow);
    DDX_Check(dx, 1010, roseAll);
    DDX_Check(dx, 1009, cstaAll);
    DDX_Check(dx, 1011, stopTracing);
}

void CsrvTracePage::ShowNoData() {
    for (const int id : kWorkingControls)
        if (CWnd* c = GetDlgItem(id)) c->ShowWindow(SW_HIDE);
    if (CWnd* text = GetDlgItem(1021)) text->ShowWindow(SW_SHOW);
}

BOOL CsrvTracePage::OnInitDialog() {
    selectedRow.Empty();
    roseAll = cstaAll = stopTracing = 0;
    qlinks.release();
    QserverPage::OnInitDialog();
    if (!mayLoad()) return TRUE;
    if (!eventWindow().csrvStream && !openStream()) return TRUE;
    load();
    ownErrorReports();
    return TRUE;
}

void CsrvTracePage::OnShownAgain() {
    if (host().errorReported) return;  // the base has shown no data
    // Pending marks stay while the stream does; a new stream loads anew.
    if (!eventWindow().csrvStream && openStream()) load();
}

void CsrvTracePage::OnDestroy() {
    qlinks.release();
    QserverPage::OnDestroy();
}

bool CsrvTracePage::openStream() {
    // An earlier failure may have hidden these, so they are shown before the attempt; ShowNoData
    // hides them again if it fails.
    for (const int id : kWorkingControls)
        if (CWnd* c = GetDlgItem(id)) c->ShowWindow(SW_SHOW);
    if (CWnd* text = GetDlgItem(1021)) text->ShowWindow(SW_HIDE);
    if (OpenCsrvStream(true)) return true;
    ShowNoData();
    return false;
}

void CsrvTracePage::load() {
    EventWindow& ew = eventWindow();
    list_.ResetContent();
    // Rows and records go together, before anything is requested: a failed request then leaves no
    // row pointing at a released record.
    qlinks.release();
    const CsrvGetCsrvInfo none{};
    if (CsrvRequest(nullptr, CsrvGetCsrvInfo_PDU, &none, waitReply, 0, nullptr) != 0) {
        ShowNoData();
        return;
    }
    // The overall settings are taken out of the reply before the next request goes through the
    // same event window.
    const auto info = ew.body<CsrvGetCsrvInfoConfEvent>(12);
    cstaAll = info.cstaTrace ? 1 : 0;
    roseAll = info.roseTrace ? 1 : 0;
    const CsrvGetDriverInfo all{};
    if (CsrvRequest(consolePageWindow(), CsrvGetDriverInfo_PDU, &all, waitParts, 259, nullptr) != 0 ||
        !qlinks.takeOver(ew.takeRecords(), sizeof(CsrvDriverInfo))) {
        // Parts may have arrived before the failure; they are dropped so that they cannot be mixed
        // into a later request's records.
        ew.dropRecords();
        ShowNoData();
        return;
    }
    cstaAllAtLoad = cstaAll;
    roseAllAtLoad = roseAll;
    stopTracing = 0;
    // Sorting has to come before the rows are made, because their item data holds positions in the
    // sorted set.
    qlinks.sort(CompareDriverName);
    list_.SetTabStops(15);
    // The list sorts what is added; inserted rows stay where they are put,
    // and each keeps the index of its record.
    for (int n = 0; n < qlinks.count(); ++n) {
        const CsrvDriverInfo& q = qlinks.at<CsrvDriverInfo>(n);
        const std::string row = traceMarks(q.cstaTrace, q.roseTrace) + fieldText(q.drvrName);
        const int at = list_.InsertString(n, row.c_str());
        // A negative result is the list box's error code, and there is then no row to tag.
        if (at >= 0) list_.SetItemData(at, DWORD_PTR(n));
    }
    enableQlinkControls(!cstaAll && !roseAll);
    if (CWnd* box = GetDlgItem(1029)) box->EnableWindow(TRUE);
    for (const int id : {1009, 1010})
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(TRUE);
    UpdateData(FALSE);
}

CString CsrvTracePage::rowOf(int index) const {
    if (list_.m_hWnd == nullptr) return CString();
    for (int row = 0; row < list_.GetCount(); ++row) {
        if (list_.GetItemData(row) != DWORD_PTR(index)) continue;
        CString text;
        list_.GetText(row, text);
        return text;
    }
    return CString();
}

void CsrvTracePage::enableQlinkControls(bool free) {
    if (CWnd* box = GetDlgItem(603)) box->EnableWindow(free);
    list_.EnableWindow(free);
    // Needs a selected row as well as a usable list; after a load nothing is selected, so the
    // button waits for OnSelectionChange.
    if (CWnd* select = GetDlgItem(1007)) select->EnableWindow(free && list_.GetCurSel() != LB_ERR);
}

void CsrvTracePage::OnTraceSelect() {
    const int row = list_.GetCurSel();
    if (row == LB_ERR) return;
    CString text;
    list_.GetText(row, text);
    // A list box cannot change a row's text in place, so the row is deleted and inserted anew.
    // That loses its item data and selection, so the record index is read first and both are
    // restored afterwards.
    const DWORD_PTR record = list_.GetItemData(row);
    const CString next = nextTraceRow(text);
    list_.DeleteString(UINT(row));
    const int at = list_.InsertString(row, next);
    list_.SetItemData(at, record);
    list_.SetCurSel(at);
    // Set by hand, since DoDataExchange fills this member only when reading and the UpdateData
    // below writes.
    selectedRow = next;
    UpdateData(FALSE);
    MarkModified();
}

void CsrvTracePage::OnSelectionChange() {
    if (CWnd* select = GetDlgItem(1007)) select->EnableWindow(TRUE);
}

void CsrvTracePage::OnDoubleClick() {
    OnSelectionChange();
    OnTraceSelect();
}

void CsrvTracePage::OnAllClicked() {
    if (!UpdateData(TRUE)) return;
    enableQlinkControls(!cstaAll && !roseAll);
    MarkModified();
}

void CsrvTracePage::OnStopClicked() {
    if (!UpdateData(TRUE)) return;
    for (const int id : {1029, 1009, 1010})
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(!stopTracing);
    // Clearing the stop box frees the list only if neither "all" box is ticked, the same rule
    // OnAllClicked applies.
    enableQlinkControls(!stopTracing && !cstaAll && !roseAll);
    MarkModified();
}

}  // namespace qladmin
