/*
 * Shows the records of one Qlink, lets the driver information dialogs change part of them and
 * sends the result to the servers. OnInitDialog copies the records into the working values `v_`
 * and fills the dialog's own fields. Each information button hands a sub-dialog copies of those
 * values, runs it through runInfo and, only after IDOK, takes the editable ones back into `v_`.
 * Nothing is sent before OnOK, which builds the requests from `v_`, the original records and the
 * fields on the dialog.
 */
#include "admin/dialogs/qlink_detail_dialog.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/core/strings.h"
#include "admin/dialogs/driver_info_dialogs.h"
#include "admin/dialogs/wait_cursor.h"

#include <console/vxplug.h>

#include <cstdio>

namespace qladmin {

// Names each set bit by its number plus one and joins neighbouring bits into a range. For 0x000D,
// bits 0, 2 and 3 are set: bit 0 gives "QL1", bit 1 is skipped, and bits 2 and 3 give ":3-4", so
// the text is "QL1:3-4". With no bit set the text is empty, without the prefix.
std::string formatProtocols(uint16_t protocols) {
    if (protocols == 0) return "";
    std::string text = "QL";
    bool first = true;
    for (int bit = 0; bit < 16;) {
        if (!(protocols & (1u << bit))) {
            ++bit;
            continue;
        }
        int last = bit;
        while (last + 1 < 16 && (protocols & (1u << (last + 1)))) ++last;
        if (!first) text += ':';
        text += std::to_string(bit + 1);
        if (last > bit) text += '-' + std::to_string(last + 1);
        first = false;
        bit = last + 1;
    }
    return text;
}

namespace {

const char* streamTypeText(int32_t type) {
    switch (type) {
    case 1: return "CSTA";
    case 2: return "OAM";
    case 3: return "Directory";
    default: return "";
    }
}

unsigned securityString(int16_t security) {
    if (security == 0) return 282;  // "CSTA"
    if (security == 1) return 281;  // "Login"
    return 283;                     // "None"
}

// Takes the array by reference so that its size N is known here: a text longer than N - 1
// characters is cut, and the field still ends in a zero.
template <size_t N>
void putText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

}  // namespace

BEGIN_MESSAGE_MAP(QlinkDetailDialog, CDialog)
    ON_BN_CLICKED(513, OnReset)
    ON_BN_CLICKED(545, OnSpxInfo)
    ON_BN_CLICKED(598, OnTcpInfo)
    ON_BN_CLICKED(546, OnQldiInfo)
    ON_BN_CLICKED(547, OnCsdiInfo)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

QlinkDetailDialog::QlinkDetailDialog(CWnd* parent, const QsrvDriverResourceExt& resource,
                                     const QsrvDriverInfo& info, const CsrvDriverResource& csrv,
                                     const ConnectListEntry* const* streams, int streamCount,
                                     int spxEnabled, int tcpEnabled)
    : CDialog(162, parent), resource_(resource), info_(info), csrv_(csrv), streams_(streams),
      streamCount_(streams ? streamCount : 0), spxEnabled_(spxEnabled), tcpEnabled_(tcpEnabled) {}

void QlinkDetailDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1037, applicationsGroup_);
    DDX_Control(dx, 545, spxButton_);
    DDX_Control(dx, 598, tcpButton_);
    DDX_Control(dx, 547, csdiButton_);
    DDX_Control(dx, IDOK, okButton_);
    DDX_Control(dx, 260, applications_);
    DDX_Control(dx, 1036, securityLabel_);
    DDX_Text(dx, 474, openConnections_);
    DDX_Text(dx, 476, streamType_);
    DDX_Text(dx, 348, version_);
    DDX_Text(dx, 477, protocols_);
    DDX_Text(dx, 511, invokeInUse_);
    DDX_Text(dx, 512, invokeMax_);
    DDX_Text(dx, 264, security_);
}

