// The Qlink class's own dialogs: creating a Qlink (173) and renaming one
// (171), each building the name from its parts.
#pragma once

#include "admin/dialogs/qlink_name.h"

#include <mfc/afxwin.h>

#include <string>

namespace qladmin {

// What the two dialogs share: the three edits of the name's parts, their
// checks before anything is sent, help and the wait cursor.
class QlinkPartsDialog : public CDialog {
public:
    enum Control { kVendor = 359, kServer = 1004, kLink = 366 };

protected:
    QlinkPartsDialog(UINT templateId, CWnd* parent, int helpContext);
    void DoDataExchange(CDataExchange* dx) override;
    // The server, the link name and the vendor in this order: the first
    // holding a "#" or a "." is reported, gets the focus, and false.
    bool checkParts();
    bool partsComplete() const;
    void enableAction();

    // EN_CHANGE of one of the three edits.
    virtual void partChanged() = 0;
    afx_msg void OnPartChanged() { partChanged(); }
    afx_msg LRESULT OnPageHelp(WPARAM, LPARAM);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    CEdit vendorEdit_, serverEdit_, linkEdit_;
    CButton action_;  // "&Create" or "&OK"
    CString link_, server_, vendor_;
    bool exchanging_ = false;  // our own writing of the edits

private:
    int helpContext_;
};

class CreateQlinkDialog : public QlinkPartsDialog {
public:
    static constexpr UINT kTemplate = 173;
    static constexpr int kAnother = 8195;
    explicit CreateQlinkDialog(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { EndDialog(-1); }

    int createAnother = 0;
    std::string qlinkName;  // the result

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void partChanged() override;
    afx_msg void OnAnother();
    DECLARE_MESSAGE_MAP()
};

class RenameQlinkDialog : public QlinkPartsDialog {
public:
    static constexpr UINT kTemplate = 171;
    static constexpr int kOldName = 1008, kNewName = 1009;
    explicit RenameQlinkDialog(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { EndDialog(-1); }

    CString oldName;
    CString newName;  // the result

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void partChanged() override;

private:
    void buildNewName();
    // The old name's own service part: a rename keeps what the Qlink is.
    std::string serviceType_;
};

}  // namespace qladmin
