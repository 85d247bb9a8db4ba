// The base of every property page the snap-in gives the console: the tab
// title, the modified flag the console learns of, the help topic, storing
// the controls on PAGE_SAVE, and picking directory objects through the
// console's browse dialog.
#pragma once

#include <mfc/afxwin.h>

namespace qladmin {

class SnapinPage : public CDialog {
public:
    explicit SnapinPage(UINT templateId, CWnd* parent = nullptr);

    // Puts the page into the state that shows only the "not available" text.
    virtual void ShowNoData() = 0;
    // Moves the control values into the fields: 1 on success, else 0.
    virtual int SaveData(WPARAM wParam, LPARAM lParam);

    // Flags the page as changed and tells the console, while an OAM stream
    // is open; without one only `unsentChange` records it, so that storing
    // can refuse the change instead of dropping it.
    void MarkModified();
    // One object of class `className` chosen into `target`.
    void BrowseObject(const char* className, CString& target, BOOL mark);
    // Several objects of class `className` appended to `list` in order.
    void BrowseObjects(const char* className, CListBox& list, BOOL mark);

    CStatic notAvailable;   // static 1021 of every page template
    CString title;          // set by the owning handler
    int modified = 0;
    int unsentChange = 0;  // changed while no OAM stream was open
    int helpContext = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Answers the chosen names; empty when cancelled or the exchange failed
    // (`exchanged` then FALSE).
    std::vector<std::string> browse(const char* className, DWORD flags, bool& exchanged);

    afx_msg LRESULT OnPageSave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPageHelp(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};

// The console's browse-button control (window class "browsebcontrol") on a
// page; its clicks reach the page as commands.
class BrowseButton : public CButton {};

// The help file of the snap-in: its module's path with ".HLP".
std::string snapinHelpFile();

}  // namespace qladmin
