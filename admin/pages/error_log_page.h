// The Qserver's error log settings page: where the reports of each level go.
#pragma once

#include "admin/pages/qserver_page.h"

#include <quillon/qoam.h>

namespace qladmin {

class ErrorLogPage : public QserverPage {
public:
    explicit ErrorLogPage(QserverPageHost& host);

    // The destination words FATAL to TRACE, built from the check values.
    void destinations(Destinations& out) const;

    // One check value per check box, in the order of their ids
    // 414, 411, 413, 591, 415, 590, 419, 593, 406, 403, 405, 402, 399, 401,
    // 410, 407, 409.
    int auditAlarm = 0, auditConsole = 0, auditLog = 0;
    int cautionAlarm = 0, cautionConsole = 0, cautionLog = 0;
    int traceConsole = 0, traceLog = 0;
    int errorAlarm = 0, errorConsole = 0, errorLog = 0;
    int fatalAlarm = 0, fatalConsole = 0, fatalLog = 0;
    int warningAlarm = 0, warningConsole = 0, warningLog = 0;
};

}  // namespace qladmin
