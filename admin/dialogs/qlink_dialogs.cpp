/*
 * Turns typed name parts into a Qlink name and sends it to the directory, as an insert for a new
 * Qlink or a modify for a rename. A change in an edit reaches the derived dialog's partChanged,
 * which reads the edits into the strings and sets the action button; OnOK reads them once more,
 * runs checkParts and closes the dialog when the request returns 0. Both dialogs set exchanging_
 * while they write their controls, because writing an edit raises the same change notification as
 * typing does.
 */
#include "admin/dialogs/qlink_dialogs.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/dialogs/wait_cursor.h"

#include <console/vxplug.h>

#include <quillon/sdb.h>

namespace qladmin {
namespace {

constexpr SDBAttributeID kQlinkName = 500, kQlinkCreated = 510;
constexpr const char* kCstaService = "CSTA";

// The copy ends at the first NUL, as it is made from a C string.
std::string text(const CString& s) { return static_cast<const char*>(s); }

// The template's fixed "CSTA" beside "Service Type:" shows the type a
// rename keeps, when the Qlink is of another one.
void showServiceType(HWND dialog, const std::string& type) {
    if (type == kCstaService) return;
    // Several statics may share the ID -1, so the text decides which one is the label.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Seven characters fit, so a longer label that begins with "CSTA" is cut but still
        // compares unequal.
        char label[8] = {};
        if (GetDlgCtrlID(c) == -1 && GetWindowTextA(c, label, sizeof label) > 0 &&
            std::string(label) == kCstaService) {
            SetWindowTextA(c, type.c_str());
            return;
        }
    }
}

}  // namespace

// ---- What both dialogs share -------------------------------------------------------

BEGIN_MESSAGE_MAP(QlinkPartsDialog, CDialog)
    ON_EN_CHANGE(QlinkPartsDialog::kServer, OnPartChanged)
    ON_EN_CHANGE(QlinkPartsDialog::kLink, OnPartChanged)
    ON_EN_CHANGE(QlinkPartsDialog::kVendor, OnPartChanged)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

QlinkPartsDialog::QlinkPartsDialog(UINT templateId, CWnd* parent, int helpContext)
    : CDialog(templateId, parent), helpContext_(helpContext) {}

// The first pass, made from CDialog::OnInitDialog, attaches the control members; until then
// enableAction and checkParts have no windows to work on.
void QlinkPartsDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kVendor, vendorEdit_);
    DDX_Control(dx, kServer, serverEdit_);
    DDX_Control(dx, kLink, linkEdit_);
    DDX_Control(dx, IDOK, action_);
    DDX_Text(dx, kLink, link_);
    DDX_Text(dx, kServer, server_);
    DDX_Text(dx, kVendor, vendor_);
}

// Looks at the strings and not at the edits, so UpdateData(TRUE) must have run. Blanks are not
// trimmed: a single space counts as a filled part.
bool QlinkPartsDialog::partsComplete() const {
    return !server_.IsEmpty() && !link_.IsEmpty() && !vendor_.IsEmpty();
}

void QlinkPartsDialog::enableAction() { action_.EnableWindow(partsComplete()); }

// Stops at the first fault: with server "a.b" and link "c#d" the dot is reported, the server edit
// gets the focus and the link is not looked at. Like partsComplete it needs the strings read
// beforehand.
bool QlinkPartsDialog::checkParts() {
    const struct {
        const CString& part;
        CEdit& edit;
    } parts[] = {{server_, serverEdit_}, {link_, linkEdit_}, {vendor_, vendorEdit_}};
    for (const auto& p : parts) {
        const int fault = qlinkPartFault(text(p.part));
        if (fault == 0) continue;
        // A dot is reported under the directory's error class, a "#" as the application's own
        // error 217.
        if (fault == SDBERR_DOT_IN_KEY)
            eventWindow().reportError(ErrSdb, 12, SDBERR_DOT_IN_KEY, "");
        else
            eventWindow().reportError(ErrApplication, fault, 0);
        GotoDlgCtrl(&p.edit);
        return false;
    }
    return true;
}

LRESULT QlinkPartsDialog::OnPageHelp(WPARAM, LPARAM) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(DWORD_PTR(helpContext_), HELP_CONTEXT);
    return TRUE;
}

BOOL QlinkPartsDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // When keepWaitCursor returns true the base class is not called, so it cannot set another
    // cursor.
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

// ---- Create Qlink ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CreateQlinkDialog, QlinkPartsDialog)
    ON_BN_CLICKED(CreateQlinkDialog::kAnother, OnAnother)
END_MESSAGE_MAP()

CreateQlinkDialog::CreateQlinkDialog(CWnd* parent) : QlinkPartsDialog(kTemplate, parent, 34) {}

