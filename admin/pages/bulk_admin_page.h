// The Qserver's bulk administration page.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class BulkAdminPage : public QserverPage {
public:
    explicit BulkAdminPage(QserverPageHost& host);
};

}  // namespace qladmin
