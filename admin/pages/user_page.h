// The "Quillon" page of a User (dialog 167): the user's telephony rights,
// a record of the user file: the home worktop, the device groups of the
// classes of service and the call/call monitoring permission.
#pragma once

#include "admin/pages/sdb_page.h"

namespace qladmin {

class UserPage : public SdbPage {
public:
    explicit UserPage(const std::string& objectName);

    void ShowNoData() override;
    // ApplyPages: the six attributes stored; a failed store shows this page
    // in the console's page window before -1 is answered.
    int storeUser();

    CEdit worktopEdit, routingEdit, deviceMonitorEdit, callMonitorEdit, callControlEdit;
    CButton callCallBox;
    CString callControlGroup;     // 106
    CString callMonitorGroup;     // 104, call/device monitoring
    CString deviceMonitorGroup;   // 103, device/device monitoring
    CString routingGroup;         // 107
    SdbFlag callCall;             // 105
    CString worktop;              // 102
    BrowseButton browse[5];       // 1006, 1007, 1009, 1008, 1010

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void clearFields() override;
    bool takeValue(SDBAttributeID id, std::string_view value) override;
    void attachControls() override;

    afx_msg void OnBrowseWorktop();
    afx_msg void OnBrowseCallControl();
    afx_msg void OnBrowseDeviceMonitor();
    afx_msg void OnBrowseCallMonitor();
    afx_msg void OnBrowseRouting();
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()

private:
    void bringToFront();
};

}  // namespace qladmin
