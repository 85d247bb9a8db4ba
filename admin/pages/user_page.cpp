#include "admin/pages/user_page.h"

#include "admin/core/event_window.h"
#include "admin/core/strings.h"

namespace qladmin {

BEGIN_MESSAGE_MAP(UserPage, SdbPage)
    ON_BN_CLICKED(1006, OnBrowseWorktop)
    ON_BN_CLICKED(1007, OnBrowseCallControl)
    ON_BN_CLICKED(1008, OnBrowseDeviceMonitor)
    ON_BN_CLICKED(1009, OnBrowseCallMonitor)
    ON_BN_CLICKED(1010, OnBrowseRouting)
    ON_BN_CLICKED(272, OnChange)
    ON_EN_CHANGE(1005, OnChange)
    ON_EN_CHANGE(1014, OnChange)
    ON_EN_CHANGE(1011, OnChange)
    ON_EN_CHANGE(1012, OnChange)
    ON_EN_CHANGE(1013, OnChange)
END_MESSAGE_MAP()

UserPage::UserPage(const std::string& objectName)
    : SdbPage(167, {SDBFileType(userFile), 100, {102, 103, 104, 105, 106, 107}, 12}, objectName) {}

void UserPage::clearFields() {
    for (CString* f : {&callControlGroup, &callMonitorGroup, &deviceMonitorGroup, &routingGroup, &worktop})
        f->Empty();
    callCall.clear();
}

void UserPage::DoDataExchange(CDataExchange* dx) {
    SdbPage::DoDataExchange(dx);
    DDX_Control(dx, 1005, worktopEdit);
    DDX_Control(dx, 1014, routingEdit);
    DDX_Control(dx, 1011, deviceMonitorEdit);
    DDX_Control(dx, 1012, callMonitorEdit);
    DDX_Control(dx, 1013, callControlEdit);
    DDX_Control(dx, 272, callCallBox);
    DDX_Text(dx, 1013, callControlGroup);
    DDX_Text(dx, 1012, callMonitorGroup);
    DDX_Text(dx, 1011, deviceMonitorGroup);
    DDX_Text(dx, 1014, routingGroup);
    DDX_Check(dx, 272, callCall.checked);
    DDX_Text(dx, 1005, worktop);
}

void UserPage::attachControls() {
    const UINT ids[5] = {1006, 1007, 1009, 1008, 1010};
    for (int i = 0; i < 5; ++i) browse[i].SubclassDlgItem(ids[i], this);
}

bool UserPage::takeValue(SDBAttributeID id, std::string_view value) {
    switch (id) {
    case 102: return takeText(worktop, value);
    case 103: return takeText(deviceMonitorGroup, value);
    case 104: return takeText(callMonitorGroup, value);
    case 105:
        if (value.size() > kSdbTextLimit) return false;
        callCall.load(value);
        return true;
    case 106: return takeText(callControlGroup, value);
    case 107: return takeText(routingGroup, value);
    default: return true;
    }
}

void UserPage::ShowNoData() {
    hideForNoData({1005, 1013, 1011, 1012, 1014, 1006, 1007, 1008, 1009, 1010, 272});
}

int UserPage::storeUser() {
    const int wanted = storeWanted();
    if (wanted <= 0) return wanted;
    const int rc = storeAttributes({{102, worktop.GetString()},
                                    {103, deviceMonitorGroup.GetString()},
                                    {104, callMonitorGroup.GetString()},
                                    {105, callCall.value()},
                                    {106, callControlGroup.GetString()},
                                    {107, routingGroup.GetString()}});
    if (rc != 0) bringToFront();
    return rc;
}

// The console's page window lists the tab titles in its list box 100.
void UserPage::bringToFront() {
    HWND host = eventWindow().consolePage;
    if (!host && m_hWnd) host = ::GetParent(m_hWnd);
    HWND list = host ? ::GetDlgItem(host, 100) : nullptr;
    if (!list) return;
    const LRESULT found = ::SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(title.GetString()));
    if (::SendMessageA(list, LB_SETCURSEL, WPARAM(found), 0) != 0)
        ::SendMessageA(host, WM_COMMAND, 100, LPARAM(0x10000 + (reinterpret_cast<uintptr_t>(list) & 0xFFFF)));
}

void UserPage::OnBrowseWorktop() { BrowseObject(loadString(228), worktop, TRUE); }
void UserPage::OnBrowseCallControl() { BrowseObject(loadString(230), callControlGroup, TRUE); }
void UserPage::OnBrowseDeviceMonitor() { BrowseObject(loadString(230), deviceMonitorGroup, TRUE); }
void UserPage::OnBrowseCallMonitor() { BrowseObject(loadString(230), callMonitorGroup, TRUE); }
void UserPage::OnBrowseRouting() { BrowseObject(loadString(230), routingGroup, TRUE); }
void UserPage::OnChange() { MarkModified(); }

}  // namespace qladmin
