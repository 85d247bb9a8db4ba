// The user status page of the Qserver.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class UserStatusPage : public QserverPage {
public:
    explicit UserStatusPage(QserverPageHost& host);
};

}  // namespace qladmin
