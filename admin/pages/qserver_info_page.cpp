#include "admin/pages/qserver_info_page.h"

#include "admin/core/requests.h"
#include "admin/glue/snapin.h"

#include <quillon/qoam.h>

#include <cstring>

namespace qladmin {
namespace {

constexpr uint16_t kGetQsrvInfo = 7;
constexpr uint16_t kGetQsrvInfoExt = 26;

}  // namespace

BEGIN_MESSAGE_MAP(QserverInfoPage, QserverPage)
    ON_BN_CLICKED(108, OnChange)
    ON_BN_CLICKED(111, OnChange)
    ON_BN_CLICKED(101, OnChange)
    ON_BN_CLICKED(102, OnChange)
    ON_BN_CLICKED(582, OnChange)
    ON_BN_CLICKED(583, OnChange)
    ON_BN_CLICKED(112, OnChange)
    ON_BN_CLICKED(113, OnChange)
    ON_BN_CLICKED(1010, OnChange)
    ON_EN_CHANGE(292, OnChange)
    ON_EN_CHANGE(585, OnChange)
END_MESSAGE_MAP()

QserverInfoPage::QserverInfoPage(QserverPageHost& host) : QserverPage(host, 172, 43) {}

void QserverInfoPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, 1010, defaultBox);
    DDX_Control(dx, 108, alarmBox);
    DDX_Control(dx, 102, restrictBox);
    DDX_Control(dx, 101, autoAdminBox);
    DDX_Control(dx, 111, advertiseBox);
    DDX_Control(dx, 583, ipAddressRadio);
    DDX_Control(dx, 582, hostNameRadio);
    DDX_Control(dx, 113, tcpIpBox);
    DDX_Control(dx, 112, spxIpxBox);
    DDX_Control(dx, 585, maxConnectionsEdit);
    DDX_Control(dx, 292, ipAddressEdit);
    // DDX_Radio counts from the first button of the group: 582 gives 0, 583 gives 1, and -1 leaves
    // both off.
    DDX_Radio(dx, 582, namingFormat);
    DDX_Text(dx, 292, ipAddress);
    DDX_Text(dx, 585, maxTcpConnections);
    DDX_Check(dx, 112, spxIpx);
    DDX_Check(dx, 113, tcpIp);
    DDX_Text(dx, 291, tcpPort);
    DDX_Check(dx, 111, advertiseNameServer);
    DDX_Check(dx, 101, autoLanAdmin);
    DDX_Check(dx, 102, restrictUserAccess);
    DDX_Text(dx, 8208, ownNameText);
    DDX_Check(dx, 108, alarmNotification);
    DDX_Check(dx, 1010, defaultQserver);
}

void QserverInfoPage::clearFields() {
    advertiseNameServer = autoLanAdmin = restrictUserAccess = alarmNotification = defaultQserver = 0;
    ownNameText.Empty();
    ipAddress.Empty();
    namingFormat = -1;
    nameFormatAtLoad = 2;
    spxIpx = tcpIp = 0;
    maxTcpConnections = tcpPort = 0;
}

BOOL QserverInfoPage::OnInitDialog() {
    clearFields();
    QserverPage::OnInitDialog();
    // What is typed must fit the request's field.
    if (ipAddressEdit.m_hWnd) ipAddressEdit.LimitText(kMaxAddress);
    if (host().errorReported) {
        ShowNoData();
        return TRUE;
    }
    ownNameText = ownName().c_str();
    if (!selectQserver() || !load()) {
        ShowNoData();
        return TRUE;
    }
    const std::string profile = readDefaultQserver();
    // The comparison is exact, letter case included. For the object "QLA.Sales" the own name is
    // "QLA", so only a stored "QLA" sets both members to 1.
    defaultQserver = defaultQserverAtLoad = profile == static_cast<const char*>(ownNameText) ? 1 : 0;
    UpdateData(FALSE);
    ownErrorReports();
    return TRUE;
}

bool QserverInfoPage::load() {
    if (loadRequest(kGetQsrvInfo, waitReply) != 0) return false;
    const auto info = replyBody<QsrvGetQsrvInfoConfEvent>();
    restrictUserAccess = info.workStation ? 0 : 1;
    alarmNotification = info.alarmNotify ? 1 : 0;

    if (loadRequest(kGetQsrvInfoExt, waitReply) != 0) return false;
    const auto ext = replyBody<QsrvGetQsrvInfoExtConfEvent>();
    advertiseNameServer = ext.advertiseNS ? 1 : 0;
    autoLanAdmin = ext.autoAdmin ? 1 : 0;
    ipAddress = fieldText(ext.tcpAddress).c_str();
    spxIpx = spxIpxAtLoad = ext.spxEnabled ? 1 : 0;
    tcpIp = tcpIpAtLoad = ext.tcpEnabled ? 1 : 0;
    if (ipAddressEdit.m_hWnd) ipAddressEdit.EnableWindow(ext.tcpEnabled ? FALSE : TRUE);
    tcpPort = uint16_t(ext.tcpPort);
    maxTcpConnections = uint16_t(ext.maxTcpConns);
    nameFormatAtLoad = ext.tcpNameFormat;
    namingFormat = ext.tcpNameFormat == 1 ? 0 : ext.tcpNameFormat == 2 ? 1 : -1;
    return true;
}

void QserverInfoPage::ShowNoData() {
    QserverPage::ShowNoData();
    showControls({292, 585, 112, 113, 582, 583, 111, 101, 108, 102, 1010}, false);
}

// MFC holds back control notifications while UpdateData runs, so filling the page does not mark it
// modified.
void QserverInfoPage::OnChange() { MarkModified(); }

}  // namespace qladmin
