// The CSTA server tracing page: CSTA and ROSE message tracing per Qlink.
#pragma once

#include "admin/pages/qserver_page.h"

#include <quillon/csrv.h>

namespace qladmin {

class CsrvTracePage : public QserverPage {
public:
    explicit CsrvTracePage(QserverPageHost& host);

    CString selectedRow;
    int roseAll = 0;
    int cstaAll = 0;
    int stopTracing = 0;
    int cstaAllAtLoad = 0;
    int roseAllAtLoad = 0;
    // CsrvDriverInfo records; the wanted states live in the rows of list
    // box 1005, one row per record.
    PageRecordSet qlinks;
};

}  // namespace qladmin
