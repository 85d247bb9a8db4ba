#include "admin/pages/version_page.h"

namespace qladmin {

// No just-initialized flag: the page does nothing when shown again.
VersionPage::VersionPage(QserverPageHost& host) : QserverPage(host, 175, 29, false) {}

}  // namespace qladmin
