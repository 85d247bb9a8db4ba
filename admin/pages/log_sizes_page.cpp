#include "admin/pages/log_sizes_page.h"

namespace qladmin {

LogSizesPage::LogSizesPage(QserverPageHost& host) : QserverPage(host, 30724, 18) {}

}  // namespace qladmin