void QlinkDetailDialog::fillValues() {
    const QsrvDriverResource& r = resource_.drvRes;
    WorkingValues& v = v_;
    v.qldiSize = r.qldiSize;
    v.hwMark = r.hwMark;
    v.connEcbFail = r.connEcbFail;
    v.connEcbIdle = r.connEcbIdle;
    v.connEcbBusy = r.connEcbBusy;
    v.connEcbMax = r.connEcbMax;
    v.connEcbAdmined = r.connEcbAdmined;
    v.rcvEcbFail = r.rcvEcbFail;
    v.rcvEcbIdle = r.rcvEcbIdle;
    v.rcvEcbBusy = r.rcvEcbBusy;
    v.rcvEcbMax = r.rcvEcbMax;
    v.rcvEcbAdmined = r.rcvEcbAdmined;
    v.sendEcbFail = r.sendEcbFail;
    v.sendEcbIdle = r.sendEcbIdle;
    v.sendEcbBusy = r.sendEcbBusy;
    v.sendEcbMax = r.sendEcbMax;
    v.sendEcbAdmined = r.sendEcbAdmined;
    // The totals are worked out once, at opening: 10 idle, 1 failed and 4 busy give 15. Resetting
    // a maximum later does not touch them.
    v.connTotal = v.connEcbIdle + v.connEcbFail + v.connEcbBusy;
    v.rcvTotal = v.rcvEcbIdle + v.rcvEcbFail + v.rcvEcbBusy;
    v.sendTotal = v.sendEcbIdle + v.sendEcbFail + v.sendEcbBusy;
    v.connSem = r.connSem;
    v.freeSem = r.freeSem;
    v.rcvSem = r.rcvSem;
    v.sendSem = r.sendSem;
    v.msgsQueToDrv = r.msgsQueToDrv;
    v.msgsQueToQsrv = r.msgsQueToQsrv;
    v.msgsAllocByDrv = r.msgsAllocByDrv;
    v.msgsAllocByQsrv = r.msgsAllocByQsrv;
    v.msgsQserverPriv = r.msgsQserverPriv;
    v.bytesQueToDrv = r.bytesQueToDrv;
    v.bytesQueToQsrv = r.bytesQueToQsrv;
    v.bytesAllocByDrv = r.bytesAllocByDrv;
    v.bytesAllocByQsrv = r.bytesAllocByQsrv;
    v.bytesQserverPriv = r.bytesQserverPriv;
    v.tcpMaxConns = resource_.tcpMaxConns;
    v.tcpMaxConnsUsed = resource_.tcpMaxConnsUsed;
    // Wrapping as the 32-bit sum the Qserver's counters make.
    v.bufferAllocation = hasInfoRecord() ? int(uint32_t(info_.queToDrv) + uint32_t(info_.queToQsrv) +
                                               uint32_t(info_.allocByDrv) + uint32_t(info_.allocByQsrv))
                                         : 0;
    // Without a CSTA server record the CSDI values keep their initial state; OnInitDialog then
    // disables the button that would show them.
    if (!hasCsrvRecord()) return;
    const CsrvDriverResource& c = csrv_;
    v.sessions = c.sessions;
    v.requests = c.requests;
    v.monitors = c.monitors;
    v.routeReg = c.routeReg;
    v.routingDialogs = c.routingDialogs;
    v.sysStatReg = c.sysStatReg;
    v.csdiMaxBytes = c.csdiMaxBytes;
    v.csdiHwMark = c.csdiHwMark;
    v.csdiLwMark = c.csdiLwMark;
    v.csdiUsage = c.csdiUsage;
    v.regSem = c.regSem;
    // Both records have a member of this name, so the CSTA server's goes under a csdi prefix and
    // leaves the Qserver's value set above untouched. The message and byte counters below follow
    // the same rule.
    v.csdiRcvSem = c.rcvSem;
    v.csdiSendSem = c.sendSem;
    v.bufSem = c.bufSem;
    v.cstaInSize = c.cstaInSize;
    v.cstaOutSize = c.cstaOutSize;
    v.cstaEventSize = c.cstaEventSize;
    v.berBufSize = c.berBufSize;
    v.ropmBufSize = c.ropmBufSize;
    v.msgsQueToCsta = c.msgsQueToCsta;
    v.csdiMsgsQueToDrv = c.msgsQueToDrv;
    v.msgsAllocByCsta = c.msgsAllocByCsta;
    v.csdiMsgsAllocByDrv = c.msgsAllocByDrv;
    v.msgsCSTAPriv = c.msgsCSTAPriv;
    v.bytesQueToCsta = c.bytesQueToCsta;
    v.csdiBytesQueToDrv = c.bytesQueToDrv;
    v.bytesAllocByCsta = c.bytesAllocByCsta;
    v.csdiBytesAllocByDrv = c.bytesAllocByDrv;
    v.bytesCSTAPriv = c.bytesCSTAPriv;
    v.msgsRcvdQsrv = c.msgsRcvdQsrv;
    v.msgsSentQsrv = c.msgsSentQsrv;
    v.msgsRcvdDrv = c.msgsRcvdDrv;
    v.msgsSentDrv = c.msgsSentDrv;
    // Status 0 to 7 selects strings 284 to 291, so 3 gives 287; a value outside that range,
    // negative or too large, gives 292. The range is tested before the cast to unsigned.
    v.systemStatus = loadString(c.systemStatus >= 0 && c.systemStatus <= 7 ? 284u + unsigned(c.systemStatus) : 292u);
}

