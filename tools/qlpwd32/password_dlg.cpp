#include "tools/qlpwd32/password_dlg.h"

#include <string.h>  // explicit_bzero

#include <algorithm>
#include <cstring>

#include <quillon/password_change.h>

#include "tools/common/server_list.h"
#include "tools/qlpwd32/resource.h"

namespace {

constexpr int kMaxEntry = 48;
constexpr const char kServicePrefix[] = "PELMORA#QSRV_OAM#OAM";

// The Qservers of the administration services are listed by name: the part
// after the last "#" of a name whose part before it is exactly the
// service's prefix (letter case counts).
const char *qserverName(const char *serverName)
{
    const char *hash = std::strrchr(serverName, '#');
    if (!hash || static_cast<size_t>(hash - serverName) != sizeof kServicePrefix - 1 ||
        std::strncmp(serverName, kServicePrefix, sizeof kServicePrefix - 1) != 0)
        return nullptr;
    return hash + 1;
}

// The private data of the change: an empty vendor name and the marker; the
// new password and its NUL in the data, whose length field stays 0.
struct ChangeBlock {
    alignas(PrivateData) unsigned char bytes[34 + kMaxEntry + 1] = {};
    explicit ChangeBlock(const CString &newPassword)
    {
        std::memcpy(bytes + 1, QL_PASSWORD_CHANGE_MARKER, QL_PASSWORD_CHANGE_MARKER_LENGTH);
        std::memcpy(bytes + 34, newPassword.GetString(),
                    std::min<size_t>(static_cast<size_t>(newPassword.GetLength()), kMaxEntry));
    }
    ~ChangeBlock() { explicit_bzero(bytes, sizeof bytes); }
    const PrivateData *block() const { return reinterpret_cast<const PrivateData *>(bytes); }
};

void wipe(CString &text)
{
    if (text.IsEmpty())
        return;
    const int length = text.GetLength();
    explicit_bzero(text.GetBuffer(length), static_cast<size_t>(length));
    text.ReleaseBuffer(0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPasswordDlg, CDialog)
ON_CBN_CLOSEUP(IDC_SERVER_NAME, OnCloseupServerName)
END_MESSAGE_MAP()

CPasswordDlg::CPasswordDlg(const qltools::ClientCalls &calls, CWnd *parent)
    : CDialog(IDD_PASSWORD_DIALOG, parent), calls_(calls)
{
}

CPasswordDlg::~CPasswordDlg()
{
    wipe(m_oldPassword);
    wipe(m_newPassword);
    wipe(m_retypedPassword);
}

void CPasswordDlg::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_SERVER_NAME, m_server);
    DDV_MaxChars(dx, m_server, kMaxEntry);
    DDX_Text(dx, IDC_LOGIN_ID, m_login);
    DDV_MaxChars(dx, m_login, kMaxEntry);
    DDX_Text(dx, IDC_OLD_PASSWORD, m_oldPassword);
    DDV_MaxChars(dx, m_oldPassword, kMaxEntry);
    DDX_Text(dx, IDC_NEW_PASSWORD, m_newPassword);
    DDV_MaxChars(dx, m_newPassword, kMaxEntry);
    DDX_Text(dx, IDC_RETYPED_PASSWORD, m_retypedPassword);
    DDV_MaxChars(dx, m_retypedPassword, kMaxEntry);
}

BOOL CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    qltools::fillServerList(calls_, *this, IDC_SERVER_NAME, oamStream, qserverName);
    if (SendDlgItemMessage(IDC_SERVER_NAME, CB_GETCOUNT) <= 0) {
        // The dialog never shows: the program tells why once it has gone.
        m_noServers = true;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SendDlgItemMessage(IDC_SERVER_NAME, CB_SETCURSEL, 0);
    UpdateData(FALSE);
    return TRUE;
}

void CPasswordDlg::OnCloseupServerName()
{
    NextDlgCtrl();
}

UINT CPasswordDlg::failedCheck(int &focusId) const
{
    if (m_login.IsEmpty()) {
        focusId = IDC_LOGIN_ID;
        return IDS_NO_LOGIN;
    }
    if (m_oldPassword == m_newPassword) {
        focusId = IDC_NEW_PASSWORD;
        return IDS_SAME_PASSWORD;
    }
    if (m_newPassword != m_retypedPassword) {
        focusId = IDC_NEW_PASSWORD;
        return IDS_NO_MATCH;
    }
    return 0;
}

void CPasswordDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    int focusId = 0;
    if (UINT message = failedCheck(focusId)) {
        AfxMessageBox(message, MB_ICONSTOP);
        focusOn(focusId);
        return;
    }
    const ResultCode rc = requestChange();
    // The passwords have been used: none stays in the dialog.
    wipePasswords();
    if (rc >= 0) {
        EndDialog(IDOK);
        AfxMessageBox(IDS_CHANGED, MB_OK);
        return;
    }
    AfxMessageBox(rc == badParameter ? IDS_REJECTED : IDS_NOT_CHANGED, MB_ICONSTOP);
    focusOn(IDC_OLD_PASSWORD);
}

// The change is asked by opening a password stream to the Qserver's
// administration service; nothing is read from it and it is left alone.
ResultCode CPasswordDlg::requestChange()
{
    const CString serverID = CString(kServicePrefix) + "#" + m_server;
    ChangeBlock change(m_newPassword);
    StreamHandle stream = 0;
    return calls_.openStream(&stream, callerAssigned, 0, passwordStream, serverID, m_login,
                             m_oldPassword, "setpass", 1, "QL2", 0, 0, 0, 0, change.block());
}

void CPasswordDlg::wipePasswords()
{
    wipe(m_oldPassword);
    wipe(m_newPassword);
    wipe(m_retypedPassword);
    for (int id : {IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_RETYPED_PASSWORD})
        SetDlgItemText(id, "");
}

void CPasswordDlg::focusOn(int id)
{
    GotoDlgCtrl(GetDlgItem(id));
}
