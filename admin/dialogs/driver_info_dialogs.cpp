/*
 * Fills dialogs from public members that the opener sets before DoModal, and leaves the results
 * there for it to read after IDOK. The base class runs the start-up: the data exchange attaches
 * the controls and writes the values, then the caption is set. Derived classes supply the exchange
 * of control ids and members. Writes made by the code are marked with `writing_`, so the change
 * notices they raise do not enable the close button, while typing into a watched field or a reset
 * does. Range checks run when the controls are read back, and a refused value keeps the dialog
 * open.
 */
#include "admin/dialogs/driver_info_dialogs.h"

#include "admin/core/event_window.h"
#include "admin/core/strings.h"
#include "admin/dialogs/wait_cursor.h"

#include <console/vxplug.h>

#include <climits>
#include <string>

namespace qladmin {

// ---- What the five share ----------------------------------------------------------

BEGIN_MESSAGE_MAP(DriverInfoDialog, CDialog)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

DriverInfoDialog::DriverInfoDialog(UINT templateId, CWnd* parent, unsigned captionString, int helpContext)
    : CDialog(templateId, parent), captionString_(captionString), helpContext_(helpContext) {}

BOOL DriverInfoDialog::OnInitDialog() {
    // The class library's initialisation writes the fields too.
    writing_ = true;
    CDialog::OnInitDialog();
    writing_ = false;
    CenterWindow();
    SetWindowText(formatString1(captionString_, static_cast<const char*>(qlinkName)).c_str());
    showFields();
    eventWindow().errorOwner = m_hWnd;
    return TRUE;
}

void DriverInfoDialog::showFields() {
    // The edit controls send their change notice during the write itself, so the flag needs to be
    // set only around the call.
    writing_ = true;
    UpdateData(FALSE);
    writing_ = false;
}

void DriverInfoDialog::showValue(int id, long long value) {
    writing_ = true;
    SetDlgItemText(id, std::to_string(value).c_str());
    writing_ = false;
}

void DriverInfoDialog::valueMayHaveChanged() {
    // Notices can arrive before the exchange has attached the button, and CsdiTrafficDialog
    // attaches none; in both cases there is no window to enable.
    if (writing_ || closeButton_.m_hWnd == nullptr) return;
    closeButton_.EnableWindow(TRUE);
}

LRESULT DriverInfoDialog::OnPageHelp(WPARAM, LPARAM) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(DWORD_PTR(helpContext_), HELP_CONTEXT);
    return TRUE;
}

BOOL DriverInfoDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

// ---- SPX / IPX ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SpxInfoDialog, DriverInfoDialog)
    ON_BN_CLICKED(499, OnResetConnect)
    ON_BN_CLICKED(500, OnResetReceive)
    ON_BN_CLICKED(498, OnResetSend)
    ON_EN_CHANGE(493, valueMayHaveChanged)
    ON_EN_CHANGE(494, valueMayHaveChanged)
    ON_EN_CHANGE(514, valueMayHaveChanged)
END_MESSAGE_MAP()

SpxInfoDialog::SpxInfoDialog(CWnd* parent) : DriverInfoDialog(30728, parent, 293, 25) {}

void SpxInfoDialog::DoDataExchange(CDataExchange* dx) {
    DriverInfoDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, closeButton_);
    DDX_Text(dx, 496, connEcbMax);
    DDX_Text(dx, 481, connEcbFail);
    DDX_Text(dx, 487, connEcbBusy);
    DDX_Text(dx, 490, connTotal);
    DDX_Text(dx, 484, connEcbIdle);
    DDX_Text(dx, 497, rcvEcbMax);
    DDX_Text(dx, 482, rcvEcbFail);
    DDX_Text(dx, 488, rcvEcbBusy);
    DDX_Text(dx, 491, rcvTotal);
    DDX_Text(dx, 485, rcvEcbIdle);
    DDX_Text(dx, 495, sendEcbMax);
    DDX_Text(dx, 483, sendEcbFail);
    DDX_Text(dx, 489, sendEcbBusy);
    DDX_Text(dx, 492, sendTotal);
    DDX_Text(dx, 486, sendEcbIdle);
    DDX_Text(dx, 514, sendEcbAdmined);
    // Each check must directly follow the exchange of its field, since the class library puts the
    // focus back on the control exchanged last when a value is refused. Typing 4 or 10000 is
    // refused here, 5 and 9999 pass.
    DDV_MinMaxUInt(dx, sendEcbAdmined, 5, 9999);
    DDX_Text(dx, 494, rcvEcbAdmined);
    DDV_MinMaxUInt(dx, rcvEcbAdmined, 5, 9999);
    DDX_Text(dx, 493, connEcbAdmined);
    DDV_MinMaxUInt(dx, connEcbAdmined, 5, 9999);
    DDX_Text(dx, 597, connSem);
    DDX_Text(dx, 480, freeSem);
    DDX_Text(dx, 478, rcvSem);
    DDX_Text(dx, 479, sendSem);
}

