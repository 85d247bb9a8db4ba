// The Qserver status page.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class QserverStatusPage : public QserverPage {
public:
    explicit QserverStatusPage(QserverPageHost& host);
};

}  // namespace qladmin
