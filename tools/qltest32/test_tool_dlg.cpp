/*
 * Places a test call from a modal dialog. Start-up goes through a short timer to the server
 * look-up, which enables the controls or ends the dialog when the list is empty; the chosen server
 * then decides whether a password is asked for. Dialling opens a stream, waits for its answer,
 * makes the call, waits again, and clears the call and aborts the stream once the user dismisses a
 * message. The steps share m_stream and the buffer m_event, which a later wait overwrites, so a
 * failure is reported from it first.
 */
#include "tools/qltest32/test_tool_dlg.h"

#include <cstring>

#include "tools/common/server_list.h"
#include "tools/qltest32/code_texts.h"
#include "tools/qltest32/resource.h"

namespace {

constexpr UINT_PTR kStartTimer = 1;
constexpr size_t kErrorOfEvent = 8;   // ACSUniversalFailureEvent: after the EventHeader
// The 8 bytes of the header and the 4 of the invoke identifier put the body at 12.
constexpr size_t kBodyOfConf = 12;    // a confirmation's body: after its invoke identifier

// Every control but "&Close", which the dialog keeps enabled throughout.
constexpr int kTestControls[] = {IDC_SERVER_LABEL, IDC_SERVER_LIST, IDC_USER_LABEL, IDC_USER,
                                 IDC_PASSWORD_LABEL, IDC_PASSWORD, IDC_CALL_GROUP, IDC_FROM_LABEL,
                                 IDC_FROM, IDC_TO_LABEL, IDC_TO, IDOK};

// Every advertised call-control service is listed by its ServerID.
const char *everyName(const char *serverName)
{
    // Handing the name back keeps it in the list; nullptr would pass it over.
    return serverName;
}

CString decimal(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTestToolDlg, CDialog)
ON_WM_TIMER()
ON_CBN_SELCHANGE(IDC_SERVER_LIST, OnSelchangeServer)
ON_EN_CHANGE(IDC_USER, OnChangeUser)
END_MESSAGE_MAP()

CTestToolDlg::CTestToolDlg(const qltools::ClientCalls &calls, CWnd *parent)
    : CDialog(IDD_QLTEST_DIALOG, parent), calls_(calls)
{
}

void CTestToolDlg::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_SERVER_LIST, m_server);
    DDX_Text(dx, IDC_USER, m_user);
    DDX_Text(dx, IDC_PASSWORD, m_password);
    DDX_Text(dx, IDC_FROM, m_from);
    DDX_Text(dx, IDC_TO, m_to);
}

BOOL CTestToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    GetDlgItem(IDC_RETRIEVING)->ShowWindow(SW_SHOW);
    enableControls(false);
    // Writing the User field raises EN_CHANGE, which OnChangeUser would take for typing; the flag
    // holds it off during the write.
    m_writingFields = true;
    UpdateData(FALSE);
    m_writingFields = false;
    // The look-up is slow: let the dialog show first.
    if (!SetTimer(kStartTimer, 1))
        OnTimer(kStartTimer);
    return TRUE;
}

void CTestToolDlg::OnTimer(UINT_PTR id)
{
    if (id != kStartTimer)
        return;  // the ticks of an answer's wait need nothing here
    // A timer repeats until it is killed, so without this the slow look-up would start again on
    // later ticks.
    KillTimer(kStartTimer);
    fillServerList();
    GetDlgItem(IDC_RETRIEVING)->ShowWindow(SW_HIDE);
    // CB_GETCOUNT gives 0 for an empty list and CB_ERR, which is -1, on failure; either one ends
    // the dialog.
    if (SendDlgItemMessage(IDC_SERVER_LIST, CB_GETCOUNT) <= 0) {
        AfxMessageBox(IDS_NO_SERVERS, MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return;
    }
    SendDlgItemMessage(IDC_SERVER_LIST, CB_SETCURSEL, 0);
    enableControls(true);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the login of the first server has to be looked up
    // here.
    refreshLogin();
}

void CTestToolDlg::fillServerList()
{
    qltools::fillServerList(calls_, *this, IDC_SERVER_LIST, cstaStream, everyName);
}

void CTestToolDlg::OnSelchangeServer()
{
    refreshLogin();
}

void CTestToolDlg::OnChangeUser()
{
    if (m_writingFields)
        return;
    // Once the user edits the name, it need not be the login the service gave, so the password is
    // asked for again.
    UpdateData(TRUE);
    showPassword(true);
}

// A service that names the login itself (authType 0, 1 or 3) needs no
// password: its login goes into User and the password field goes away.
void CTestToolDlg::refreshLogin()
{
    // Read first, so that the write-back below returns what the user typed in the other fields.
    UpdateData(TRUE);
    ACSAuthInfo info{};
    const ResultCode rc = calls_.queryAuthInfo(m_server, &info);
    const bool namesLogin =
        rc >= 0 && (info.authType == 0 || info.authType == 1 || info.authType == 3);
    // The length is bounded by the array, so a login that fills it without a NUL is still copied
    // whole and no further.
    if (namesLogin)
        m_user = CString(info.authLoginID, static_cast<int>(strnlen(info.authLoginID, sizeof info.authLoginID)));
    if (rc < 0 || namesLogin) {
        // Writing User is the program's change, not the user's: it must not
        // bring the password field back.
        m_writingFields = true;
        UpdateData(FALSE);
        m_writingFields = false;
    }
    // A failed query leaves namesLogin false, so the password field stays in view.
    showPassword(!namesLogin);
}

void CTestToolDlg::showPassword(bool show)
{
    const int command = show ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_PASSWORD_LABEL)->ShowWindow(command);
    GetDlgItem(IDC_PASSWORD)->ShowWindow(command);
}