// Clears the maximum in the member and in its control alone. The button is enabled by hand because
// showValue holds back change notices, and this field has no entry for them in the message map.
// The opener takes over the 0 only if the dialog closes with IDOK.
void SpxInfoDialog::OnResetConnect() {
    connEcbMax = 0;
    closeButton_.EnableWindow(TRUE);
    showValue(496, connEcbMax);
}

void SpxInfoDialog::OnResetReceive() {
    rcvEcbMax = 0;
    closeButton_.EnableWindow(TRUE);
    showValue(497, rcvEcbMax);
}

void SpxInfoDialog::OnResetSend() {
    sendEcbMax = 0;
    closeButton_.EnableWindow(TRUE);
    showValue(495, sendEcbMax);
}

// ---- TCP / IP ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(TcpInfoDialog, DriverInfoDialog)
    ON_BN_CLICKED(588, OnReset)
END_MESSAGE_MAP()

TcpInfoDialog::TcpInfoDialog(CWnd* parent) : DriverInfoDialog(30729, parent, 294, 26) {}

void TcpInfoDialog::DoDataExchange(CDataExchange* dx) {
    DriverInfoDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, closeButton_);
    DDX_Text(dx, 587, tcpMaxConnsUsed);
    DDX_Text(dx, 586, tcpMaxConns);
}

// Only tcpMaxConnsUsed goes back to 0, the one value the opener takes back.
void TcpInfoDialog::OnReset() {
    tcpMaxConnsUsed = 0;
    closeButton_.EnableWindow(TRUE);
    showValue(587, tcpMaxConnsUsed);
}

// ---- QLDI ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(QldiInfoDialog, DriverInfoDialog)
    ON_EN_CHANGE(475, valueMayHaveChanged)
    ON_EN_CHANGE(290, valueMayHaveChanged)
END_MESSAGE_MAP()

QldiInfoDialog::QldiInfoDialog(CWnd* parent) : DriverInfoDialog(30731, parent, 295, 27) {}

BOOL QldiInfoDialog::OnInitDialog() {
    const BOOL result = DriverInfoDialog::OnInitDialog();
    // The two controls have windows only after the base class has run the exchange, so they are
    // enabled or greyed after it.
    allocationEdit_.EnableWindow(hasInfoRecord != 0);
    allocationLabel_.EnableWindow(hasInfoRecord != 0);
    return result;
}

void QldiInfoDialog::DoDataExchange(CDataExchange* dx) {
    DriverInfoDialog::DoDataExchange(dx);
    DDX_Control(dx, 270, allocationEdit_);
    DDX_Control(dx, 1040, allocationLabel_);
    DDX_Control(dx, IDOK, closeButton_);
    DDX_Text(dx, 508, bytesAllocByDrv);
    DDX_Text(dx, 509, bytesAllocByQsrv);
    DDX_Text(dx, 510, bytesQserverPriv);
    DDX_Text(dx, 506, bytesQueToDrv);
    DDX_Text(dx, 507, bytesQueToQsrv);
    DDX_Text(dx, 503, msgsAllocByDrv);
    DDX_Text(dx, 504, msgsAllocByQsrv);
    DDX_Text(dx, 505, msgsQserverPriv);
    DDX_Text(dx, 501, msgsQueToDrv);
    DDX_Text(dx, 502, msgsQueToQsrv);
    DDX_Text(dx, 270, bufferAllocation);
    // The size first: the high water mark's range follows from it.
    DDX_Text(dx, 475, qldiSize);
    DDV_MinMaxInt(dx, qldiSize, 65536, INT_MAX);
    DDX_Text(dx, 290, hwMark);
    // The range runs from three tenths of the size to one below it: a size of 65536 gives 65536 /
    // 10 = 6553, times 3 = 19659, up to 65535. Dividing first keeps the product inside an int even
    // for INT_MAX, where multiplying first would overflow.
    DDV_MinMaxInt(dx, hwMark, (qldiSize / 10) * 3, qldiSize - 1);
}

