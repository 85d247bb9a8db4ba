// The Qserver's SDB log page: whether changes to the security database are logged.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class SdbLogPage : public QserverPage {
public:
    explicit SdbLogPage(QserverPageHost& host);

    int logChanges = 0;  // the check value of 1007
    int32_t logSize = 0; // sdbLogSize as loaded, sent back unchanged
};

}  // namespace qladmin
