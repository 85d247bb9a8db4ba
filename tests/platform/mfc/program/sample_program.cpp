// A program of the class library as the tools are written: one dialog run
// from InitInstance, then a message box with what was entered.
#include <mfc/afxwin.h>

namespace {

class SampleDialog : public CDialog {
public:
    SampleDialog() : CDialog(100) {}
    CString user;

protected:
    void DoDataExchange(CDataExchange *dx) override { DDX_Text(dx, 101, user); }
};

class SampleApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        SampleDialog dialog;
        m_pMainWnd = &dialog;
        if (dialog.DoModal() == IDOK) {
            AfxMessageBox(CString("Hello ") + dialog.user, MB_ICONINFORMATION);
        }
        m_pMainWnd = nullptr;
        return FALSE;
    }
};

SampleApp theApp;

}  // namespace
