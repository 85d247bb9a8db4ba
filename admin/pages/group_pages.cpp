/*
 * Sets up two group pages on the shared GroupPage: each gives its dialog template, its record's
 * file and attributes, its control ids and the member attribute. The message maps route list and
 * button events to the inherited handlers, while the data exchange adds the name field and, for
 * device groups, a check box. When there is no data, both hide their list and Add button and show
 * a notice.
 */
#include "admin/pages/group_pages.h"

namespace qladmin {
namespace {

enum DeviceGroupControl { kException = 1025, kDevices = 8224, kAddDevices = 8225, kDeleteDevices = 8226 };
enum QlinkGroupControl { kQlinks = 1026, kAddQlinks = 1027, kDeleteQlinks = 1028 };
// Both dialogs carry the name under this one id.
constexpr int kName = 8208;

void hide(CWnd& page, std::initializer_list<int> ids) {
    // An id the dialog lacks gives a null pointer and is passed over.
    for (int id : ids)
        if (CWnd* c = page.GetDlgItem(id)) c->ShowWindow(SW_HIDE);
    if (CWnd* notice = page.GetDlgItem(1021)) notice->ShowWindow(SW_SHOW);
}

}  // namespace

// ---- PBX Device Group --------------------------------------------------------------

BEGIN_MESSAGE_MAP(DeviceGroupPage, GroupPage)
    ON_BN_CLICKED(kAddDevices, OnAdd)
    ON_BN_CLICKED(kDeleteDevices, OnDelete)
    ON_LBN_DBLCLK(kDevices, OnDoubleClick)
    ON_LBN_SELCHANGE(kDevices, OnSelectionChanged)
    ON_BN_CLICKED(kException, OnException)
END_MESSAGE_MAP()

DeviceGroupPage::DeviceGroupPage(const std::string& objectName)
    : GroupPage(170, {SDBFileType(dlistFile), 400, {401, 402}, 39}, objectName,
                {kDevices, kAddDevices, kDeleteDevices}, 402, 142) {}

void DeviceGroupPage::DoDataExchange(CDataExchange* dx) {
    GroupPage::DoDataExchange(dx);
    DDX_Text(dx, kName, name);
    DDX_Check(dx, kException, exception.checked);
}

// The flag and the members arrive through the same callback and are told apart by attribute id;
// any other attribute is accepted and ignored.
bool DeviceGroupPage::takeValue(SDBAttributeID id, std::string_view value) {
    if (id == 401) exception.load(value);
    if (id == 402) return takeMember(value);
    return true;
}

// "&Delete" keeps its state.
void DeviceGroupPage::ShowNoData() { hide(*this, {kDevices, kAddDevices, kException}); }

// ---- Qserver PBX -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(QlinkGroupPage, GroupPage)
    ON_BN_CLICKED(kAddQlinks, OnAdd)
    ON_BN_CLICKED(kDeleteQlinks, OnDelete)
    ON_LBN_DBLCLK(kQlinks, OnDoubleClick)
    ON_LBN_SELCHANGE(kQlinks, OnSelectionChanged)
END_MESSAGE_MAP()

QlinkGroupPage::QlinkGroupPage(const std::string& objectName)
    : GroupPage(169, {SDBFileType(qlistFile), 600, {601}, 35}, objectName, {kQlinks, kAddQlinks, kDeleteQlinks},
                601, 231) {}

void QlinkGroupPage::DoDataExchange(CDataExchange* dx) {
    GroupPage::DoDataExchange(dx);
    DDX_Text(dx, kName, name);
}

void QlinkGroupPage::ShowNoData() { hide(*this, {kQlinks, kAddQlinks}); }

}  // namespace qladmin
