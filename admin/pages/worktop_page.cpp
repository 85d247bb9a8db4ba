/*
 * Shows five attributes of a worktop record in edit fields and writes them back. takeValue fills
 * the fields as values are read; attribute 202 is split into network and node, while its raw text
 * and parsed form stay in storedLan_ and openedLan_. storeWorktop compares the fields with those
 * two to choose between the stored text and a newly composed address. A change in an edit field
 * only marks the page modified.
 */
#include "admin/pages/worktop_page.h"

#include "admin/core/event_window.h"
#include "admin/core/strings.h"

namespace qladmin {

BEGIN_MESSAGE_MAP(WorktopPage, SdbPage)
    ON_BN_CLICKED(1024, OnBrowsePrimary)
    ON_BN_CLICKED(1008, OnBrowseSecondary)
    ON_EN_CHANGE(1007, OnChange)
    ON_EN_CHANGE(1023, OnChange)
    ON_EN_CHANGE(111, OnChange)
    ON_EN_CHANGE(336, OnChange)
    ON_EN_CHANGE(337, OnChange)
    ON_EN_CHANGE(339, OnChange)
END_MESSAGE_MAP()

WorktopPage::WorktopPage(const std::string& objectName)
    : SdbPage(168, {SDBFileType(worktopFile), 200, {201, 202, 203, 204, 205}, 41}, objectName) {}

// The remembered address is reset along with the fields; otherwise storeWorktop could write back
// the previous record's address or carry its socket into a new one.
void WorktopPage::clearFields() {
    for (CString* f : {&ipAddress, &secondaryGroup, &primaryDevice, &hostName, &network, &node}) f->Empty();
    storedLan_.clear();
    openedLan_ = LanAddress{};
}

void WorktopPage::DoDataExchange(CDataExchange* dx) {
    SdbPage::DoDataExchange(dx);
    DDX_Control(dx, 337, nodeEdit);
    DDX_Control(dx, 336, networkEdit);
    DDX_Control(dx, 111, hostEdit);
    DDX_Control(dx, 1023, primaryEdit);
    DDX_Control(dx, 1007, secondaryEdit);
    DDX_Control(dx, 339, ipEdit);
    DDX_Text(dx, 339, ipAddress);
    DDX_Text(dx, 1007, secondaryGroup);
    DDX_Text(dx, 1023, primaryDevice);
    DDX_Text(dx, 111, hostName);
    DDX_Text(dx, 8208, name);
    DDX_Text(dx, 336, network);
    // DDV_MaxChars has to follow the DDX_Text of its own field directly, because MFC returns the
    // focus to the control exchanged last when the check fails.
    DDV_MaxChars(dx, network, kNetworkLength);
    DDX_Text(dx, 337, node);
    DDV_MaxChars(dx, node, kNodeLength);
}

void WorktopPage::attachControls() {
    primaryBrowse.SubclassDlgItem(1024, this);
    secondaryBrowse.SubclassDlgItem(1008, this);
}

// Returns false when a value is refused, such as an address longer than kSdbTextLimit; an
// attribute the page doesn't know is skipped and counts as success.
bool WorktopPage::takeValue(SDBAttributeID id, std::string_view value) {
    switch (id) {
    case 201: return takeText(primaryDevice, value);
    case 202: {
        if (value.size() > kSdbTextLimit) return false;
        // Both forms are kept: the raw text to be written back unchanged, the parsed one to detect
        // edits and to supply the socket.
        storedLan_.assign(value);
        openedLan_ = LanAddress::parse(value);
        network = openedLan_.network.c_str();
        node = openedLan_.node.c_str();
        return true;
    }
    case 203: return takeText(ipAddress, value);
    case 204: return takeText(hostName, value);
    case 205: return takeText(secondaryGroup, value);
    default: return true;
    }
}

void WorktopPage::ShowNoData() {
    hideForNoData({1024, 1008, 1023, 1007, 336, 337, 111, 339});
}

int WorktopPage::storeWorktop() {
    const int wanted = storeWanted();
    if (wanted <= 0) return wanted;
    // The page has no field for the socket, so it comes from the address as read.
    const LanAddress typed{network.GetString(), node.GetString(), openedLan_.socket, true};
    std::string lan;
    if (!openedLan_.split && typed.network == openedLan_.network && typed.node == openedLan_.node) {
        // An address that never split is written back as it was, not
        // rebuilt from the part of it the page could show.
        lan = storedLan_;
    } else if (!typed.network.empty() || !typed.node.empty()) {
        // The composed address is parsed again and must yield the padded network and node, which
        // catches input that would be read back differently. A part over its length, say 13
        // characters of node, is refused too. If both fields are empty and the stored text isn't
        // kept, this branch is skipped and 202 is stored empty.
        lan = typed.compose();
        const LanAddress again = LanAddress::parse(lan), padded = typed.padded();
        if (typed.network.size() > size_t(kNetworkLength) || typed.node.size() > size_t(kNodeLength) ||
            again.network != padded.network || again.node != padded.node) {
            eventWindow().reportError(ErrApplication, 1510, 0);
            return -1;
        }
        // Only an accepted address is replaced by its padded form; a refused one stays as typed
        // for the user to correct.
        network = padded.network.c_str();
        node = padded.node.c_str();
    }
    return storeAttributes({{201, primaryDevice.GetString()},
                            {202, lan},
                            {203, ipAddress.GetString()},
                            {204, hostName.GetString()},
                            {205, secondaryGroup.GetString()}});
}

void WorktopPage::OnBrowsePrimary() { BrowseObject(loadString(142), primaryDevice, TRUE); }
void WorktopPage::OnBrowseSecondary() { BrowseObject(loadString(230), secondaryGroup, TRUE); }
void WorktopPage::OnChange() { MarkModified(); }

}  // namespace qladmin
