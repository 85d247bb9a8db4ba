// The "Information" page of a Worktop (dialog 168): its primary device,
// secondary device group and the workstation's addresses, a record of the
// worktop file. The SPX / IPX address is one attribute, composed of the
// network and the node (and the socket, kept as it was stored).
#pragma once

#include "admin/pages/lan_address.h"
#include "admin/pages/sdb_page.h"

namespace qladmin {

class WorktopPage : public SdbPage {
public:
    static constexpr int kNetworkLength = 8;
    static constexpr int kNodeLength = 12;

    explicit WorktopPage(const std::string& objectName);

    void ShowNoData() override;
    // ApplyPages: the network and node padded back into the fields, then
    // the five attributes stored; an address that would not split into its
    // parts again is refused with a message and nothing is sent.
    int storeWorktop();

    CEdit nodeEdit, networkEdit, hostEdit, primaryEdit, secondaryEdit, ipEdit;
    CString ipAddress, secondaryGroup, primaryDevice, hostName, network, node;
    BrowseButton primaryBrowse, secondaryBrowse;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void clearFields() override;
    bool takeValue(SDBAttributeID id, std::string_view value) override;
    void attachControls() override;

    afx_msg void OnBrowsePrimary();
    afx_msg void OnBrowseSecondary();
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()

private:
    std::string storedLan_;  // attribute 202 as read
    LanAddress openedLan_;   // what it showed
};

}  // namespace qladmin
