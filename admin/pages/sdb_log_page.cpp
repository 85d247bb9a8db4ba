#include "admin/pages/sdb_log_page.h"

#include "admin/core/requests.h"

#include <quillon/qoam.h>

namespace qladmin {

BEGIN_MESSAGE_MAP(SdbLogPage, QserverPage)
    ON_BN_CLICKED(1007, OnLogChangesClicked)
END_MESSAGE_MAP()

SdbLogPage::SdbLogPage(QserverPageHost& host) : QserverPage(host, 30723, 15) {}

void SdbLogPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, 1007, logChangesBox);
    DDX_Check(dx, 1007, logChanges);
}

BOOL SdbLogPage::OnInitDialog() {
    logChanges = 0;
    QserverPage::OnInitDialog();
    if (!readyToLoad() || loadRequest(QsrvGetSdbLogOptions_PDU, waitReply) != 0) {
        ShowNoData();
        return TRUE;
    }
    const auto options = replyBody<QsrvGetSdbLogOptionsConfEvent>();
    logChanges = options.logSdbChanges ? 1 : 0;
    logSize = options.sdbLogSize;
    UpdateData(FALSE);
    ownErrorReports();
    return TRUE;
}

void SdbLogPage::ShowNoData() {
    QserverPage::ShowNoData();
    // The box has no window before the data exchange attaches it.
    if (logChangesBox.m_hWnd) logChangesBox.ShowWindow(SW_HIDE);
}

}  // namespace qladmin
