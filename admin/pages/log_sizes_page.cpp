#include "admin/pages/log_sizes_page.h"

#include "admin/core/requests.h"
#include "admin/core/strings.h"

#include <quillon/qoam.h>

#include <climits>

namespace qladmin {

BEGIN_MESSAGE_MAP(LogSizesPage, QserverPage)
    ON_EN_CHANGE(524, OnSizeChanged)
    ON_EN_CHANGE(525, OnSizeChanged)
    ON_EN_CHANGE(522, OnSizeChanged)
END_MESSAGE_MAP()

LogSizesPage::LogSizesPage(QserverPageHost& host) : QserverPage(host, 30724, 18) {}

void LogSizesPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, 522, securityLogEdit);
    DDX_Control(dx, 525, messageTraceEdit);
    DDX_Control(dx, 524, errorLogEdit);
    DDX_Text(dx, 524, errorLogSize);
    // MFC wants each range check directly after the exchange of the same field, so that a refused
    // value puts the focus on its own edit.
    DDV_MinMaxInt(dx, errorLogSize, kMinimumSize, INT_MAX);
    DDX_Text(dx, 525, messageTraceSize);
    DDV_MinMaxInt(dx, messageTraceSize, kMinimumSize, INT_MAX);
    DDX_Text(dx, 522, securityLogSize);
    DDV_MinMaxInt(dx, securityLogSize, kMinimumSize, INT_MAX);
    DDX_Text(dx, 469, location);
}

BOOL LogSizesPage::OnInitDialog() {
    errorLogSize = messageTraceSize = securityLogSize = kMinimumSize;
    location = "";
    filling_ = true;
    QserverPage::OnInitDialog();
    if (!readyToLoad() || loadRequest(QsrvGetFileSize_PDU, waitReply) != 0) {
        ShowNoData();
        filling_ = false;
        return TRUE;
    }
    const auto sizes = replyBody<QsrvGetFileSizeConfEvent>();
    errorLogSize = sizes.elogSize;
    messageTraceSize = sizes.mtrSize;
    location = formatString1(261, eventWindow().serverName).c_str();
    UpdateData(FALSE);
    filling_ = false;
    ownErrorReports();
    return TRUE;
}

// A Qserver may report a size below the least the page takes; as long as
// nobody touched the sizes that is no reason to refuse the apply of the
// other pages, and nothing of this page is sent.
int LogSizesPage::SaveData(WPARAM wParam, LPARAM lParam) {
    // A change kept from before but not yet sent still counts as something to save.
    if (!modified && !unsentChange) return 1;
    return QserverPage::SaveData(wParam, lParam);
}

void LogSizesPage::OnSizeChanged() {
    if (!filling_) MarkModified();
}

void LogSizesPage::ShowNoData() {
    QserverPage::ShowNoData();
    for (CEdit* edit : {&securityLogEdit, &messageTraceEdit, &errorLogEdit})
        if (edit->m_hWnd) edit->ShowWindow(SW_HIDE);
}

}  // namespace qladmin
