// The Qlink status page of the Qserver.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class QlinkStatusPage : public QserverPage {
public:
    explicit QlinkStatusPage(QserverPageHost& host);
};

}  // namespace qladmin
