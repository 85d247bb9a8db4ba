// ApplyQserverPages: the checks of the Information page, then the set
// requests of every changed page in their fixed order, with the message
// trace and CSTA-server trace sequences.
#include "admin/classes/qserver_class.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/dialogs/qserver_dialogs.h"
#include "admin/glue/snapin.h"

#include <quillon/csrv.h>
#include <quillon/qoam.h>

#include <mfc/dialogs.h>

#include <cstring>
#include <string_view>

namespace qladmin {
namespace {

// Request and reply codes of the qoam and csrv modules the apply sends.
constexpr uint16_t kBelieveWorkStationID = 1;
constexpr uint16_t kSetAlarmNotify = 2;
constexpr uint16_t kSetMsgTrace = 5;
constexpr uint16_t kSetErrLevelMask = 6;
constexpr uint16_t kSetFileSize = 25;
constexpr uint16_t kSetTcpOptions = 28;
constexpr uint16_t kSetAdvertiseNs = 29;
constexpr uint16_t kSetSpxOptions = 31;
constexpr uint16_t kSetAutoAdmin = 38;
constexpr uint16_t kSetSdbLogOptions = 41;
constexpr uint16_t kCsrvSetMsgTrace = 11;
constexpr UINT kMaxTcpConnections = 32767;

// Keeps the low byte of a check value: 1 stays 1, while 256 would become 0.
BOOL flag(int check) { return BOOL(uint8_t(check)); }

// A request whose answer only counts as a failure; the apply goes on.
void send(uint16_t code, const void* data, bool& failed) {
    // `failed` is raised but not cleared here, so a later success cannot hide an earlier failure.
    if (QserverRequest(nullptr, code, data, sendOnly, 0, nullptr) != 0) failed = true;
}

// Waits for the reply, so that the caller can stop before its next request when this one fails.
bool sendAndWait(uint16_t code, const void* data) {
    return QserverRequest(nullptr, code, data, waitReply, 0, nullptr) == 0;
}

// Four groups of 1 to 3 digits separated by "."; each group 0 to 255.
bool validIpAddress(std::string_view text) {
    int groups = 0;
    while (true) {
        const size_t dot = text.find('.');
        // The first three groups end at a dot and the fourth takes all that is left. In
        // "10.0.0.1.5" the fourth group is "1.5", which fails at its dot; "10.0.1" fails earlier,
        // as its third group has no dot after it.
        const std::string_view group = groups < 3 ? text.substr(0, dot) : text;
        if (groups < 3 && dot == std::string_view::npos) return false;
        if (group.empty() || group.size() > 3) return false;
        int value = 0;
        for (const char c : group) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        if (++groups == 4) return true;
        // Reached after groups one to three, for which a dot was found, so dot + 1 never passes
        // the end. After "10." an empty text may remain, which the next round refuses.
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

void QserverHandler::selectAndFocus(SnapinPage& page, CWnd& control) {
    bool sent = false;
    // SelectPageInHost also answers 0 when there is no page window or the selection fails, so
    // `sent` is tested as well. The window handle is tested because a page that was not opened may
    // have no control to focus.
    if (SelectPageInHost(page.title, sent) == 0 && sent && control.m_hWnd) control.SetFocus();
}

bool QserverHandler::applyInfoPage(bool& failed) {
    QserverInfoPage& p = infoPage;
    EventWindow& ew = eventWindow();
    if (!p.tcpIp && !p.spxIpx) {
        selectAndFocus(p, p.spxIpxBox);
        ew.reportError(ErrApplication, 239, 0, "");
        return false;
    }
    if (p.tcpIp && !validIpAddress(static_cast<const char*>(p.ipAddress))) {
        selectAndFocus(p, p.ipAddressEdit);
        ew.reportError(ErrApplication, 240, 0, "");
        return false;
    }
    // The Qserver keeps the number in 16 signed bits: a larger one would
    // come back as another.
    if (p.maxTcpConnections > kMaxTcpConnections) {
        selectAndFocus(p, p.maxConnectionsEdit);
        ew.reportError(ErrApplication, 31600, 0, "");
        return false;
    }
    const bool disablingSpx = p.spxIpxAtLoad && !p.spxIpx;
    if (disablingSpx || (p.tcpIpAtLoad && !p.tcpIp)) {
        const HWND owner = ew.errorOwner;
        DisableTransportDialog dialog(CWnd::FromHandle(ew.consolePage));
        const INT_PTR answer = dialog.DoModal();
        ew.errorOwner = owner;
        if (answer != IDOK) {
            selectAndFocus(p, disablingSpx ? static_cast<CWnd&>(p.spxIpxBox) : p.tcpIpBox);
            return false;
        }
    }
    if (bool(p.defaultQserver) != bool(p.defaultQserverAtLoad))
        writeDefaultQserver(p.defaultQserver ? ew.qserverObject : std::string());

    QsrvBelieveWorkStationID believe{};
    believe.workStation = p.restrictUserAccess ? FALSE : TRUE;
    send(kBelieveWorkStationID, &believe, failed);
    QsrvSetAlarmNotify alarms{};
    alarms.alarmNotify = flag(p.alarmNotification);
    send(kSetAlarmNotify, &alarms, failed);
    QsrvSetAdvertiseNs advertise{};
    advertise.advertiseNS = flag(p.advertiseNameServer);
    send(kSetAdvertiseNs, &advertise, failed);
    QsrvSetAutoAdmin autoAdmin{};
    autoAdmin.autoAdmin = flag(p.autoLanAdmin);
    send(kSetAutoAdmin, &autoAdmin, failed);

    QsrvSetTcpOptions tcp{};
    tcp.maxTcpConns = int16_t(p.maxTcpConnections);
    tcp.tcpEnabled = flag(p.tcpIp);
    // The field takes 15 characters and its end; a longer text is only
    // possible while TCP / IP is off, where it is not checked.
    std::strncpy(tcp.tcpAddress, static_cast<const char*>(p.ipAddress), sizeof tcp.tcpAddress - 1);
    // A format the page has no choice for goes back as the Qserver gave it.
    tcp.tcpNameFormat = p.namingFormat == 0 ? 1 : p.namingFormat == 1 ? 2 : p.nameFormatAtLoad;
    bool sent = false;
    if (!sendAndWait(kSetTcpOptions, &tcp)) {
        SelectPageInHost(p.title, sent);
        return false;
    }
    QsrvSetSpxOptions spx{};
    spx.spxEnabled = flag(p.spxIpx);
    if (!sendAndWait(kSetSpxOptions, &spx)) {
        SelectPageInHost(p.title, sent);
        return false;
    }
    return true;
}

// Sends either one stop request, or a change of the trace-all setting followed by the single
// Qlinks and streams. Stopping comes first and leaves the other choices on the page unsent.
void QserverHandler::sendMessageTrace(bool& failed) {
    MessageTracePage& p = messageTracePage;
    QsrvSetMsgTrace r{};
    if (p.stopTracing) {
        r.driverFlag = 4;
        r.clientFlag = 4;
        r.driverTrace = FALSE;
        r.clientTrace = FALSE;
        send(kSetMsgTrace, &r, failed);
        return;
    }
    const bool changed = bool(p.traceAll) != bool(p.traceAllAtLoad);
    if (changed) {
        r.driverFlag = 2;
        r.clientFlag = 2;
        r.driverTrace = r.clientTrace = flag(p.traceAll);
        send(kSetMsgTrace, &r, failed);
    }
    // While everything is traced the single rows have no say. If the setting was already on at
    // load, nothing is sent at all.
    if (p.traceAll) return;
    r.driverFlag = 1;
    r.clientFlag = 3;
    for (int i = 0; i < p.qlinks.count(); ++i) {
        const QsrvDriverInfo& q = p.qlinks.at<QsrvDriverInfo>(i);
        // drvrSecurity carries the state to send and msgTrace the one to compare with: 1 against 0
        // sends TRUE, 1 against 1 is skipped. After a trace-all change the equal rows are sent
        // too, because the request above has just set them all to one state.
        if (bool(q.drvrSecurity) == bool(q.msgTrace) && !changed) continue;
        r.driverID = q.driverID;
        r.driverTrace = q.drvrSecurity != 0 ? TRUE : FALSE;
        send(kSetMsgTrace, &r, failed);
    }
    r.driverFlag = 3;
    r.clientFlag = 1;
    for (int i = 0; i < p.streams.count(); ++i) {
        const ConnectListEntry& s = p.streams.at<ConnectListEntry>(i);
        // The same rule as for the Qlinks, with connState as the state to send. A stream is named
        // by its driver and connection together.
        if (bool(s.connState) == bool(s.msgTrace) && !changed) continue;
        r.clntDrvID = s.driverID;
        r.clientID = s.connectionID;
        r.clientTrace = s.connState != 0 ? TRUE : FALSE;
        send(kSetMsgTrace, &r, failed);
    }
}

void QserverHandler::sendCsrvTrace(bool& failed) {
    CsrvTracePage& p = csrvTracePage;
    CsrvSetMsgTrace r{};
    // Captures r by reference, so each call sends what r holds at that moment; the fields must be
    // set before calling.
    const auto csrvSend = [&] {
        if (CsrvRequest(nullptr, kCsrvSetMsgTrace, &r, sendOnly, 0, nullptr) != 0) failed = true;
    };
    if (p.stopTracing) {
        r.driverFlag = 3;
        r.cstaTrace = r.roseTrace = FALSE;
        csrvSend();
        return;
    }
    bool changed = false;
    // One request carries both traces, so each starts from its loaded value and an unchanged one
    // goes back as it was. Turning cstaAll on with roseAll off sends TRUE and FALSE in a single
    // request.
    r.cstaTrace = flag(p.cstaAllAtLoad);
    r.roseTrace = flag(p.roseAllAtLoad);
    if (bool(p.cstaAll) != bool(p.cstaAllAtLoad)) {
        changed = true;
        r.driverFlag = 2;
        r.cstaTrace = flag(p.cstaAll);
    }
    if (bool(p.roseAll) != bool(p.roseAllAtLoad)) {
        changed = true;
        r.driverFlag = 2;
        r.roseTrace = flag(p.roseAll);
    }
    if (changed) csrvSend();
    // Either of the two being on is enough to leave the single Qlinks unsent.
    if (p.cstaAll || p.roseAll) return;
    r.driverFlag = 1;
    for (int i = 0; i < p.qlinks.count(); ++i) {
        const CsrvDriverInfo& q = p.qlinks.at<CsrvDriverInfo>(i);
        // The row that keeps this record's index: two Qlinks whose names
        // differ only in letter case each find their own.
        const std::string row = p.rowOf(i).str();
        if (row.empty()) continue;
        const bool csta = row[0] == 'C';
        // The marks at the start of the row give the wanted state: "CR" is both traces, "C"
        // without an "R" next to it is CSTA alone, "  R" is ROSE alone, and other text is neither.
        const bool rose = csta ? row.size() > 1 && row[1] == 'R' : row.compare(0, 3, "  R") == 0;
        if (csta == bool(q.cstaTrace) && rose == bool(q.roseTrace) && !changed) continue;
        r.driverID = q.driverID;
        r.cstaTrace = csta ? TRUE : FALSE;
        r.roseTrace = rose ? TRUE : FALSE;
        csrvSend();
    }
}

// The Information page goes first, since its checks may stop the apply before anything is sent.
int QserverHandler::ApplyQserverPages() {
    EventWindow& ew = eventWindow();
    // The selector installed by Init raises this flag when choosing the Qserver reported an error,
    // and GetPage clears it. Until then nothing is sent.
    if (errorReported) {
        ew.reportError(ErrApplication, 243, 0, "");
        return -1;
    }
    // A failed send is reported by the request layer; the apply goes on with
    // the other settings but does not answer success.
    bool failed = false;
    if (infoPage.modified && !applyInfoPage(failed)) return -1;
    if (errorLogPage.modified) {
        QsrvSetErrLevelMask mask{};
        errorLogPage.destinations(mask.destinations);
        send(kSetErrLevelMask, &mask, failed);
    }
    if (sdbLogPage.modified) {
        QsrvSetSdbLogOptions options{};
        options.logSdbChanges = flag(sdbLogPage.logChanges);
        options.sdbLogSize = sdbLogPage.logSize;
        // Unlike the plain sends, a failure here ends the apply: the traces and log sizes that
        // follow are not sent.
        if (!sendAndWait(kSetSdbLogOptions, &options)) {
            bool sent = false;
            SelectPageInHost(sdbLogPage.title, sent);
            return -1;
        }
    }
    if (messageTracePage.modified) sendMessageTrace(failed);
    if (csrvTracePage.modified) sendCsrvTrace(failed);
    if (logSizesPage.modified) {
        QsrvSetFileSize sizes{};
        sizes.elogSize = logSizesPage.errorLogSize;
        sizes.mtrSize = logSizesPage.messageTraceSize;
        send(kSetFileSize, &sizes, failed);
    }
    // One failed send is enough for -1, even though the requests after it went out.
    return failed ? -1 : 0;
}

}  // namespace qladmin
