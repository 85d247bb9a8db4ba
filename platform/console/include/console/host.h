// The console's side of VXPLUG32: what the snap-ins registered, and the
// browse dialog the console supplies. Used by the console program (and
// tests); snap-ins see only vxplug.h.
#pragma once

#include <console/vxplug.h>

#include <functional>
#include <string>
#include <vector>

namespace console {

struct RegisteredClass {
    std::string kind;     // "DS"
    std::string name;     // the class name, e.g. "PBX Device"
    std::string notice;
    HINSTANCE instance = nullptr;
    CONSOLE_CLASS_CALLBACK callback = nullptr;
    DWORD version = 0;
    HANDLE bitmaps[3] = {};
    bool hasBitmaps = false;  // between ConsoleRegisterBitmaps and ConsoleReleaseBitmaps
};

struct RegisteredMenuItem {
    std::string menu;  // "BROWSER"
    std::string text, hint;
    DWORD id = 0;
    CONSOLE_MENU_ACTION action = nullptr;
    CONSOLE_MENU_STATE state = nullptr;
};

// In registration order; a class registered again under its name replaces
// the earlier registration.
std::vector<RegisteredClass> registeredClasses();
bool findClass(const std::string& name, RegisteredClass& out);
std::vector<RegisteredMenuItem> registeredMenuItems();
// Forgets every registration (the snap-in was unloaded).
void clearRegistrations();

// One object the administrator chose in a browse.
struct BrowseChoice {
    std::string objectClass;
    std::string fullName;  // own name, ".", context
};

// The console's browse dialog: the class filters the snap-in asked for, the
// start context and the flags (CONSOLE_BROWSE_ONE or _SEVERAL); answers the
// chosen objects in order, or nothing when cancelled.
using BrowseChooser = std::function<std::vector<BrowseChoice>(
    HWND owner, const std::vector<std::string>& classes, const std::string& startContext,
    DWORD flags)>;
// Installs the dialog (none: every browse is cancelled); answers the old one.
BrowseChooser setBrowseChooser(BrowseChooser chooser);

}  // namespace console
