// The Qserver's Information page: its general options, its transports and
// whether it is the snap-in's default Qserver. The apply of the Qserver
// class checks and sends what it holds.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class QserverInfoPage : public QserverPage {
public:
    explicit QserverInfoPage(QserverPageHost& host);

    BOOL OnInitDialog() override;
    void ShowNoData() override;

    int namingFormat = -1;  // -1 none, 0 Host Name, 1 IP Address
    CString ipAddress;
    // The Qserver keeps both in 16 bits; they are shown as the unsigned
    // numbers they are, so that a port above 32767 reads as itself and what
    // the page shows is always what it can store again.
    UINT maxTcpConnections = 0;
    int spxIpx = 0;
    int tcpIp = 0;
    UINT tcpPort = 0;
    int advertiseNameServer = 0;
    int autoLanAdmin = 0;
    int restrictUserAccess = 0;
    CString ownNameText;
    int alarmNotification = 0;
    int defaultQserver = 0;
    int spxIpxAtLoad = 0;
    int tcpIpAtLoad = 0;
    int defaultQserverAtLoad = 0;
    // The naming format as the Qserver reported it: sent back as it is
    // while neither choice is set.
    int32_t nameFormatAtLoad = 2;

    CButton defaultBox, alarmBox, restrictBox, autoAdminBox, advertiseBox;  // 1010 108 102 101 111
    CButton ipAddressRadio, hostNameRadio;                                  // 583 582
    CButton tcpIpBox, spxIpxBox;                                            // 113 112
    CEdit maxConnectionsEdit, ipAddressEdit;                                // 585 292

    // The longest address the request's field takes.
    static constexpr int kMaxAddress = 15;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()

private:
    // The two requests of the load; false when one failed.
    bool load();
    void clearFields();
};

}  // namespace qladmin
