// QLADMIN32, the module the console loads: its two exports, the dialogs it
// shows through the class library, and the binding of property pages to
// the class library's windows.
#include "admin/classes/classes.h"
#include "admin/core/event_window.h"
#include "admin/dialogs/alarm_dialog.h"
#include "admin/dialogs/qserver_utility_dialog.h"
#include "admin/dialogs/snapin_dialogs.h"
#include "admin/glue/class_handler.h"
#include "admin/glue/snapin.h"

#include "admin/core/strings.h"

#include <mfc/afxwin.h>
#include <mfc/frontend.h>

#include <win32/process.h>
#include <win32/profile.h>

namespace qladmin {
namespace {

HINSTANCE moduleInstance = nullptr;
constexpr unsigned kWaitNote = 31651;  // "Waiting for the Qserver... Esc cancels"

class MfcUi : public SnapinUi {
public:
    void showError(HWND owner, const ErrorReport& report) override {
        SystemErrorDialog dialog(CWnd::FromHandle(owner), report);
        dialog.DoModal();
    }
    int runProgress(HWND parent, const std::string& status) override {
        ProgressDialog dialog(CWnd::FromHandle(parent), status);
        progress_ = &dialog;
        const INT_PTR result = dialog.DoModal();
        progress_ = nullptr;
        return result == IDOK ? IDOK : IDCANCEL;
    }
    void showProgress(const std::string& text) override {
        if (progress_ && progress_->m_hWnd) progress_->ShowPercent(text);
    }
    int runCreateObject(HWND parent, CreateObjectModel& model) override {
        CreateObjectDialog dialog(CWnd::FromHandle(parent), model);
        return int(dialog.DoModal());
    }
    void runAlarm(const std::string& service, const std::string& text, int further) override {
        AlarmDialog dialog(nullptr);
        dialog.service = service.c_str();
        dialog.alarmText = text.c_str();
        dialog.further = further;
        dialog.DoModal();
    }
    void runQserverUtility(HWND parent) override {
        QserverUtilityDialog dialog(CWnd::FromHandle(parent));
        dialog.DoModal();
    }
    // The class library pictures the wait cursor with the snap-in's note
    // while the snap-in waits, and its own note again afterwards.
    void beginWaitCursor() override {
        mfc::setWaitNote(loadString(kWaitNote));
        if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
    }
    void endWaitCursor() override {
        CWinApp* app = AfxGetApp();
        if (app) app->DoWaitCursor(-1);
        if (!app || app->m_nWaitCursorCount == 0) mfc::setWaitNote("");
    }
    void takeInputDuringWait() override { mfc::takeInputDuringWait(); }
    void idle(long count) override {
        if (CWinApp* app = AfxGetApp()) app->OnIdle(count);
    }

private:
    ProgressDialog* progress_ = nullptr;
};

MfcUi ui;

// Property pages are class-library dialogs: the console's page window is
// bound to the page object and runs through its message maps.
class MfcPageBinding : public PageBinding {
public:
    // A cast from void* adjusts nothing, so `page` must have been a CWnd* when it was turned into
    // a void*. Attach enters the window in the permanent handle map, where release and windowProc
    // look it up.
    void bind(HWND window, void* page) override { static_cast<CWnd*>(page)->Attach(window); }
    void release(HWND window) override {
        // The permanent lookup makes no temporary wrapper, so a window that was never bound is
        // left alone. Detach undoes the binding without destroying the window.
        if (CWnd* page = CWnd::FromHandlePermanent(window)) page->Detach();
    }
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        CWnd* page = CWnd::FromHandlePermanent(window);
        return page ? page->WindowProc(message, wParam, lParam) : 0;
    }
    INT_PTR dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        return CDialog::AfxDlgProc(window, message, wParam, lParam);
    }
    bool isUserPage(void* page) override { return page == userPageObject(); }
};

MfcPageBinding pageBinding;

// The application's profile: HKEY_CURRENT_USER\Software\Pelmora\<module
// name>\<section>, where the class library keeps a registry key's entries.
std::string profileSection() {
    // For "/x/libqladmin32.so" the directory goes first, then the "lib" prefix, then all from the
    // first dot, leaving "qladmin32" as the key's name.
    char path[260] = {};
    GetModuleFileNameA(moduleInstance, path, sizeof path);
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.compare(0, 3, "lib") == 0) name.erase(0, 3);
    name.erase(name.find('.') == std::string::npos ? name.size() : name.find('.'));
    return "Software\\Pelmora\\" + name + "\\QLA Snap-In Initialization";
}

// A missing entry reads as an empty string; a value over 255 characters is cut to fit the buffer.
std::string defaultQserver() {
    char value[256] = {};
    GetPrivateProfileStringA(profileSection().c_str(), "Default-Qserver", "", value, sizeof value,
                             "registry.ini");
    return value;
}

void writeDefaultQserverValue(const std::string& value) {
    WritePrivateProfileStringA(profileSection().c_str(), "Default-Qserver", value.c_str(), "registry.ini");
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) moduleInstance = instance;
    return TRUE;
}

}  // namespace
}  // namespace qladmin

QL_DLL_ENTRY(qladmin::DllMain)

extern "C" {

// Registers the classes and the tool command, connects to the default
// Qserver; answers 0 whatever happened.
int InitSnapin() {
    // The user interface, the page binding, the handlers and the profile functions are all in
    // place before initSnapin runs, so its work can already show a dialog or read the default
    // Qserver.
    qladmin::eventWindow().setUi(&qladmin::ui);
    qladmin::setPageBinding(&qladmin::pageBinding);
    qladmin::installClassHandlers();
    qladmin::setDefaultQserverSource(qladmin::defaultQserver);
    qladmin::setDefaultQserverSink(qladmin::writeDefaultQserverValue);
    return qladmin::initSnapin(qladmin::moduleInstance);
}

// The snap-in shuts down while its user interface and page binding are still set; only then are
// the two pointers withdrawn.
void ShutDown() {
    qladmin::shutDown();
    qladmin::setPageBinding(nullptr);
    qladmin::eventWindow().setUi(nullptr);
}

}  // extern "C"
