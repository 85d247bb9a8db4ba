// The Qserver's Version Info page: the snap-in's version and that of every
// component the Qserver reports. It only reads.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class VersionPage : public QserverPage {
public:
    explicit VersionPage(QserverPageHost& host);
};

}  // namespace qladmin
