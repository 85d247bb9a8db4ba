// The Qserver's error log settings page: for each of the six levels of its
// error reports, whether they go to the server console, the error log file
// and alarm generation.
#pragma once

#include "admin/pages/qserver_page.h"

#include <quillon/qoam.h>

namespace qladmin {

class ErrorLogPage : public QserverPage {
public:
    explicit ErrorLogPage(QserverPageHost& host);

    void ShowNoData() override;

    // Takes the words of a reply: the boxes show them, and what they hold
    // beyond the boxes is kept for the apply.
    void load(const Destinations& reply);
    // The destination words FATAL to TRACE, built from the check values;
    // what the page does not show of a word it read goes back as it came.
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

    // The words as the Qserver reported them (only as many as it counted).
    Destinations loaded{};

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBoxClicked();
    DECLARE_MESSAGE_MAP()

private:
    void clearChecks();
};

}  // namespace qladmin
