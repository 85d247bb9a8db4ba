// The driver information dialogs of one Qlink: SPX / IPX, TCP / IP, QLDI
// buffers, CSDI buffers and CSDI traffic. They show copies of the values the
// Qlink detail dialog holds and send nothing; when one closes with "Cl&ose"
// (IDOK) the opener takes back the values that may have changed.
#pragma once

#include <mfc/afxwin.h>

#include <cstdint>

namespace qladmin {

// What the five have in common: the caption with the Qlink's name, the
// help topic, the wait cursor, and "Cl&ose" enabled once something may
// have changed.
class DriverInfoDialog : public CDialog {
public:
    CString qlinkName;  // the drvrAdvName of the Qlink resource record

protected:
    DriverInfoDialog(UINT templateId, CWnd* parent, unsigned captionString, int helpContext);
    BOOL OnInitDialog() override;
    // Enables "Cl&ose" unless the dialog is writing its own fields.
    void valueMayHaveChanged();
    // Writes the fields to the controls without taking the writes for edits.
    void showFields();
    // Writes only `value` into control `id`: a reset leaves what the
    // administrator typed into the other fields as it is.
    void showValue(int id, long long value);

    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    CButton closeButton_;

private:
    unsigned captionString_;
    int helpContext_;
    bool writing_ = false;
};

class SpxInfoDialog : public DriverInfoDialog {
public:
    explicit SpxInfoDialog(CWnd* parent);

    UINT connEcbMax = 0, connEcbFail = 0, connEcbBusy = 0, connTotal = 0, connEcbIdle = 0;
    UINT rcvEcbMax = 0, rcvEcbFail = 0, rcvEcbBusy = 0, rcvTotal = 0, rcvEcbIdle = 0;
    UINT sendEcbMax = 0, sendEcbFail = 0, sendEcbBusy = 0, sendTotal = 0, sendEcbIdle = 0;
    UINT sendEcbAdmined = 0, rcvEcbAdmined = 0, connEcbAdmined = 0;
    int connSem = -1, freeSem = -1, rcvSem = -1, sendSem = -1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnResetConnect();
    afx_msg void OnResetReceive();
    afx_msg void OnResetSend();
    DECLARE_MESSAGE_MAP()
};

class TcpInfoDialog : public DriverInfoDialog {
public:
    explicit TcpInfoDialog(CWnd* parent);

    UINT tcpMaxConnsUsed = 0, tcpMaxConns = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()
};

class QldiInfoDialog : public DriverInfoDialog {
public:
    explicit QldiInfoDialog(CWnd* parent);
    BOOL OnInitDialog() override;

    int bytesAllocByDrv = 0, bytesAllocByQsrv = 0, bytesQserverPriv = 0, bytesQueToDrv = 0,
        bytesQueToQsrv = 0, hwMark = 19659, msgsAllocByDrv = 0, msgsAllocByQsrv = 0,
        msgsQserverPriv = 0, msgsQueToDrv = 0, msgsQueToQsrv = 0, qldiSize = 65536,
        bufferAllocation = 0;
    int hasInfoRecord = 0;  // whether the Qlink has a QsrvDriverInfo

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

private:
    CEdit allocationEdit_;
    CStatic allocationLabel_;
};

// The fourteen traffic values the CSDI dialogs share, in their order.
struct CsdiTraffic {
    int bytesAllocByDrv = 0, bytesCSTAPriv = 0, bytesQueToCsta = 0, bytesAllocByCsta = 0,
        bytesQueToDrv = 0, msgsAllocByCsta = 0, msgsAllocByDrv = 0, msgsCSTAPriv = 0,
        msgsQueToCsta = 0, msgsQueToDrv = 0, msgsRcvdDrv = 0, msgsRcvdQsrv = 0, msgsSentDrv = 0,
        msgsSentQsrv = 0;
};

class CsdiInfoDialog : public DriverInfoDialog {
public:
    explicit CsdiInfoDialog(CWnd* parent);

    int berBufSize = 0, csdiUsage = 0, cstaEventSize = 0, cstaInSize = 0, cstaOutSize = 0,
        monitors = 0, bufSem = 0, rcvSem = 0, regSem = 0, requests = 0, ropmBufSize = 0,
        routingDialogs = 0, routeReg = 0, sendSem = 0, sessions = 0, sysStatReg = 0;
    CString systemStatus;
    int csdiMaxBytes = 65536, csdiHwMark = 0, csdiLwMark = 0;
    CsdiTraffic traffic;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnMoreInfo();
    DECLARE_MESSAGE_MAP()
};

class CsdiTrafficDialog : public DriverInfoDialog {
public:
    explicit CsdiTrafficDialog(CWnd* parent);

    CsdiTraffic traffic;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

}  // namespace qladmin