void CTestToolDlg::enableControls(bool enable)
{
    for (int id : kTestControls)
        GetDlgItem(id)->EnableWindow(enable ? TRUE : FALSE);
}

void CTestToolDlg::OnOK()
{
    dial();
}

// One test call; the dialog stays open for the next whatever the outcome.
void CTestToolDlg::dial()
{
    UpdateData(TRUE);
    if (!openTestStream())
        return;
    ConnectionID newCall{};
    // On failure makeTestCall has already aborted the stream and told the user.
    if (!makeTestCall(newCall))
        return;
    // The box is modal: the call is left up until the user dismisses it, and only then cleared.
    AfxMessageBox(IDS_CALL_ORIGINATED, MB_ICONINFORMATION);
    clearTestCall(newCall);
    abortTestStream();
}

// True leaves m_stream open for the call. On false the failure has been reported and the stream is
// aborted, or was never opened.
bool CTestToolDlg::openTestStream()
{
    // The invoke identifier has to be 0, the one value isOpenAnswer accepts in a confirmation.
    ResultCode rc = calls_.openStream(&m_stream, callerAssigned, 0, cstaStream, m_server, m_user,
                                      m_password, "QLTest", 1, "QL1-2", 0, 0, 0, 0, nullptr);
    if (rc < 0) {
        report(IDS_OPEN_FAILED, qltest::libraryText(rc));
        return false;
    }
    rc = qltest::waitForAnswer(calls_, m_stream, m_hWnd, qltest::isOpenAnswer, m_event);
    if (rc < 0) {
        abortTestStream();
        report(IDS_OPEN_REPLY_FAILED, qltest::libraryText(rc));
        return false;
    }
    const EventHeader &h = m_event.header();
    if (h.messageClass == acsConf && h.messageType == ACSOpenStreamConfEvent_PDU)
        return true;
    // The abort comes before the report, so the stream is not held while the message box waits.
    // The header and codes stay readable because they lie in m_event, which the abort is not
    // given.
    abortTestStream();
    if (h.messageClass == acsEvent)
        report(IDS_OPEN_UNSOLICITED, qltest::acsText(m_event.valueAt(kErrorOfEvent)));
    else if (h.messageClass == acsConf && h.messageType == ACSUniversalFailureConfEvent_PDU)
        report(IDS_OPEN_ACS_FAILURE, qltest::acsText(m_event.valueAt(kBodyOfConf)));
    else
        reportUnexpected(IDS_OPEN_UNEXPECTED);
    return false;
}

bool CTestToolDlg::makeTestCall(ConnectionID &newCall)
{
    ResultCode rc = calls_.makeCall(m_stream, 0, m_from, m_to, nullptr);
    if (rc < 0) {
        abortTestStream();
        report(IDS_MAKE_CALL_FAILED, qltest::libraryText(rc));
        return false;
    }
    rc = qltest::waitForAnswer(calls_, m_stream, m_hWnd, qltest::isRequestAnswer, m_event);
    if (rc < 0) {
        abortTestStream();
        report(IDS_CALL_REPLY_FAILED, qltest::libraryText(rc));
        return false;
    }
    const EventHeader &h = m_event.header();
    if (h.messageClass == cstaConf && h.messageType == CSTAMakeCallConfEvent_PDU) {
        // Copied out of the event buffer because the wait in clearTestCall reads new events into
        // it while the identifier is still needed.
        std::memcpy(&newCall, m_event.bytes + kBodyOfConf, sizeof newCall);
        return true;
    }
    abortTestStream();
    if (h.messageClass == acsEvent)
        report(IDS_CALL_UNSOLICITED, qltest::acsText(m_event.valueAt(kErrorOfEvent)));
    else if (h.messageClass == acsConf)
        report(IDS_CALL_ACS_FAILURE, qltest::acsText(m_event.valueAt(kBodyOfConf)));
    else if (h.messageClass == cstaConf && h.messageType == UniversalFailureConfEvent_PDU)
        report(IDS_CALL_CSTA_FAILURE, qltest::cstaText(m_event.valueAt(kBodyOfConf)));
    else
        reportUnexpected(IDS_CALL_UNEXPECTED);
    return false;
}

// The clear's answer is read and ignored: the stream goes next anyway.
void CTestToolDlg::clearTestCall(const ConnectionID &newCall)
{
    // An answer is waited for only when the request went out; otherwise the wait could run to its
    // full bound for nothing.
    if (calls_.clearConnection(m_stream, 0, &newCall, nullptr) == 0)
        qltest::waitForAnswer(calls_, m_stream, m_hWnd, qltest::isRequestAnswer, m_event);
}

void CTestToolDlg::abortTestStream()
{
    calls_.abortStream(m_stream, nullptr);
    m_stream = 0;
}

void CTestToolDlg::report(UINT textId, const CString &code, const CString &type)
{
    CString text;
    AfxFormatString2(text, textId, code, type);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CTestToolDlg::reportUnexpected(UINT textId)
{
    // No code text fits an event of an unforeseen kind, so its class and type are shown as plain
    // numbers.
    const EventHeader &h = m_event.header();
    report(textId, decimal(h.messageClass), decimal(h.messageType));
}
