#include "admin/pages/error_log_page.h"

namespace qladmin {

ErrorLogPage::ErrorLogPage(QserverPageHost& host) : QserverPage(host, 139, 14) {}

// Bit 1 the error log file, 2 the server console, 8 alarm generation; FATAL
// and ERROR always go to the log file and raise alarms.
void ErrorLogPage::destinations(Destinations& out) const {
    const auto bit = [](int check, int value) { return int16_t(check ? value : 0); };
    out.count = 6;
    out.list[0] = int16_t(9 + bit(fatalConsole, 2));
    out.list[1] = int16_t(9 + bit(errorConsole, 2));
    out.list[2] = int16_t(bit(warningAlarm, 8) + bit(warningConsole, 2) + bit(warningLog, 1));
    out.list[3] = int16_t(bit(auditAlarm, 8) + bit(auditConsole, 2) + bit(auditLog, 1));
    out.list[4] = int16_t(bit(cautionAlarm, 8) + bit(cautionConsole, 2) + bit(cautionLog, 1));
    out.list[5] = int16_t(bit(traceConsole, 2) + bit(traceLog, 1));
}

}  // namespace qladmin
