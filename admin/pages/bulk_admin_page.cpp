/*
 * Lets the administrator pick one of six bulk operations, fill in its fields and send it as one
 * request. Choosing an operation enables the fields it uses and swaps three labels; each edit
 * re-reads the controls and decides whether Start is available. Start reads the fields once more,
 * checks them against the request's limits, sends the matching request and shows a closing dialog
 * on success. Writing to the edits raises change notices of its own, so filling_ is held true
 * around such transfers to keep updateStartButton() from running in the middle of them.
 */
#include "admin/pages/bulk_admin_page.h"

#include "admin/core/requests.h"
#include "admin/core/strings.h"
#include "admin/dialogs/bulk_done_dialog.h"

#include <quillon/sdb.h>

namespace qladmin {
namespace {

// Bounds of the request's texts, without their NUL.
constexpr int kFileNameMax = 21;
constexpr int kCommentsMax = 255;
constexpr int kContextMax = 511;

// The options byte: build the flat file from the simple file, update the
// SDB from the flat file, let an ADD overwrite, stop at the first error.
constexpr uint8_t kBuild = 0x10, kUpdate = 0x08, kOverwrite = 0x20, kStop = 0x40;

// The failure string of each operation's reports.
constexpr unsigned kFailureString[] = {18, 16, 17, 17, 17, 299};

// The controls each operation enables besides the flat file's.
struct Enabled {
    bool simple, error, comments, stopAndOverwrite, context;
};
// Indexed by operation, as is kFailureString, so the rows of both must keep the order of the
// Operation enum.
constexpr Enabled kEnabled[] = {
    {true, false, false, false, false},  // create templates
    {false, false, true, false, true},   // back up
    {true, false, false, false, false},  // build a flat file
    {true, true, false, true, true},     // update from a simple file
    {false, true, false, true, true},    // update from a flat file
    {true, true, false, false, true},    // convert
};

constexpr int kOptionButtons[] = {1012, 1013, 1014, 1015, 1016, 1023};

}  // namespace

BEGIN_MESSAGE_MAP(BulkAdminPage, QserverPage)
    ON_BN_CLICKED(1046, OnBrowseContext)
    ON_BN_CLICKED(1020, OnStart)
    ON_BN_CLICKED(1012, OnTemplates)
    ON_BN_CLICKED(1013, OnBackUp)
    ON_BN_CLICKED(1014, OnBuildFlatFile)
    ON_BN_CLICKED(1015, OnUpdateFromSimple)
    ON_BN_CLICKED(1016, OnUpdateFromFlat)
    ON_BN_CLICKED(1023, OnConvert)
    ON_EN_CHANGE(599, OnFieldChanged)
    ON_EN_CHANGE(549, OnFieldChanged)
    ON_EN_CHANGE(551, OnFieldChanged)
    ON_EN_CHANGE(1045, OnFieldChanged)
END_MESSAGE_MAP()

BulkAdminPage::BulkAdminPage(QserverPageHost& host) : QserverPage(host, 176, 19) {}

void BulkAdminPage::resetFields() {
    operation = overwrite = stop = 0;
    for (CString* text : {&comments, &errorFile, &location, &flatFile, &simpleFile, &context, &simpleLabel,
                          &flatLabel, &contextLabel})
        *text = "";
}

void BulkAdminPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Check(dx, 553, overwrite);
    DDX_Text(dx, 550, comments);
    // The radio group yields the position of the ticked button, not its id, so the buttons' order
    // in the dialog must match the Operation enum. With none ticked it yields -1, which OnStart()
    // turns away.
    DDX_Radio(dx, 1012, operation);
    DDX_Text(dx, 551, errorFile);
    DDX_Text(dx, 604, location);
    DDX_Text(dx, 549, flatFile);
    DDX_Text(dx, 599, simpleFile);
    DDX_Check(dx, 552, stop);
    DDX_Text(dx, 1045, context);
    DDX_Text(dx, 1017, simpleLabel);
    DDX_Text(dx, 1047, flatLabel);
    DDX_Text(dx, 1022, contextLabel);
}

BOOL BulkAdminPage::OnInitDialog() {
    resetFields();
    filling_ = true;
    QserverPage::OnInitDialog();
    // The button stays attached once subclassed, and attaching it a second time is not allowed.
    if (!browseButton.m_hWnd) browseButton.SubclassDlgItem(1046, this);
    if (!mayLoad()) {
        filling_ = false;
        return TRUE;
    }
    const EventWindow& ew = eventWindow();
    location = formatString1(238, ew.serverName).c_str();
    context = ew.serverContext.c_str();
    operation = createTemplates;
    // The fields must reach the controls before selectOperation(), which begins by reading the
    // controls back and would otherwise replace location and context with the old text.
    UpdateData(FALSE);
    filling_ = false;
    selectOperation(createTemplates);
    ownErrorReports();
    return TRUE;
}

void BulkAdminPage::ShowNoData() {
    QserverPage::ShowNoData();
    showControls({1012, 1013, 1014, 1015, 1016, 1023, 549, 599, 550, 551, 1045, 1020, 552, 553, 1046}, false);
}

