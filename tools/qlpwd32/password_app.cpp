// The password program: one dialog, run modally; the program ends with it.
#include <mfc/afxwin.h>

#include "tools/common/tool_app.h"
#include "tools/qlpwd32/password_dlg.h"
#include "tools/qlpwd32/resource.h"

class CPasswordApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        qltools::ClientCalls calls;
        if (!qltools::startTool(*this, "qlpwd32", calls))
            return FALSE;
        CPasswordDlg dialog(calls);
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
        if (dialog.noServers())
            AfxMessageBox(IDS_NO_SERVERS, MB_ICONSTOP);
        return FALSE;
    }
};

CPasswordApp theApp;
