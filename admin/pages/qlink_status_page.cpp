#include "admin/pages/qlink_status_page.h"

#include "admin/core/requests.h"
#include "admin/core/stream_records.h"
#include "admin/core/strings.h"
#include "admin/dialogs/list_layout.h"
#include "admin/dialogs/qlink_detail_dialog.h"

#include <quillon/csrv.h>
#include <quillon/qoam.h>

#include <vector>

namespace qladmin {
namespace {

// One multi-part request of the load, its records taken over by `set`.
template <class Record>
bool gatherInto(PageRecordSet& set, bool csrv, HWND parent, uint16_t code, unsigned status) {
    EventWindow& ew = eventWindow();
    const uint8_t none = 0;
    const int rc = csrv ? CsrvRequest(parent, code, &none, waitParts, status, nullptr)
                        : QserverRequest(parent, code, &none, waitParts, status, nullptr);
    // A set that takeOver() refuses, because its blocks do not fit its count of Record-sized
    // records, fails the load just as a nonzero rc does.
    if (rc == 0 && set.takeOver(ew.takeRecords(), sizeof(Record))) return true;
    ew.dropRecords();
    return false;
}

// The last record of `set` that `matches`; a zeroed one (empty name) when none does.
template <class Record, class Match>
Record lastMatching(const PageRecordSet& set, Match matches) {
    Record found{};
    for (int i = 0; i < set.count(); ++i)
        if (matches(set.at<Record>(i))) found = set.at<Record>(i);
    return found;
}

}  // namespace

BEGIN_MESSAGE_MAP(QlinkStatusPage, QserverPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(219, OnView)
    ON_BN_CLICKED(1050, OnRefresh)
    ON_LBN_SELCHANGE(187, OnSelectionChange)
    ON_LBN_DBLCLK(187, OnDoubleClick)
END_MESSAGE_MAP()

QlinkStatusPage::QlinkStatusPage(QserverPageHost& host) : QserverPage(host, 30730, 23) {}

void QlinkStatusPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, 443, nameHeading_);
    DDX_Control(dx, 513, registeredHeading_);
    DDX_Control(dx, 187, list_);
    DDX_Control(dx, 219, viewButton_);
    DDX_Control(dx, 1050, refreshButton_);
}

// May be called on sets that are already empty, since release() leaves null handles and a count of
// 0 behind. SaveData followed by OnDestroy relies on this.
void QlinkStatusPage::releaseSets() {
    resources.release();
    streams.release();
    infos.release();
    csrvResources.release();
}

void QlinkStatusPage::ShowNoData() {
    QserverPage::ShowNoData();
    showControls({187, 1050}, false);
}

BOOL QlinkStatusPage::OnInitDialog() {
    releaseSets();
    QserverPage::OnInitDialog();
    if (!mayLoad()) return TRUE;
    load();
    ownErrorReports();
    return TRUE;
}

void QlinkStatusPage::OnShownAgain() {
    if (host().errorReported) return;  // the base has shown no data
    releaseSets();
    reload();
}

int QlinkStatusPage::SaveData(WPARAM, LPARAM) {
    releaseSets();
    // The rows stand for records no more.
    if (viewButton_.m_hWnd) viewButton_.EnableWindow(FALSE);
    return 1;
}

void QlinkStatusPage::OnDestroy() {
    releaseSets();
    QserverPage::OnDestroy();
}

// Emptying the list drops its selection, so View goes off here and comes back only with the next
// selection.
void QlinkStatusPage::reload() {
    viewButton_.EnableWindow(FALSE);
    load();
}

void QlinkStatusPage::OnRefresh() { reload(); }

void QlinkStatusPage::OnSelectionChange() { viewButton_.EnableWindow(TRUE); }

void QlinkStatusPage::OnDoubleClick() {
    OnSelectionChange();
    OnView();
}

