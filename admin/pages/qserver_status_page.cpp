#include "admin/pages/qserver_status_page.h"

namespace qladmin {

QserverStatusPage::QserverStatusPage(QserverPageHost& host) : QserverPage(host, 121, 20) {}

}  // namespace qladmin
