// The Qlink class ("Qserver Service"): a call-control service of a Qserver
// for one link to a switch driver, named in the ServerID form. It has no
// page; it is created and renamed through dialogs of its own, and a Qlink
// the Qserver has registered is neither renamed nor deleted.
#include "admin/classes/classes.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/dialogs/qlink_dialogs.h"

#include <quillon/sdb.h>

#include <cstring>

namespace qladmin {
namespace {

constexpr SDBAttributeID kQlinkName = 500, kRegistered = 506;

// The dialog's parent: the console's main window, attached by the glue.
CWnd* consoleMainWindow() { return CWnd::FromHandle(eventWindow().consoleMain); }

class QlinkHandler : public ClassHandler {
public:
    void Init() override { load(231, 107, 119, 120); }

    int CreateObject(std::string& name) override {
        EventWindow& ew = eventWindow();
        if (ew.sdbContext.compare(0, 4, "SDB.") != 0) {
            ew.reportError(ErrApplication, 304, 0);
            return -1;
        }
        CreateQlinkDialog dialog(consoleMainWindow());
        dialog.createAnother = createAnother;
        const int result = int(dialog.DoModal());
        ew.errorOwner = nullptr;
        if (result == -1) return -1;
        createAnother = dialog.createAnother;
        name = dialog.qlinkName;
        return result;
    }

    int GetPageCount() override { return 0; }
    void GetPage(int, CONSOLE_PAGE_INFO&) override {}

    int GetOperations() override {
        if (objectName.empty()) return 213;
        return qlinkServiceType(objectName) == "CSTA" ? 197 : 133;
    }

    int ApplyPages() override { return 0; }

    int RenameObject(std::string& name) override {
        if (!CheckQlinkRegistration(objectName)) return -1;
        RenameQlinkDialog dialog(consoleMainWindow());
        dialog.oldName = objectName.substr(0, objectName.find('.')).c_str();
        const int result = int(dialog.DoModal());
        eventWindow().errorOwner = nullptr;
        if (result != -1) name = static_cast<const char*>(dialog.newName);
        return result;
    }

    int CheckDelete() override { return CheckQlinkRegistration(objectName) ? 1 : 0; }
    int CheckMove() override { return -1; }
};

}  // namespace

bool CheckQlinkRegistration(const std::string& objectName) {
    EventWindow& ew = eventWindow();
    if (ew.oamStream == 0) {
        ew.reportError(ErrApplication, 140, 0);
        return false;
    }
    const size_t dot = objectName.find('.');
    std::string name = objectName.substr(0, dot);
    if (SelectContext(dot == std::string::npos ? objectName : objectName.substr(dot + 1)) != 0) return false;
    SDBAttrHdr key{kQlinkName, name.data()};
    const SDBKeyList keys{1, &key};
    SDBAttributeID wanted = kRegistered;
    const SDBSelectAttrList select{1, &wanted};
    const SDBSelectObjectConfEvent* conf = nullptr;
    if (SdbSelectRequest(SDBFileType(qlinkFile), SDBSelectOpcodes(2), &keys, &select, SDBReturnedCount(-1),
                         &conf, true) != 0)
        return false;
    // Only the first part of the reply counts; no value at all is free.
    const SDBAttributeList* values = conf ? conf->attrList : nullptr;
    if (values && values->count > 0 && values->list && values->list[0].attrDesc &&
        std::strcmp(values->list[0].attrDesc, "TRUE") == 0) {
        ew.reportError(ErrApplication, 244, 0, name);
        return false;
    }
    return true;
}

ClassHandler& qlinkClass() {
    static QlinkHandler handler;
    return handler;
}

}  // namespace qladmin