// ---- CSDI ---------------------------------------------------------------------------------

namespace {

void exchangeTraffic(CDataExchange* dx, CsdiTraffic& t) {
    DDX_Text(dx, 1023, t.msgsQueToDrv);
    DDX_Text(dx, 1024, t.msgsQueToCsta);
    DDX_Text(dx, 1025, t.msgsCSTAPriv);
    DDX_Text(dx, 1026, t.msgsAllocByDrv);
    DDX_Text(dx, 1027, t.msgsAllocByCsta);
    DDX_Text(dx, 1028, t.bytesQueToDrv);
    DDX_Text(dx, 1029, t.bytesQueToCsta);
    DDX_Text(dx, 1030, t.bytesCSTAPriv);
    DDX_Text(dx, 1031, t.bytesAllocByDrv);
    DDX_Text(dx, 1032, t.bytesAllocByCsta);
    DDX_Text(dx, 1033, t.msgsRcvdDrv);
    DDX_Text(dx, 1035, t.msgsRcvdQsrv);
    DDX_Text(dx, 1034, t.msgsSentDrv);
    DDX_Text(dx, 1036, t.msgsSentQsrv);
}

}  // namespace

BEGIN_MESSAGE_MAP(CsdiInfoDialog, DriverInfoDialog)
    ON_BN_CLICKED(1035, OnMoreInfo)
    ON_EN_CHANGE(1000, valueMayHaveChanged)
    ON_EN_CHANGE(1001, valueMayHaveChanged)
    ON_EN_CHANGE(1002, valueMayHaveChanged)
END_MESSAGE_MAP()

CsdiInfoDialog::CsdiInfoDialog(CWnd* parent) : DriverInfoDialog(30726, parent, 296, 28) {}

void CsdiInfoDialog::DoDataExchange(CDataExchange* dx) {
    DriverInfoDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, closeButton_);
    DDX_Text(dx, 1018, berBufSize);
    DDX_Text(dx, 1003, csdiUsage);
    DDX_Text(dx, 1017, cstaEventSize);
    DDX_Text(dx, 1015, cstaInSize);
    DDX_Text(dx, 1016, cstaOutSize);
    DDX_Text(dx, 1010, monitors);
    DDX_Text(dx, 1007, bufSem);
    DDX_Text(dx, 1005, rcvSem);
    DDX_Text(dx, 1004, regSem);
    DDX_Text(dx, 1009, requests);
    DDX_Text(dx, 1019, ropmBufSize);
    DDX_Text(dx, 1013, routingDialogs);
    DDX_Text(dx, 1012, routeReg);
    DDX_Text(dx, 1006, sendSem);
    DDX_Text(dx, 1008, sessions);
    DDX_Text(dx, 1011, sysStatReg);
    DDX_Text(dx, 1014, systemStatus);
    DDX_Text(dx, 1000, csdiMaxBytes);
    // The three limits form a chain, so the order of the exchanges matters: a maximum of 65536
    // allows a high mark from 0 to 65535, and a high mark of 40000 then allows a low mark from 0
    // to 40000. Each check relies on the value read just before it.
    DDV_MinMaxInt(dx, csdiMaxBytes, 65536, INT_MAX);
    DDX_Text(dx, 1001, csdiHwMark);
    DDV_MinMaxInt(dx, csdiHwMark, 0, csdiMaxBytes - 1);
    DDX_Text(dx, 1002, csdiLwMark);
    DDV_MinMaxInt(dx, csdiLwMark, 0, csdiHwMark);
}

void CsdiInfoDialog::OnMoreInfo() {
    CsdiTrafficDialog more(this);
    // The traffic dialog gets a copy, and nothing is copied back from it.
    more.traffic = traffic;
    more.qlinkName = qlinkName;
    EventWindow& ew = eventWindow();
    // The inner dialog makes itself the error owner when it opens, so the owner is saved and put
    // back; otherwise it would name a closed window.
    const HWND owner = ew.errorOwner;
    more.DoModal();
    ew.errorOwner = owner;
}

CsdiTrafficDialog::CsdiTrafficDialog(CWnd* parent) : DriverInfoDialog(30732, parent, 297, 28) {}

void CsdiTrafficDialog::DoDataExchange(CDataExchange* dx) {
    DriverInfoDialog::DoDataExchange(dx);
    exchangeTraffic(dx, traffic);
}

}  // namespace qladmin
