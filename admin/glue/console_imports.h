// VXPLUG32's calls, imported by ordinal when the snap-in starts. Until then
// (or without the library) every call does nothing.
#pragma once

#include <console/vxplug.h>

namespace qladmin {

struct ConsoleApi {
    CONSOLE_REGISTER_CLASS registerClass = nullptr;
    CONSOLE_REGISTER_MENU_ITEM registerMenuItem = nullptr;
    CONSOLE_REGISTER_BITMAPS registerBitmaps = nullptr;
    CONSOLE_RELEASE_BITMAPS releaseBitmaps = nullptr;
    CONSOLE_BROWSE browse = nullptr;
};

const ConsoleApi& consoleApi();
bool bindConsoleLibrary();
void unbindConsoleLibrary();

}  // namespace qladmin
