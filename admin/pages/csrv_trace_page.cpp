#include "admin/pages/csrv_trace_page.h"

namespace qladmin {

CsrvTracePage::CsrvTracePage(QserverPageHost& host) : QserverPage(host, 102, 17) {}

}  // namespace qladmin
