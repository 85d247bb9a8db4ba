#include "admin/pages/qserver_info_page.h"

namespace qladmin {

QserverInfoPage::QserverInfoPage(QserverPageHost& host) : QserverPage(host, 172, 43) {}

}  // namespace qladmin
