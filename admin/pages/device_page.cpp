/*
 * Shows and edits a device's type, Qlink group and location, held as attributes 301, 302 and 303.
 * The work is split into hooks overridden from SdbPage: attachControls fills the type list,
 * takeValue puts each attribute into its member, and afterRead fits the list to the stored type.
 * storedAttributes hands the members back for storing.
 */
#include "admin/pages/device_page.h"

#include "admin/core/strings.h"

#include <strings.h>

namespace qladmin {
namespace {

constexpr const char* kTypes[] = {"PHONE", "FAX", "MODEM", "ACD"};

}  // namespace

BEGIN_MESSAGE_MAP(DevicePage, SdbPage)
    ON_BN_CLICKED(1002, OnBrowseQlinkGroup)
    ON_CONTROL(CBN_SELCHANGE, 165, OnChange)
    ON_EN_CHANGE(1000, OnChange)
    ON_EN_CHANGE(167, OnChange)
END_MESSAGE_MAP()

DevicePage::DevicePage(const std::string& objectName)
    : SdbPage(128, {SDBFileType(deviceFile), 300, {301, 302, 303}, 37}, objectName) {}

void DevicePage::clearFields() {
    location.Empty();
    deviceType.Empty();
    qlinkGroup.Empty();
}

void DevicePage::DoDataExchange(CDataExchange* dx) {
    SdbPage::DoDataExchange(dx);
    DDX_Control(dx, 167, qlinkGroupEdit);
    DDX_Control(dx, 165, typeList);
    DDX_Control(dx, 1000, locationEdit);
    DDX_Text(dx, 8208, name);
    DDX_Text(dx, 1000, location);
    DDX_CBString(dx, 165, deviceType);
    DDX_Text(dx, 167, qlinkGroup);
}

void DevicePage::attachControls() {
    qlinkGroupBrowse.SubclassDlgItem(1002, this);
    // Emptied first, so that attaching again neither doubles the four types nor keeps one that
    // afterRead added for another record.
    typeList.ResetContent();
    for (const char* type : kTypes) typeList.AddString(type);
}

bool DevicePage::takeValue(SDBAttributeID id, std::string_view value) {
    switch (id) {
    case 301: return takeText(deviceType, value);
    case 302: return takeText(qlinkGroup, value);
    case 303: return takeText(location, value);
    default: return true;
    }
}

// A stored type that begins none of the four entries is added as an entry
// of its own, so that it is shown as it is and written back unchanged.
void DevicePage::afterRead() {
    typeList.SetCurSel(-1);
    if (deviceType.IsEmpty()) return;
    const std::string stored = deviceType.GetString();
    // The comparison covers only the stored text's length and ignores case, which is how
    // DDX_CBString finds an entry. "fax" and "FA" both match FAX and add nothing; "PHONES" is
    // longer than PHONE, matches none and gets its own entry.
    for (const char* type : kTypes)
        if (strncasecmp(type, stored.c_str(), stored.size()) == 0) return;
    typeList.AddString(stored.c_str());
}

void DevicePage::ShowNoData() {
    hideForNoData({1000, 167, 1002, 165});
}

void DevicePage::OnBrowseQlinkGroup() { BrowseObject(loadString(233), qlinkGroup, TRUE); }

void DevicePage::OnChange() { MarkModified(); }

std::vector<std::pair<SDBAttributeID, std::string>> DevicePage::storedAttributes() const {
    // All three are returned even when empty, so a field the user cleared is passed on as an empty
    // value.
    return {{302, qlinkGroup.GetString()}, {301, deviceType.GetString()}, {303, location.GetString()}};
}

}  // namespace qladmin
