// The "Information" page of a PBX Device (dialog 128): its type, location
// and Qlink group, a record of the device file.
#pragma once

#include "admin/pages/sdb_page.h"

namespace qladmin {

class DevicePage : public SdbPage {
public:
    explicit DevicePage(const std::string& objectName);

    void ShowNoData() override;
    // The attributes ApplyPages stores, in their order.
    std::vector<std::pair<SDBAttributeID, std::string>> storedAttributes() const;

    CEdit qlinkGroupEdit;
    CComboBox typeList;
    CEdit locationEdit;
    CString location;
    CString deviceType;
    CString qlinkGroup;
    BrowseButton qlinkGroupBrowse;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void clearFields() override;
    bool takeValue(SDBAttributeID id, std::string_view value) override;
    void attachControls() override;
    void afterRead() override;

    afx_msg void OnBrowseQlinkGroup();
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()
};

}  // namespace qladmin
