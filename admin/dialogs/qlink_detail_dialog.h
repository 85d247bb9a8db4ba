// The status of one registered Qlink: its connections, stream type,
// version, protocols, security, invoke identifiers and the applications
// with streams on it; the driver information dialogs it opens; and the
// driver values changed there, written back to the Qserver and the CSTA
// server in order when "&OK" is pressed.
#pragma once

#include "admin/core/stream_records.h"

#include <quillon/csrv.h>
#include <quillon/qoam.h>

#include <mfc/afxwin.h>

#include <cstdint>
#include <string>

namespace qladmin {

// The protocol versions of a Qlink's mask as the dialog shows them: "QL"
// and the runs of set bits (bit 0 is version 1), "QL1-3", "QL1-2:4"; empty
// for 0.
std::string formatProtocols(uint16_t protocols);

class QlinkDetailDialog : public CDialog {
public:
    QlinkDetailDialog(CWnd* parent, const QsrvDriverResourceExt& resource, const QsrvDriverInfo& info,
                      const CsrvDriverResource& csrv, const ConnectListEntry* const* streams,
                      int streamCount, int spxEnabled, int tcpEnabled);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The values the driver information dialogs show and give back, and
    // "&OK" sends: 32-bit copies of the records' fields.
    struct WorkingValues {
        int qldiSize, hwMark;
        int connEcbFail, connEcbIdle, connEcbBusy, connEcbMax, connEcbAdmined;
        int rcvEcbFail, rcvEcbIdle, rcvEcbBusy, rcvEcbMax, rcvEcbAdmined;
        int sendEcbFail, sendEcbIdle, sendEcbBusy, sendEcbMax, sendEcbAdmined;
        int connTotal, rcvTotal, sendTotal;
        int connSem, freeSem, rcvSem, sendSem;
        int msgsQueToDrv, msgsQueToQsrv, msgsAllocByDrv, msgsAllocByQsrv, msgsQserverPriv;
        int bytesQueToDrv, bytesQueToQsrv, bytesAllocByDrv, bytesAllocByQsrv, bytesQserverPriv;
        int tcpMaxConns, tcpMaxConnsUsed;
        int bufferAllocation;
        // The CSTA server's, kept apart from the Qlink's values of the same names.
        int sessions, requests, monitors, routeReg, routingDialogs, sysStatReg;
        int csdiMaxBytes, csdiHwMark, csdiLwMark, csdiUsage;
        int regSem, csdiRcvSem, csdiSendSem, bufSem;
        int cstaInSize, cstaOutSize, cstaEventSize, berBufSize, ropmBufSize;
        int msgsQueToCsta, csdiMsgsQueToDrv, msgsAllocByCsta, csdiMsgsAllocByDrv, msgsCSTAPriv;
        int bytesQueToCsta, csdiBytesQueToDrv, bytesAllocByCsta, csdiBytesAllocByDrv, bytesCSTAPriv;
        int msgsRcvdQsrv, msgsSentQsrv, msgsRcvdDrv, msgsSentDrv;
        CString systemStatus;
    };
    const WorkingValues& values() const { return v_; }
    UINT invokeMaxShown() const { return invokeMax_; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnReset();
    afx_msg void OnSpxInfo();
    afx_msg void OnTcpInfo();
    afx_msg void OnQldiInfo();
    afx_msg void OnCsdiInfo();
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void fillValues();
    void fillApplications();
    // Runs an information dialog with the owner of error reports kept;
    // TRUE when it closed with "Cl&ose".
    bool runInfo(CDialog& dialog);
    bool hasInfoRecord() const { return info_.drvrAdvName[0] != '\0'; }
    bool hasCsrvRecord() const { return csrv_.drvrAdvName[0] != '\0'; }

    CButton applicationsGroup_, spxButton_, tcpButton_, csdiButton_, okButton_;
    CListBox applications_;
    CStatic securityLabel_;

    int openConnections_ = 0;
    CString streamType_, version_, protocols_;
    UINT invokeInUse_ = 0, invokeMax_ = 0;
    CString security_;

    WorkingValues v_{};

    QsrvDriverResourceExt resource_;
    QsrvDriverInfo info_;
    CsrvDriverResource csrv_;
    const ConnectListEntry* const* streams_;
    int streamCount_;
    int spxEnabled_, tcpEnabled_;
};

}  // namespace qladmin
