#include "admin/pages/qserver_page.h"

#include "admin/core/requests.h"

#include <win32/window_state.h>

#include <cstdlib>

namespace qladmin {

// The handles go into set_ before the checks, so on a refusal the one release() below frees them.
// A count of zero or less is accepted as an empty set.
bool PageRecordSet::takeOver(const EventWindow::RecordSet& set, size_t recordSize) {
    release();
    set_ = set;
    const size_t count = set.count > 0 ? size_t(set.count) : 0;
    pointers_ = set.pointers ? static_cast<void**>(GlobalLock(set.pointers)) : nullptr;
    const auto* block = set.block ? static_cast<const uint8_t*>(GlobalLock(set.block)) : nullptr;
    if (set.block) GlobalUnlock(set.block);
    if (pointers_) GlobalUnlock(set.pointers);  // moveable blocks stay where they are here
    // With 3 records of 100 bytes, the first block must hold 3 pointers and the second 300 bytes.
    // Dividing the sizes avoids an overflow in count * recordSize.
    bool whole = count == 0 || (pointers_ && block && GlobalSize(set.pointers) / sizeof(void*) >= count &&
                                GlobalSize(set.block) / recordSize >= count);
    // Every pointer must name a whole record inside the block.
    for (size_t i = 0; whole && i < count; ++i) {
        const auto* record = static_cast<const uint8_t*>(pointers_[i]);
        // With 3 records of 100 bytes, offsets 0, 100 and 200 pass, while 150 and 300 fail. The
        // test against `block` comes first because a negative difference would wrap to a huge
        // size_t.
        whole = record >= block && size_t(record - block) % recordSize == 0 &&
                size_t(record - block) / recordSize < count;
    }
    if (!whole) {
        release();
        return false;
    }
    count_ = int(count);
    return true;
}

// Only the pointers change places; the records stay where they are, so references to them remain
// valid.
void PageRecordSet::sort(int (*compare)(const void*, const void*)) {
    if (count_ > 1) std::qsort(pointers_, size_t(count_), sizeof(void*), compare);
}

void PageRecordSet::release() {
    if (set_.pointers) GlobalFree(set_.pointers);
    if (set_.block) GlobalFree(set_.block);
    set_ = {};
    pointers_ = nullptr;
    count_ = 0;
}

BEGIN_MESSAGE_MAP(QserverPage, SnapinPage)
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

QserverPage::QserverPage(QserverPageHost& host, UINT templateId, int help, bool tracksShowing)
    : SnapinPage(templateId), host_(host), tracksShowing_(tracksShowing) {
    helpContext = help;
}

BOOL QserverPage::OnInitDialog() {
    // Set before the first showing, so that OnWindowPosChanged can tell that showing from later
    // ones.
    justInitialized = 1;
    return SnapinPage::OnInitDialog();
}

void QserverPage::ShowNoData() {
    host_.errorReported = 1;
    if (notAvailable.m_hWnd) notAvailable.ShowWindow(SW_SHOW);
    else if (CWnd* text = GetDlgItem(1021)) text->ShowWindow(SW_SHOW);
}

bool QserverPage::selectQserver() {
    bool reported = false;
    const int rc = SelectQserver(host_.qserverObjectName(), reported);
    if (reported) host_.errorReported = 1;
    return rc == 0;
}

bool QserverPage::readyToLoad() {
    if (host_.errorReported) return false;
    // A failure can also be reported while the selection waits.
    return selectQserver() && !host_.errorReported;
}

bool QserverPage::mayLoad() {
    if (readyToLoad()) return true;
    ShowNoData();
    return false;
}

int QserverPage::loadRequest(uint16_t code, int mode, const uint8_t** reply, HWND parent, unsigned status) {
    return QserverRequest(parent, code, kNoData, mode, status, reply);
}

// When the request fails, `into` keeps its former records, so a caller that must not show them
// releases it first.
bool QserverPage::loadRecordSet(uint16_t code, unsigned statusString, PageRecordSet& into,
                                size_t recordSize) {
    EventWindow& ew = eventWindow();
    if (QserverRequest(consolePageWindow(), code, kNoData, waitParts, statusString, nullptr) != 0) {
        ew.dropRecords();
        return false;
    }
    return into.takeOver(ew.takeRecords(), recordSize);
}

HWND QserverPage::consolePageWindow() const {
    if (const HWND page = eventWindow().consolePage) return page;
    return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

void QserverPage::ownErrorReports() const { eventWindow().errorOwner = consolePageWindow(); }

std::string QserverPage::ownName() const {
    const std::string& name = host_.qserverObjectName();
    const size_t dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

void QserverPage::showControls(std::initializer_list<int> ids, bool show) {
    for (const int id : ids)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void QserverPage::OnWindowPosChanged(WINDOWPOS* pos) {
    SnapinPage::OnWindowPosChanged(pos);
    // Position changes of every kind arrive here; only those that show the page matter.
    if (!tracksShowing_ || !pos || (pos->flags & SWP_SHOWWINDOW) == 0) return;
    // The first showing follows the load in OnInitDialog and needs no second one.
    if (justInitialized) {
        justInitialized = 0;
        return;
    }
    ownErrorReports();
    if (host_.errorReported) ShowNoData();
    // Called even in the no-data state, so an override that loads has to test errorReported
    // itself.
    OnShownAgain();
}

}  // namespace qladmin
