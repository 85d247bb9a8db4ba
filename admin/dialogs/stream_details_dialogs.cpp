/*
 * Lists one user's open and closed streams and drops the open ones on request. The caller sets
 * userName, the record sets and firstOpen before DoModal; OnInitDialog picks the user's records
 * and turns them into tabbed lines. A drop asks for confirmation, sends the requests, fetches the
 * Qserver's list again and compares. Once confirmed it closes the dialog whatever the outcome, so
 * the lists shown are not refreshed.
 */
#include "admin/dialogs/stream_details_dialogs.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/core/strings.h"
#include "admin/dialogs/list_layout.h"
#include "admin/dialogs/wait_cursor.h"

#include <console/vxplug.h>

#include <win32/help.h>

#include <algorithm>
#include <utility>

namespace qladmin {
namespace {

// The last two are not controls: kHelpContext goes to WinHelp and kNotDropped to reportError.
enum : int {
    kOpenList = 207,
    kClosedList = 216,
    kDrop = 1031,
    kOpenApplication = 206,
    kOpenOpened = 424,
    kOpenQlink = 425,
    kClosedApplication = 104,
    kClosedOpened = 426,
    kClosedClosed = 428,
    kClosedQlink = 427,
    kHelpContext = 22,
    kNotDropped = 31640,
};

// Runs a dialog modally with the owner of error reports kept around it.
INT_PTR runKeepingOwner(CDialog& dialog) {
    // The small dialogs make themselves the errorOwner when they open. Their window is gone after
    // DoModal, so the saved owner is put back for later reports.
    EventWindow& ew = eventWindow();
    const HWND owner = ew.errorOwner;
    const INT_PTR result = dialog.DoModal();
    ew.errorOwner = owner;
    return result;
}

// The open streams the Qserver lists now, as (connectionID, driverID).
bool listedStreams(HWND parent, std::vector<std::pair<int32_t, int16_t>>& listed) {
    EventWindow& ew = eventWindow();
    if (QserverRequest(parent, QsrvGetConnectIDList_PDU, kNoData, waitParts, 260, nullptr) != 0) {
        // Records that arrived before the failure are discarded, so they do not mix with those of
        // the next request.
        ew.dropRecords();
        return false;
    }
    // The set's memory now belongs to this function, which frees both handles below after copying
    // the identifiers out.
    const EventWindow::RecordSet set = ew.takeRecords();
    void* const* pointers = set.pointers ? static_cast<void* const*>(GlobalLock(set.pointers)) : nullptr;
    // A count of 0 is a valid empty list. Records that cannot be reached make the result false,
    // since an empty list would otherwise look as if the dropped streams were gone.
    const bool whole = set.count == 0 || pointers;
    for (int i = 0; pointers && i < set.count; ++i) {
        const auto* e = static_cast<const ConnectListEntry*>(pointers[i]);
        listed.emplace_back(e->connectionID, e->driverID);
    }
    if (set.pointers) GlobalFree(set.pointers);
    if (set.block) GlobalFree(set.block);
    return whole;
}

}  // namespace

// ---- StreamDetailsDialog -----------------------------------------------------------

BEGIN_MESSAGE_MAP(StreamDetailsDialog, CDialog)
    ON_BN_CLICKED(kDrop, OnDrop)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

StreamDetailsDialog::StreamDetailsDialog(CWnd* parent) : CDialog(140, parent) {}

void StreamDetailsDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kClosedClosed, closedClosed_);
    DDX_Control(dx, kClosedOpened, closedOpened_);
    DDX_Control(dx, kClosedQlink, closedQlink_);
    DDX_Control(dx, kClosedApplication, closedApplication_);
    DDX_Control(dx, kOpenOpened, openOpened_);
    DDX_Control(dx, kOpenQlink, openQlink_);
    DDX_Control(dx, kOpenApplication, openApplication_);
    DDX_Control(dx, kClosedList, closedList_);
    DDX_Control(dx, kOpenList, openList_);
    DDX_Control(dx, kDrop, drop_);
}

// Returns one unbroken run of the user's records, so the set must keep a user's records together.
// A negative `from` searches for the first; otherwise the run must start exactly at `from`. With
// logins A, B, B, C, B and user B, -1 and 1 both give places 1 and 2, while 0 gives none.
std::vector<int> StreamDetailsDialog::userRecords(const RecordList& set, int from) const {
    std::vector<int> places;
    for (int i = std::max(from, 0); i < set.size(); ++i) {
        if (!sameName(fieldText(set.at<ConnectListEntry>(i).login), userName)) {
            if (places.empty() && from < 0) continue;  // still looking for the first
            break;
        }
        places.push_back(i);
    }
    return places;
}

// Joins the columns with tabs, for example application, opened, Qlink, index for an open stream; a
// closed one has the closing time before the Qlink. The name is shortened to the width of the open
// list's application heading, for closed lines too.
std::string StreamDetailsDialog::line(const ConnectListEntry& e, int index, bool closed, CDC* dc,
                                      const IntlFormat& format) {
    const Edges application = controlEdges(*this, kOpenApplication);
    std::string text = shortenToWidth(dc, fieldText(e.appName), application.right - application.left);
    text += "\t" + formatStreamTime(e.timeOpened, format);
    if (closed) text += "\t" + formatStreamTime(e.timeClosed, format);
    text += "\t";
    // The first Qlink with the stream's driverID gives the name. Without a match the column stays
    // empty but keeps its tab, so the index does not move into it.
    for (int q = 0; q < qlinkSet.size(); ++q) {
        const auto& link = qlinkSet.at<QsrvDriverInfo>(q);
        if (link.driverID == e.driverID) {
            text += fieldText(link.drvrAdvName);
            break;
        }
    }
    return text + "\t" + std::to_string(index);
}

