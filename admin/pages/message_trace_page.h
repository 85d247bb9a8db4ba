// The Qserver's message tracing page: which users and Qlinks are traced.
#pragma once

#include "admin/pages/qserver_page.h"

#include <quillon/qoam.h>

namespace qladmin {

class MessageTracePage : public QserverPage {
public:
    explicit MessageTracePage(QserverPageHost& host);

    int stopTracing = 0;
    int traceAll = 0;
    int traceAllAtLoad = 0;
    // ConnectListEntry records; the wanted state of each in its connState.
    PageRecordSet streams;
    // QsrvDriverInfo records; the wanted state of each in its drvrSecurity.
    PageRecordSet qlinks;
};

}  // namespace qladmin
