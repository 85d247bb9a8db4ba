// The frame every directory object class fills in: a handler object per
// class, driven by the console's class messages through
// DispatchClassMessage.
#pragma once

#include <console/vxplug.h>

#include <string>
#include <vector>

namespace qladmin {

class ClassHandler {
public:
    virtual ~ClassHandler() = default;

    // The operations of a class, with the base behaviour.
    virtual void Init() = 0;
    // Receives the new object's own name; answers -1, 0, 2 or 3.
    virtual int CreateObject(std::string& name);
    virtual int GetPageCount() { return 1; }
    virtual void GetPage(int index, CONSOLE_PAGE_INFO& info) = 0;
    virtual int GetOperations() { return 221; }
    virtual int ApplyPages() = 0;
    // Receives the new name; 0 when renamed.
    virtual int RenameObject(std::string&) { return 1; }
    virtual int CheckDelete() { return 1; }
    virtual int CheckMove() { return 0; }

    int hasBitmaps = 1;
    HANDLE bitmaps[3] = {};
    std::string className;
    std::string objectName;  // as the console gave it with the message handled
    int typeCode = 0;        // SDBFileType of the class's records; 0 for none
    bool createDialogActive = false;
    int createAnother = 0;     // the Create Object dialog's remembered check boxes
    int defineAdditional = 0;

protected:
    // Loads the class name and the three bitmaps by resource id.
    void load(unsigned nameString, unsigned b1, unsigned b2, unsigned b3);
};

// The seven classes in registration order, and their callbacks.
inline constexpr int kClassCount = 7;
// The handlers, given by the module before InitSnapin's work.
void setClassHandlers(ClassHandler* const (&table)[kClassCount]);
ClassHandler& classHandler(int index);
CONSOLE_CLASS_CALLBACK classCallback(int index);
// The class-name string of each, in the same order.
unsigned classNameString(int index);

LONG DispatchClassMessage(ClassHandler& handler, LPCSTR objectName, UINT message, LPARAM third,
                          LPARAM fourth);

// The console's main window, found by its class (attached while a message
// needs it).
HWND findConsoleMainWindow();

// The snap-in module's instance (its resources), set by InitSnapin.
HINSTANCE snapinInstance();
void setSnapinInstance(HINSTANCE instance);

// What the class library does for a page window: bind and release the page
// object, and its window and dialog procedures. Installed by the module.
class PageBinding {
public:
    virtual ~PageBinding() = default;
    virtual void bind(HWND window, void* pageObject) = 0;
    virtual void release(HWND window) = 0;
    virtual LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual INT_PTR dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The user page attaches the page window before its initialisation.
    virtual bool isUserPage(void* pageObject) = 0;
};
void setPageBinding(PageBinding* binding);

// The procedure of every page the console creates.
INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// How deep PageDialogProc is nested now (0 outside it).
int pageProcNesting();

// The browse callback of ConsoleBrowse, and the data it fills.
struct BrowseData {
    std::vector<std::string> classFilters;
    std::vector<std::string> results;
};
LONG CALLBACK BrowseCallback(LPVOID browseData, UINT message, LPARAM third, LPARAM fourth);

// The tool command.
void CALLBACK OnQserverUtility();
void CALLBACK QserverUtilityState(DWORD* state);

}  // namespace qladmin
