#include "admin/pages/sdb_log_page.h"

namespace qladmin {

SdbLogPage::SdbLogPage(QserverPageHost& host) : QserverPage(host, 30723, 15) {}

}  // namespace qladmin