void CreateQlinkDialog::DoDataExchange(CDataExchange* dx) {
    QlinkPartsDialog::DoDataExchange(dx);
    DDX_Check(dx, kAnother, createAnother);
}

BOOL CreateQlinkDialog::OnInitDialog() {
    exchanging_ = true;
    CDialog::OnInitDialog();  // shows the create-another flag
    exchanging_ = false;
    CenterWindow();
    eventWindow().errorOwner = m_hWnd;
    return TRUE;
}

// The flag decides and the check mark follows it. UpdateData(FALSE) rewrites the three edits as
// well, which loses no typing because partChanged has already copied it into the strings.
void CreateQlinkDialog::OnAnother() {
    createAnother = !createAnother;
    exchanging_ = true;
    UpdateData(FALSE);
    exchanging_ = false;
}

void CreateQlinkDialog::partChanged() {
    if (exchanging_) return;
    if (UpdateData(TRUE)) enableAction();
}

void CreateQlinkDialog::OnOK() {
    // The Enter key can lead here without a click, so the button's state is tested again.
    if (!action_.IsWindowEnabled()) return;
    if (!UpdateData(TRUE) || !checkParts()) return;
    // Vendor "V", link "L" and server "S" give "V#L#CSTA#S". The member is set before the request,
    // so it is a result only when the dialog ends with 0 or 3.
    qlinkName = joinQlinkName({text(vendor_), text(link_), kCstaService, text(server_)});
    char created[] = "2";
    SDBAttrHdr attrs[] = {{kQlinkName, qlinkName.data()}, {kQlinkCreated, created}};
    const SDBAttributeList list{2, attrs};
    if (SdbInsertRequest(SDBFileType(qlinkFile), &list) != 0) return;  // reported; stays open
    // 3 tells the caller that another Qlink is wanted, 0 that this was the last; cancelling gives
    // -1.
    EndDialog(createAnother ? 3 : 0);
}

// ---- Rename Qlink ---------------------------------------------------------------------


RenameQlinkDialog::RenameQlinkDialog(CWnd* parent) : QlinkPartsDialog(kTemplate, parent, 3) {}

void RenameQlinkDialog::DoDataExchange(CDataExchange* dx) {
    QlinkPartsDialog::DoDataExchange(dx);
    DDX_Text(dx, kOldName, oldName);
    DDX_Text(dx, kNewName, newName);
}

// The caller sets oldName before DoModal. The first transfer attaches the controls and shows it;
// the second shows the parts and newName, which starts out equal to the old name. From "V#L" just
// the vendor is found, so link and server stay empty.
BOOL RenameQlinkDialog::OnInitDialog() {
    exchanging_ = true;
    CDialog::OnInitDialog();
    CenterWindow();
    newName = oldName;
    const QlinkNameParts parts = splitQlinkName(text(oldName));
    vendor_ = parts.vendor.c_str();
    link_ = parts.link.c_str();
    server_ = parts.server.c_str();
    // A name whose service part could not be found is made a call-control
    // one, as a new Qlink would be.
    serviceType_ = parts.serviceType.empty() ? kCstaService : parts.serviceType;
    showServiceType(m_hWnd, serviceType_);
    UpdateData(FALSE);
    exchanging_ = false;
    eventWindow().errorOwner = m_hWnd;
    return TRUE;
}

// The service type comes from serviceType_ and not from an edit: changing the server of
// "V#L#CSTA#S" to "T" gives "V#L#CSTA#T".
void RenameQlinkDialog::buildNewName() {
    newName = joinQlinkName({text(vendor_), text(link_), serviceType_, text(server_)}).c_str();
}

// UpdateData(TRUE) also reads newName from its control, so the name is rebuilt after reading and
// before writing back.
void RenameQlinkDialog::partChanged() {
    if (exchanging_ || !UpdateData(TRUE)) return;
    buildNewName();
    exchanging_ = true;
    UpdateData(FALSE);
    exchanging_ = false;
    enableAction();
}

void RenameQlinkDialog::OnOK() {
    if (!action_.IsWindowEnabled()) return;
    if (!UpdateData(TRUE) || !checkParts()) return;
    std::string from = text(oldName), to = text(newName);
    // Key and new value use the same attribute: the old name selects the entry and the new name
    // replaces it. A nonzero result leaves the dialog open for another try.
    SDBAttrHdr key{kQlinkName, from.data()};
    SDBAttrHdr attr{kQlinkName, to.data()};
    const SDBKeyList keys{1, &key};
    const SDBAttributeList attrs{1, &attr};
    if (SdbModifyRequest(SDBFileType(qlinkFile), &keys, &attrs, true) == 0) EndDialog(0);
}

}  // namespace qladmin
