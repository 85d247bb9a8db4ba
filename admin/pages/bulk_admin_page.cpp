#include "admin/pages/bulk_admin_page.h"

namespace qladmin {

BulkAdminPage::BulkAdminPage(QserverPageHost& host) : QserverPage(host, 176, 19) {}

}  // namespace qladmin
