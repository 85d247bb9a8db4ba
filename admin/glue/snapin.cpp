// The snap-in's two exports: InitSnapin registers the seven classes and the
// tool command with the console and connects to the default Qserver;
// ShutDown lets go of what it loaded.
#include "admin/glue/class_handler.h"
#include "admin/glue/snapin.h"

#include "admin/core/client_api.h"
#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/core/strings.h"
#include "admin/glue/console_imports.h"

#include <win32/module.h>

namespace qladmin {
namespace {

HMODULE controlLibrary = nullptr;
DWORD menuId = 0;
std::function<std::string()> defaultQserver = [] { return std::string(); };
std::function<void(const std::string&)> defaultQserverSink = [](const std::string&) {};

}  // namespace

void setDefaultQserverSource(std::function<std::string()> source) { defaultQserver = std::move(source); }
void setDefaultQserverSink(std::function<void(const std::string&)> sink) { defaultQserverSink = std::move(sink); }
std::string readDefaultQserver() { return defaultQserver(); }
void writeDefaultQserver(const std::string& value) { defaultQserverSink(value); }

// Neither bind result is checked: without the console library the register pointers stay null,
// those registrations are skipped, and the answer is still 0.
int initSnapin(HINSTANCE instance) {
    setSnapinInstance(instance);
    bindClientLibrary();
    bindConsoleLibrary();
    eventWindow().create(instance);
    // Kept in a string of its own so that the pointer passed with each class stays valid through
    // the loop.
    const std::string notice = loadString(141);
    // Its browse button class is all the pages need of it.
    controlLibrary = LoadLibraryA("vxctrl32.dll");
    const ConsoleApi& console = consoleApi();
    // The index ties a class's name string to its callback, so both tables must keep the same
    // order. A callback finds its handler per message and answers 0 while none is installed.
    for (int i = 0; i < kClassCount; ++i)
        if (console.registerClass)
            console.registerClass("DS", loadString(classNameString(i)), notice.c_str(), instance,
                                  classCallback(i), CONSOLE_INTERFACE_VERSION);
    menuId = 0;
    if (console.registerMenuItem)
        console.registerMenuItem("BROWSER", 0, 0, 0, &menuId, loadString(320), loadString(321),
                                 OnQserverUtility, QserverUtilityState, CONSOLE_INTERFACE_VERSION);
    ConnectDefaultQserver(defaultQserver());
    return 0;
}

// The event window goes first, while the client and console libraries are still loaded.
void shutDown() {
    eventWindow().destroy();
    if (controlLibrary) FreeLibrary(controlLibrary);
    controlLibrary = nullptr;
    unbindConsoleLibrary();
    unbindClientLibrary();
}

// The main window is looked up afresh for this run and the earlier value put back afterwards, so a
// page that had set it keeps its own.
void CALLBACK OnQserverUtility() {
    EventWindow& ew = eventWindow();
    const HWND was = ew.consoleMain;
    ew.consoleMain = findConsoleMainWindow();
    ew.ui().runQserverUtility(ew.consoleMain);
    ew.errorOwner = nullptr;
    ew.consoleMain = was;
}

void CALLBACK QserverUtilityState(DWORD* state) {
    if (state) *state = 0;  // always available
}

}  // namespace qladmin
