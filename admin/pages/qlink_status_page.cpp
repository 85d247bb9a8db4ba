#include "admin/pages/qlink_status_page.h"

namespace qladmin {

QlinkStatusPage::QlinkStatusPage(QserverPageHost& host) : QserverPage(host, 30730, 23) {}

}  // namespace qladmin