// What the administrator typed or ticked is read first: switching the
// operation changes which fields take part, never what they hold.
void BulkAdminPage::selectOperation(int op) {
    // Keeps the index inside kEnabled.
    if (op < createTemplates || op > convert) return;
    filling_ = true;
    UpdateData(TRUE);
    // Set only after the read above, because that read overwrites operation from the radio
    // buttons.
    operation = op;
    const Enabled& e = kEnabled[op];
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids)
            if (CWnd* c = GetDlgItem(id)) c->EnableWindow(on);
    };
    enable({1047, 549}, true);
    enable({1017, 599}, e.simple);
    enable({1019, 551}, e.error);
    enable({1018, 550}, e.comments);
    enable({552, 553}, e.stopAndOverwrite);
    enable({1022, 1045, 1046}, e.context);
    const bool kelvar = op == convert;
    simpleLabel = loadString(kelvar ? 303 : 300);
    flatLabel = loadString(kelvar ? 302 : 301);
    contextLabel = loadString(kelvar ? 310 : 309);
    UpdateData(FALSE);
    filling_ = false;
    // Must follow the clearing of filling_, or it would return without doing anything.
    updateStartButton();
}

bool BulkAdminPage::canStart(int op, const CString& flat, const CString& simple, const CString& error,
                             const CString& context) {
    // The flat file is always required; each other text is required unless the operation is listed
    // beside it. A back-up can start with just a flat file and a context, while an update from a
    // simple file needs all four texts.
    return !flat.IsEmpty() && (!simple.IsEmpty() || op == backUp || op == updateFromFlat) &&
           (!error.IsEmpty() || op == createTemplates || op == backUp || op == buildFlatFile) &&
           (!context.IsEmpty() || op == createTemplates || op == buildFlatFile);
}

void BulkAdminPage::updateStartButton() {
    if (filling_) return;
    filling_ = true;
    UpdateData(TRUE);
    filling_ = false;
    if (CWnd* start = GetDlgItem(1020)) start->EnableWindow(canStart(operation, flatFile, simpleFile, errorFile, context));
}

void BulkAdminPage::OnBrowseContext() {
    BrowseObject("Organizational Unit", context, FALSE);
    updateStartButton();
}

uint8_t BulkAdminPage::updateOptions(int op, int overwriteFlag, int stopFlag) {
    // An update from a simple file with overwrite ticked and stop clear gives 0x10 + 0x08 + 0x20 =
    // 0x38. Building a flat file gives 0x10 whatever the boxes hold, since ticks made under
    // another operation are kept when the boxes are disabled.
    const uint8_t base = op == buildFlatFile ? kBuild : op == updateFromSimple ? kBuild | kUpdate : kUpdate;
    if (op == buildFlatFile) return base;
    return uint8_t(base | (overwriteFlag ? kOverwrite : 0) | (stopFlag ? kStop : 0));
}

bool BulkAdminPage::plainFileName(const CString& name) {
    const std::string text = static_cast<const char*>(name);
    // A name of 21 characters passes and one of 22 does not. Two dots in a row are refused
    // anywhere, even in "a..b". An empty name passes here; canStart() is what asks for text.
    return text.size() <= size_t(kFileNameMax) && text.find_first_of("\\/:") == std::string::npos &&
           text.find("..") == std::string::npos;
}

// The Qserver reads and writes these files in its bulk directory alone: a
// name that leads out of it, or one its field cannot hold, is refused here
// before anything is sent.
bool BulkAdminPage::fieldsFit(unsigned failureString) {
    EventWindow& ew = eventWindow();
    // These flags follow what sendOperation() passes on, not which fields are enabled. An update
    // from a flat file still carries simpleFile, so text left in that disabled field is checked
    // too and can cause a refusal.
    const bool simpleSent = operation != backUp;
    const bool errorSent = operation != createTemplates && operation != backUp;
    if (!plainFileName(flatFile) || (simpleSent && !plainFileName(simpleFile)) ||
        (errorSent && !plainFileName(errorFile))) {
        ew.reportError(ErrSdb, int32_t(failureString), 586);
        return false;
    }
    const bool contextSent = operation != createTemplates;
    // Comments go out with a back-up alone, so their length matters only there: 255 characters
    // pass, 256 are refused.
    if ((operation == backUp && comments.GetLength() > kCommentsMax) ||
        (contextSent && context.GetLength() > kContextMax)) {
        ew.reportError(ErrLibrary, int32_t(failureString), -badParameter);
        return false;
    }
    return true;
}

int BulkAdminPage::sendOperation() {
    switch (operation) {
    case createTemplates: return SdbTemplateRequest(flatFile, simpleFile);
    case backUp: return SdbBackupRequest(flatFile, comments, context);
    case buildFlatFile:
    // Three operations share this request and are told apart by the options byte.
    case updateFromSimple:
    case updateFromFlat:
        return SdbUpdateRequest(flatFile, simpleFile, errorFile, SDBOptions(updateOptions(operation, overwrite, stop)),
                                context);
    case convert: return SdbConvertRequest(flatFile, simpleFile, errorFile, context);
    // Nonzero, so OnStart() treats it like a failed request.
    default: return -1;
    }
}

void BulkAdminPage::OnStart() {
    filling_ = true;
    // The checks and the request then work on the fields as they stand at the click.
    const BOOL read = UpdateData(TRUE);
    filling_ = false;
    // The range check also protects the kFailureString index below.
    if (!read || operation < createTemplates || operation > convert) return;
    if (!fieldsFit(kFailureString[operation])) return;
    // The wrappers report a failed send and a refusal themselves.
    if (sendOperation() != 0) return;
    EventWindow& ew = eventWindow();
    // Kept across the modal dialog, so that later reports have the same owner window as before it.
    const HWND owner = ew.errorOwner;
    BulkDoneDialog done(this);
    done.DoModal();
    ew.errorOwner = owner;
}

}  // namespace qladmin
