// The console's class messages mapped onto the handler's operations, and
// the base CreateObject that runs the Create Object dialog.
#include "admin/glue/class_handler.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/core/strings.h"
#include "admin/glue/create_object.h"
#include "admin/glue/console_imports.h"

#include <cstring>

namespace qladmin {
namespace {

// The console's main window while a message needs it.
class MainWindowAttached {
public:
    MainWindowAttached() : ew_(eventWindow()), was_(ew_.consoleMain) {
        if (!ew_.consoleMain) ew_.consoleMain = findConsoleMainWindow();
    }
    ~MainWindowAttached() { ew_.consoleMain = was_; }

private:
    EventWindow& ew_;
    HWND was_;
};

// The new name, ".", and the current SDB context into the console's
// buffer; a name that does not fit it is not written cut short.
bool copyBack(const std::string& name, LPARAM buffer) {
    if (!buffer || !fitsConsoleBuffer(name)) return false;
    const std::string full = consoleObjectName(name);
    std::memcpy(reinterpret_cast<char*>(buffer), full.c_str(), full.size() + 1);
    return true;
}

}  // namespace

HWND findConsoleMainWindow() { return FindWindowA(CONSOLE_MAIN_WINDOW_CLASS, nullptr); }

void ClassHandler::load(unsigned nameString, unsigned b1, unsigned b2, unsigned b3) {
    className = loadString(nameString);
    // A bitmap is named by its resource id; the console shows what it names.
    bitmaps[0] = reinterpret_cast<HANDLE>(uintptr_t(b1));
    bitmaps[1] = reinterpret_cast<HANDLE>(uintptr_t(b2));
    bitmaps[2] = reinterpret_cast<HANDLE>(uintptr_t(b3));
}

int ClassHandler::CreateObject(std::string& name) {
    EventWindow& ew = eventWindow();
    if ((typeCode == 4 || typeCode == 2) && ew.sdbContext.compare(0, 4, "SDB.") != 0) {
        ew.reportError(ErrApplication, 304, 0);
        return -1;
    }
    // Users and Qservers are not created here: their records come from
    // elsewhere, and the dialog has nothing to ask for them. The
    // administrator is told so rather than left without an answer.
    if (!CreateObjectModel::supports(typeCode)) {
        ew.reportError(ErrApplication, 1511, 0);
        return -1;
    }
    CreateObjectModel dialog(typeCode);
    dialog.createAnother = createAnother;
    dialog.defineAdditional = defineAdditional;
    createDialogActive = true;
    const int result = ew.ui().runCreateObject(ew.consoleMain, dialog);
    ew.errorOwner = nullptr;
    if (result != -1) {
        createAnother = dialog.createAnother;
        defineAdditional = dialog.defineAdditional;
        name = dialog.name;
    }
    createDialogActive = false;
    return result;
}

LONG DispatchClassMessage(ClassHandler& h, LPCSTR objectName, UINT message, LPARAM third,
                          LPARAM fourth) {
    const UINT m = message & 0xFFFF;
    const bool known = (m >= SNAPIN_INIT && m <= SNAPIN_DELETE) || m == SNAPIN_MOVE || m == SNAPIN_OPERATIONS;
    if (!known) return 0;
    h.objectName = objectName ? objectName : "";
    const ConsoleApi& console = consoleApi();
    switch (m) {
    case SNAPIN_INIT:
        h.Init();
        if (h.hasBitmaps && console.registerBitmaps)
            console.registerBitmaps(h.className.c_str(), h.className.c_str(), h.bitmaps[0],
                                    h.bitmaps[1], h.bitmaps[2]);
        return 0;
    case SNAPIN_CLOSE:
        if (h.hasBitmaps) {
            if (console.releaseBitmaps)
                console.releaseBitmaps(h.className.c_str(), &h.bitmaps[0], &h.bitmaps[1], &h.bitmaps[2]);
            for (HANDLE& b : h.bitmaps) b = nullptr;
        }
        return 0;
    case SNAPIN_CREATE: {
        MainWindowAttached attached;
        EventWindow& ew = eventWindow();
        std::string name;
        int result = -1;
        if (!ew.oamStream)
            ew.reportError(ErrApplication, 140, 0);
        else if (SelectContext(h.objectName) == 0)
            result = h.CreateObject(name);
        if (result != -1 && !copyBack(name, third)) result = -1;
        if (result == -1) h.createAnother = h.defineAdditional = 0;
        return result;
    }
    case SNAPIN_PAGE_COUNT: return h.GetPageCount();
    case SNAPIN_PAGE_INFO: {
        auto* info = reinterpret_cast<CONSOLE_PAGE_INFO*>(fourth);
        if (!info) return 0;
        h.GetPage(int(third), *info);
        info->dialogProc = PageDialogProc;
        info->instance = snapinInstance();
        return 0;
    }
    case SNAPIN_RENAME: {
        MainWindowAttached attached;
        std::string name;
        const int result = h.RenameObject(name);
        if (result == 0 && !copyBack(name, third)) return 1;
        return result;
    }
    case SNAPIN_APPLY: return h.ApplyPages();
    case SNAPIN_DELETE: {
        // A refusal is told to the console too, so that it keeps the object
        // whose deletion the class refused and reported.
        MainWindowAttached attached;
        return h.CheckDelete() != 0 ? 0 : -1;
    }
    case SNAPIN_MOVE: {
        MainWindowAttached attached;
        return h.CheckMove();
    }
    case SNAPIN_OPERATIONS: return h.GetOperations();
    default: return 0;
    }
}

}  // namespace qladmin
