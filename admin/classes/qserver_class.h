// The Qserver class: its eleven property pages, ten of them offered to the
// console, and the apply that sends the changed pages to the Qserver and the
// CSTA server in a fixed order.
#pragma once

#include "admin/glue/class_handler.h"
#include "admin/pages/bulk_admin_page.h"
#include "admin/pages/csrv_trace_page.h"
#include "admin/pages/error_log_page.h"
#include "admin/pages/log_sizes_page.h"
#include "admin/pages/message_trace_page.h"
#include "admin/pages/qlink_status_page.h"
#include "admin/pages/qserver_info_page.h"
#include "admin/pages/qserver_page.h"
#include "admin/pages/qserver_status_page.h"
#include "admin/pages/sdb_log_page.h"
#include "admin/pages/user_status_page.h"
#include "admin/pages/version_page.h"

#include <string>

namespace qladmin {

class QserverHandler : public ClassHandler, public QserverPageHost {
public:
    QserverHandler();

    void Init() override;
    int GetPageCount() override;
    void GetPage(int index, CONSOLE_PAGE_INFO& info) override;
    int GetOperations() override;
    int ApplyPages() override { return ApplyQserverPages(); }
    int CheckDelete() override;
    int CheckMove() override;

    const std::string& qserverObjectName() const override { return objectName; }

    // 0 when everything was sent, -1 when the apply stopped or a request failed.
    int ApplyQserverPages();
    // Brings the page titled `title` to the front in the console's page
    // window; `sent` tells whether the selection was made and the page
    // window was told, the answer is that of the telling.
    LRESULT SelectPageInHost(const CString& title, bool& sent);
    // Whether `name` is the snap-in's own QLAdmin object.
    static bool isQLAdmin(const std::string& name);

    // In their order of construction.
    QserverInfoPage infoPage;
    ErrorLogPage errorLogPage;
    SdbLogPage sdbLogPage;
    MessageTracePage messageTracePage;
    CsrvTracePage csrvTracePage;
    LogSizesPage logSizesPage;
    BulkAdminPage bulkAdminPage;
    QserverStatusPage qserverStatusPage;
    UserStatusPage userStatusPage;
    QlinkStatusPage qlinkStatusPage;
    VersionPage versionPage;

private:
    // The steps of the apply; each answers false when the apply stops.
    bool applyInfoPage(bool& failed);
    void sendMessageTrace(bool& failed);
    void sendCsrvTrace(bool& failed);
    // Selects `page` and focuses `control` when the selection was made.
    void selectAndFocus(SnapinPage& page, CWnd& control);
};

// The one handler of the class.
QserverHandler& qserverHandler();

}  // namespace qladmin