// One line per application with a stream on the Qlink, names that differ
// only in letter case taken as one.
void QlinkDetailDialog::fillApplications() {
    for (int i = 0; i < streamCount_; ++i) {
        const ConnectListEntry* e = streams_[i];
        // Empty slots are passed over, as are streams of other drivers. The match needs driverID
        // from the info record, so this method is called only when there is one.
        if (!e || e->driverID != info_.driverID) continue;
        const std::string app = fieldText(e->appName);
        if (applications_.FindStringExact(-1, app.c_str()) == LB_ERR) applications_.AddString(app.c_str());
    }
}

BOOL QlinkDetailDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    SetWindowText(formatString1(280, fieldText(resource_.drvRes.drvrAdvName)).c_str());
    spxButton_.EnableWindow(spxEnabled_ != 0);
    tcpButton_.EnableWindow(tcpEnabled_ != 0);

    // The base class has attached the controls and written the still empty members by now, so the
    // values set below need the UpdateData near the end to show.
    fillValues();
    openConnections_ = resource_.drvRes.connections;
    streamType_ = streamTypeText(resource_.streamType);
    version_ = fieldText(resource_.drvrVersion).c_str();
    protocols_ = formatProtocols(uint16_t(resource_.protocols)).c_str();
    invokeInUse_ = UINT(int(resource_.drvRes.invokeInUse));
    invokeMax_ = UINT(int(resource_.drvRes.invokeMax));

    const bool info = hasInfoRecord();
    // Security and the driver id that selects the applications both come from the info record;
    // without it these controls are greyed and stay empty.
    securityLabel_.EnableWindow(info);
    applications_.EnableWindow(info);
    applicationsGroup_.EnableWindow(info);
    if (info) {
        security_ = loadString(securityString(info_.drvrSecurity));
        fillApplications();
    } else {
        security_.Empty();
    }
    csdiButton_.EnableWindow(hasCsrvRecord());

    UpdateData(FALSE);
    eventWindow().errorOwner = m_hWnd;
    return TRUE;
}

void QlinkDetailDialog::OnReset() {
    // Reads the controls first, because the write back replaces the exchanged fields and would
    // lose what was typed. The 0 is sent only by OnOK.
    if (!UpdateData(TRUE)) return;
    invokeMax_ = 0;
    okButton_.EnableWindow(TRUE);
    UpdateData(FALSE);
}

// Runs a sub-dialog and returns true only for IDOK, which is the callers' sign to take values
// back. The sub-dialog makes itself the error owner on opening, so the previous owner is put back
// as soon as it closes. The OK button is enabled without comparing values, since the sub-dialog
// enables its own close button once something may have changed.
bool QlinkDetailDialog::runInfo(CDialog& dialog) {
    EventWindow& ew = eventWindow();
    const HWND owner = ew.errorOwner;
    const INT_PTR result = dialog.DoModal();
    ew.errorOwner = owner;
    if (result != IDOK) return false;
    okButton_.EnableWindow(TRUE);
    return true;
}

