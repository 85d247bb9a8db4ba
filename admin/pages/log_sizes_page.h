// The Qserver's log file sizes page.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class LogSizesPage : public QserverPage {
public:
    explicit LogSizesPage(QserverPageHost& host);

    int32_t errorLogSize = 0;
    int32_t messageTraceSize = 0;
    int32_t securityLogSize = 0;  // neither loaded nor sent
    CString location;
};

}  // namespace qladmin