BOOL StreamDetailsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    SetWindowText(formatString1(274, userName).c_str());
    // Stops are measured from the left edge of the application heading. The open list gets three
    // and the closed list four, one for each tab that line() writes; the last stands at the Qlink
    // heading's right edge and takes the index.
    const int openOrigin = controlEdges(*this, kOpenApplication).left;
    setTabStopsAt(*this, openList_, openOrigin,
                  {controlEdges(*this, kOpenOpened).left, controlEdges(*this, kOpenQlink).left,
                   controlEdges(*this, kOpenQlink).right});
    setTabStopsAt(*this, closedList_, controlEdges(*this, kClosedApplication).left,
                  {controlEdges(*this, kClosedOpened).left, controlEdges(*this, kClosedClosed).left,
                   controlEdges(*this, kClosedQlink).left, controlEdges(*this, kClosedQlink).right});
    const IntlFormat format = readIntlFormat();
    CDC* dc = GetDC();
    // Clamping keeps a negative value from starting a search in userRecords. A value past the end
    // becomes the size: 9 with five records becomes 5, which gives no lines and a disabled drop
    // button.
    firstOpen = std::clamp(firstOpen, 0, openSet.size());
    for (const int i : userRecords(openSet, firstOpen))
        openList_.AddString(line(openSet.at<ConnectListEntry>(i), i, false, dc, format).c_str());
    // -1 searches the closed set from its start, as there is no known first place for it.
    for (const int i : userRecords(closedSet, -1))
        closedList_.AddString(line(closedSet.at<ConnectListEntry>(i), i, true, dc, format).c_str());
    if (dc) ReleaseDC(dc);
    drop_.EnableWindow(!userRecords(openSet, firstOpen).empty());
    UpdateData(FALSE);
    eventWindow().errorOwner = m_hWnd;
    return TRUE;
}

// A drop counts as done only once the Qserver's list of open streams no
// longer holds it: the request itself has no answer.
bool StreamDetailsDialog::dropOpenStreams() {
    const std::string own = snapinAppName();
    std::vector<std::pair<int32_t, int16_t>> dropped;
    bool allSent = true;
    for (const int i : userRecords(openSet, firstOpen)) {
        const auto& e = openSet.at<ConnectListEntry>(i);
        if (sameName(fieldText(e.appName), own)) continue;  // the snap-in's own streams stay
        QsrvDropClient request{e.connectionID, e.driverID};
        // 0 means that the request was sent. Just those streams are looked for in the new list; a
        // failed send is remembered in allSent while the loop goes on.
        if (QserverRequest(nullptr, QsrvDropClient_PDU, &request, sendOnly, 0, nullptr) == 0)
            dropped.emplace_back(e.connectionID, e.driverID);
        else
            allSent = false;
    }
    // Nothing was sent, so there is nothing to look up. If all the streams were the snap-in's own
    // this counts as success; if sending failed it is reported.
    if (dropped.empty()) {
        if (!allSent) eventWindow().reportError(ErrApplication, kNotDropped, 0, userName);
        return allSent;
    }
    std::vector<std::pair<int32_t, int16_t>> listed;
    if (!listedStreams(m_hWnd, listed)) return false;  // reported by the request layer
    // Both identifiers must match: connection 7 on driver 2 is not found in a list that holds
    // connection 7 on driver 3.
    const bool gone = std::none_of(dropped.begin(), dropped.end(), [&](const auto& d) {
        return std::find(listed.begin(), listed.end(), d) != listed.end();
    });
    // A partial success is reported as well: two streams gone and a third never sent still gives
    // false.
    if (!gone || !allSent) {
        eventWindow().reportError(ErrApplication, kNotDropped, 0, userName);
        return false;
    }
    return true;
}

void StreamDetailsDialog::OnDrop() {
    DropConnectionsDialog confirm(this, userName);
    // Any other answer leaves the details dialog open and the streams untouched.
    if (runKeepingOwner(confirm) != IDOK) return;
    // The closing notice appears after a confirmed success; dropOpenStreams or the request layer
    // has already reported a failure.
    if (dropOpenStreams()) {
        ConnectionsDroppedDialog done(this, userName);
        runKeepingOwner(done);
    }
    EndDialog(IDCANCEL);
}

LRESULT StreamDetailsDialog::OnPageHelp(WPARAM, LPARAM) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(DWORD_PTR(kHelpContext), HELP_CONTEXT);
    return TRUE;
}

BOOL StreamDetailsDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

// ---- The two small dialogs ---------------------------------------------------------

BEGIN_MESSAGE_MAP(UserNoticeDialog, CDialog)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

UserNoticeDialog::UserNoticeDialog(UINT templateId, int editId, unsigned stringId, CWnd* parent,
                                   std::string user)
    : CDialog(templateId, parent), editId_(editId), stringId_(stringId), user_(std::move(user)) {}

// The control number comes from the constructor because it goes with the template chosen there.
void UserNoticeDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, editId_, text_);
}

BOOL UserNoticeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    // Must follow the base OnInitDialog, which attaches text_ to its control.
    text_.SetWindowText(formatString1(stringId_, user_).c_str());
    eventWindow().errorOwner = m_hWnd;
    return TRUE;
}

BOOL UserNoticeDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

}  // namespace qladmin
