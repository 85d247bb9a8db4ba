// The call test program: one dialog, run modally; the program ends with it.
#include <mfc/afxwin.h>

#include "tools/common/tool_app.h"
#include "tools/qltest32/test_tool_dlg.h"

class CTestToolApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        qltools::ClientCalls calls;
        if (!qltools::startTool(*this, "qltest32", calls))
            return FALSE;
        CTestToolDlg dialog(calls);
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;
    }
};

CTestToolApp theApp;
