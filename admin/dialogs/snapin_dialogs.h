// The snap-in's own dialogs on the class library: the error dialog (143),
// the progress dialog (166) and the Create Object dialog (124).
#pragma once

#include "admin/core/error_text.h"
#include "admin/glue/create_object.h"

#include <mfc/afxwin.h>

namespace qladmin {

// Shows one error report, its caption and message composed when the window opens.
class SystemErrorDialog : public CDialog {
public:
    SystemErrorDialog(CWnd* owner, const ErrorReport& report);
    BOOL OnInitDialog() override;

protected:
    // Answers the help request as handled without opening a help topic.
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    // A copy, so the caller's report need not outlive the constructor.
    ErrorReport report_;
};

// Known to the event window from OnInitDialog until its window is destroyed.
class ProgressDialog : public CDialog {
public:
    ProgressDialog(CWnd* parent, const std::string& status);
    BOOL OnInitDialog() override;
    void ShowPercent(const std::string& text);

protected:
    afx_msg void OnDestroy();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    std::string status_;
};

class CreateObjectDialog : public CDialog {
public:
    CreateObjectDialog(CWnd* parent, CreateObjectModel& model);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnAnother();
    afx_msg void OnDefine();
    afx_msg void OnNameChanged();
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void showState();
    // The caller's object, held by reference: it must outlive the dialog and keeps the user's
    // choices after it closes.
    CreateObjectModel& model_;
    // True while showState writes the controls, so that OnNameChanged ignores the notifications
    // this causes.
    bool showing_ = false;
};

}  // namespace qladmin
