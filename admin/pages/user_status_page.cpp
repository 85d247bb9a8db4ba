#include "admin/pages/user_status_page.h"

namespace qladmin {

UserStatusPage::UserStatusPage(QserverPageHost& host) : QserverPage(host, 122, 21) {}

}  // namespace qladmin