// Stops at the first request that fails and answers false. The sets filled until then stay
// allocated until the next releaseSets().
bool QlinkStatusPage::loadSets() {
    const uint8_t none = 0;
    if (QserverRequest(nullptr, QsrvGetQsrvInfoExt_PDU, &none, waitReply, 0, nullptr) != 0) return false;
    const auto ext = eventWindow().body<QsrvGetQsrvInfoExtConfEvent>(12);
    spxEnabled = ext.spxEnabled ? 1 : 0;
    tcpEnabled = ext.tcpEnabled ? 1 : 0;
    const HWND parent = consolePageWindow();
    if (!gatherInto<QsrvDriverResourceExt>(resources, false, parent, QsrvGetDriverResourcesExt_PDU, 259) ||
        !gatherInto<QsrvDriverInfo>(infos, false, parent, QsrvGetDriverInfo_PDU, 259) ||
        !gatherInto<ConnectListEntry>(streams, false, parent, QsrvGetConnectIDList_PDU, 260))
        return false;
    // The CSTA server's view of the Qlinks, when it can be reached; a
    // Qserver without one shows its rows all the same.
    if (!eventWindow().csrvStream) OpenCsrvStream(false);
    // The stream is tested a second time because OpenCsrvStream may not have produced one. Without
    // a stream csrvResources stays empty and the dialog gets a zeroed record; with one, a failed
    // request fails the whole load.
    if (eventWindow().csrvStream &&
        !gatherInto<CsrvDriverResource>(csrvResources, true, parent, CsrvGetDriverResources_PDU, 259))
        return false;
    return true;
}

void QlinkStatusPage::load() {
    list_.ResetContent();
    releaseSets();
    if (!loadSets()) {
        ShowNoData();
        return;
    }
    addRows();
}

// Each row: the name cut to the width of its heading, a tab under the
// second heading, "Yes" or "No".
void QlinkStatusPage::addRows() {
    // The name column is as wide as its heading: with heading 443 running from 10 to 130, a name
    // is cut to a width of 120.
    const Edges name = controlEdges(*this, 443);
    setTabStopsAt(*this, list_, name.left, {controlEdges(*this, 513).left});
    CDC* dc = GetDC();
    for (int i = 0; i < resources.count(); ++i) {
        const QsrvDriverResource& r = resources.at<QsrvDriverResourceExt>(i).drvRes;
        std::string text = shortenToWidth(dc, fieldText(r.drvrAdvName), name.right - name.left);
        text += '\t';
        // A driverID of -1 stands for a Qlink that is not registered and gives string 279; any
        // other value, 0 included, gives 278.
        text += loadString(r.driverID != -1 ? 278 : 279);
        list_.AddString(text.c_str());
    }
    if (dc) ReleaseDC(dc);
}

void QlinkStatusPage::OnView() {
    const int row = list_.GetCurSel();
    // After SaveData the old rows are still in the list while count() is 0. A double-click then
    // still gets here, and this test keeps it from reading a freed record.
    if (row == LB_ERR || row >= resources.count()) return;
    const QsrvDriverResourceExt resource = resources.at<QsrvDriverResourceExt>(row);
    const int16_t id = resource.drvRes.driverID;
    const std::string name = fieldText(resource.drvRes.drvrAdvName);
    // The Qserver's own record is found by driverID, the CSTA server's by name. For an
    // unregistered Qlink the id is -1, so `info` stays zeroed unless a record in `infos` carries
    // -1 too.
    const auto info = lastMatching<QsrvDriverInfo>(infos, [&](const QsrvDriverInfo& r) { return r.driverID == id; });
    // Qlink names are the same under one letter-case rule on every page.
    const auto csrv = lastMatching<CsrvDriverResource>(
        csrvResources, [&](const CsrvDriverResource& r) { return sameName(fieldText(r.drvrAdvName), name); });
    // These pointers lead into the records of `streams`, unlike resource, info and csrv, which are
    // copies. The set must therefore not be released or reloaded until DoModal() has returned.
    std::vector<const ConnectListEntry*> open;
    for (int i = 0; i < streams.count(); ++i) open.push_back(&streams.at<ConnectListEntry>(i));

    QlinkDetailDialog detail(CWnd::FromHandle(consolePageWindow()), resource, info, csrv, open.data(),
                             int(open.size()), spxEnabled, tcpEnabled);
    EventWindow& ew = eventWindow();
    // The owner is put back after the dialog, so that an owner set while it was open does not
    // outlast its window.
    const HWND owner = ew.errorOwner;
    detail.DoModal();
    ew.errorOwner = owner;
    releaseSets();
    reload();
}

}  // namespace qladmin
