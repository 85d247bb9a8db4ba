#include "admin/pages/message_trace_page.h"

namespace qladmin {

MessageTracePage::MessageTracePage(QserverPageHost& host) : QserverPage(host, 134, 16) {}

}  // namespace qladmin