void QlinkDetailDialog::OnSpxInfo() {
    SpxInfoDialog d(this);
    d.qlinkName = fieldText(resource_.drvRes.drvrAdvName).c_str();
    d.connEcbMax = UINT(v_.connEcbMax);
    d.connEcbFail = UINT(v_.connEcbFail);
    d.connEcbBusy = UINT(v_.connEcbBusy);
    d.connTotal = UINT(v_.connTotal);
    d.connEcbIdle = UINT(v_.connEcbIdle);
    d.rcvEcbMax = UINT(v_.rcvEcbMax);
    d.rcvEcbFail = UINT(v_.rcvEcbFail);
    d.rcvEcbBusy = UINT(v_.rcvEcbBusy);
    d.rcvTotal = UINT(v_.rcvTotal);
    d.rcvEcbIdle = UINT(v_.rcvEcbIdle);
    d.sendEcbMax = UINT(v_.sendEcbMax);
    d.sendEcbFail = UINT(v_.sendEcbFail);
    d.sendEcbBusy = UINT(v_.sendEcbBusy);
    d.sendTotal = UINT(v_.sendTotal);
    d.sendEcbIdle = UINT(v_.sendEcbIdle);
    d.sendEcbAdmined = UINT(v_.sendEcbAdmined);
    d.rcvEcbAdmined = UINT(v_.rcvEcbAdmined);
    d.connEcbAdmined = UINT(v_.connEcbAdmined);
    d.connSem = v_.connSem;
    d.freeSem = v_.freeSem;
    d.rcvSem = v_.rcvSem;
    d.sendSem = v_.sendSem;
    // On anything but IDOK `v_` stays as it was. Otherwise only the three Max and the three
    // Admined values come back; the rest were for display.
    if (!runInfo(d)) return;
    v_.connEcbMax = int(d.connEcbMax);
    v_.rcvEcbMax = int(d.rcvEcbMax);
    v_.sendEcbMax = int(d.sendEcbMax);
    v_.connEcbAdmined = int(d.connEcbAdmined);
    v_.rcvEcbAdmined = int(d.rcvEcbAdmined);
    v_.sendEcbAdmined = int(d.sendEcbAdmined);
}

void QlinkDetailDialog::OnTcpInfo() {
    TcpInfoDialog d(this);
    d.qlinkName = fieldText(resource_.drvRes.drvrAdvName).c_str();
    d.tcpMaxConnsUsed = UINT(v_.tcpMaxConnsUsed);
    d.tcpMaxConns = UINT(v_.tcpMaxConns);
    if (runInfo(d)) v_.tcpMaxConnsUsed = int(d.tcpMaxConnsUsed);
}

void QlinkDetailDialog::OnQldiInfo() {
    QldiInfoDialog d(this);
    d.qlinkName = fieldText(resource_.drvRes.drvrAdvName).c_str();
    d.hasInfoRecord = hasInfoRecord();
    d.bytesAllocByDrv = v_.bytesAllocByDrv;
    d.bytesAllocByQsrv = v_.bytesAllocByQsrv;
    d.bytesQserverPriv = v_.bytesQserverPriv;
    d.bytesQueToDrv = v_.bytesQueToDrv;
    d.bytesQueToQsrv = v_.bytesQueToQsrv;
    d.hwMark = v_.hwMark;
    d.msgsAllocByDrv = v_.msgsAllocByDrv;
    d.msgsAllocByQsrv = v_.msgsAllocByQsrv;
    d.msgsQserverPriv = v_.msgsQserverPriv;
    d.msgsQueToDrv = v_.msgsQueToDrv;
    d.msgsQueToQsrv = v_.msgsQueToQsrv;
    d.qldiSize = v_.qldiSize;
    d.bufferAllocation = v_.bufferAllocation;
    if (!runInfo(d)) return;
    // The sub-dialog has checked the two against each other, so they are taken back as a pair.
    v_.hwMark = d.hwMark;
    v_.qldiSize = d.qldiSize;
}

