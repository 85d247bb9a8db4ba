// The Qserver's Information page: its general options, its transports and
// whether it is the snap-in's default Qserver.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class QserverInfoPage : public QserverPage {
public:
    explicit QserverInfoPage(QserverPageHost& host);

    int namingFormat = -1;  // -1 none, 0 Host Name, 1 IP Address
    CString ipAddress;
    uint32_t maxTcpConnections = 0;
    int spxIpx = 0;
    int tcpIp = 0;
    uint32_t tcpPort = 0;
    int advertiseNameServer = 0;
    int autoLanAdmin = 0;
    int restrictUserAccess = 0;
    CString ownNameText;
    int alarmNotification = 0;
    int defaultQserver = 0;
    int spxIpxAtLoad = 0;
    int tcpIpAtLoad = 0;
    int defaultQserverAtLoad = 0;

    // The controls the apply puts the focus on.
    CButton spxIpxBox;   // 112
    CButton tcpIpBox;    // 113
    CEdit ipAddressEdit; // 292
    CEdit maxConnectionsEdit;  // 585
};

}  // namespace qladmin