void QlinkDetailDialog::OnCsdiInfo() {
    CsdiInfoDialog d(this);
    d.qlinkName = fieldText(resource_.drvRes.drvrAdvName).c_str();
    d.berBufSize = v_.berBufSize;
    d.csdiUsage = v_.csdiUsage;
    d.cstaEventSize = v_.cstaEventSize;
    d.cstaInSize = v_.cstaInSize;
    d.cstaOutSize = v_.cstaOutSize;
    d.monitors = v_.monitors;
    d.bufSem = v_.bufSem;
    // The sub-dialog uses the short names, so the csdi members of `v_` must be matched here;
    // v_.rcvSem belongs to the SPX / IPX dialog.
    d.rcvSem = v_.csdiRcvSem;
    d.regSem = v_.regSem;
    d.requests = v_.requests;
    d.ropmBufSize = v_.ropmBufSize;
    d.routingDialogs = v_.routingDialogs;
    d.routeReg = v_.routeReg;
    d.sendSem = v_.csdiSendSem;
    d.sessions = v_.sessions;
    d.sysStatReg = v_.sysStatReg;
    d.systemStatus = v_.systemStatus;
    d.csdiMaxBytes = v_.csdiMaxBytes;
    d.csdiHwMark = v_.csdiHwMark;
    d.csdiLwMark = v_.csdiLwMark;
    // The counters travel with the dialog only so that OnMoreInfo can pass them on; none is read
    // back.
    CsdiTraffic& t = d.traffic;
    t.bytesAllocByDrv = v_.csdiBytesAllocByDrv;
    t.bytesCSTAPriv = v_.bytesCSTAPriv;
    t.bytesQueToCsta = v_.bytesQueToCsta;
    t.bytesAllocByCsta = v_.bytesAllocByCsta;
    t.bytesQueToDrv = v_.csdiBytesQueToDrv;
    t.msgsAllocByCsta = v_.msgsAllocByCsta;
    t.msgsAllocByDrv = v_.csdiMsgsAllocByDrv;
    t.msgsCSTAPriv = v_.msgsCSTAPriv;
    t.msgsQueToCsta = v_.msgsQueToCsta;
    t.msgsQueToDrv = v_.csdiMsgsQueToDrv;
    t.msgsRcvdDrv = v_.msgsRcvdDrv;
    t.msgsRcvdQsrv = v_.msgsRcvdQsrv;
    t.msgsSentDrv = v_.msgsSentDrv;
    t.msgsSentQsrv = v_.msgsSentQsrv;
    if (!runInfo(d)) return;
    v_.csdiMaxBytes = d.csdiMaxBytes;
    v_.csdiHwMark = d.csdiHwMark;
    v_.csdiLwMark = d.csdiLwMark;
}

// The Qserver's two requests, then the CSTA server's; the first refused
// keeps the dialog open with what was typed, and a later "&OK" sends all
// of them again.
void QlinkDetailDialog::OnOK() {
    // The first test stops an OK command that arrives while the button is disabled. The exchange
    // then reads `invokeMax_` as typed, and a failure leaves the dialog open with nothing sent.
    if (!okButton_.IsWindowEnabled() || !UpdateData(TRUE)) return;
    const std::string name = fieldText(resource_.drvRes.drvrAdvName);

    QsrvSetDriverResource set{};
    putText(set.drvrAdvName, name.c_str());
    set.qldiSize = v_.qldiSize;
    set.hwMark = v_.hwMark;
    // These two cannot be changed here; the request repeats them from the record because a member
    // left out would be sent as 0.
    set.qldiBufSize = resource_.drvRes.qldiBufSize;
    set.qldiBufMax = resource_.drvRes.qldiBufMax;
    set.connECB = int16_t(v_.connEcbAdmined);
    set.rcvECB = int16_t(v_.rcvEcbAdmined);
    set.sendECB = int16_t(v_.sendEcbAdmined);
    set.connECBMax = int16_t(v_.connEcbMax);
    set.rcvECBMax = int16_t(v_.rcvEcbMax);
    set.sendECBMax = int16_t(v_.sendEcbMax);
    set.invokeMax = int16_t(invokeMax_);
    if (QserverRequest(nullptr, QsrvSetDriverResource_PDU, &set, waitReply, 0, nullptr) != 0) return;

    // Goes out even when nothing in the TCP / IP dialog was touched, then with the value from the
    // record.
    QsrvSetDriverTcpResource tcp{};
    putText(tcp.drvrAdvName, name.c_str());
    tcp.tcpMaxConnsUsed = int16_t(v_.tcpMaxConnsUsed);
    if (QserverRequest(nullptr, QsrvSetDriverTcpResource_PDU, &tcp, waitReply, 0, nullptr) != 0) return;

    if (hasCsrvRecord()) {
        CsrvSetDriverResource csdi{};
        // The CSTA server is given the name from its own record, not the one used for the Qserver
        // above.
        putText(csdi.drvrAdvName, fieldText(csrv_.drvrAdvName).c_str());
        csdi.csdiMaxBytes = v_.csdiMaxBytes;
        csdi.csdiHwMark = v_.csdiHwMark;
        csdi.csdiLwMark = v_.csdiLwMark;
        if (CsrvRequest(nullptr, CsrvSetDriverResource_PDU, &csdi, waitReply, 0, nullptr) != 0) return;
    }
    // Reached only when each request sent has returned 0. The controls were read at the top, so
    // the base class's OnOK is not needed.
    EndDialog(IDOK);
}

LRESULT QlinkDetailDialog::OnPageHelp(WPARAM, LPARAM) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(24, HELP_CONTEXT);
    return TRUE;
}

BOOL QlinkDetailDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

}  // namespace qladmin
