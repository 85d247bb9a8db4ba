// The ordinals by which snap-ins import VXPLUG32's calls. Every entry must
// also be listed in vxplug32.map, or its name is not exported.
#include <win32/module.h>

QL_ORDINAL_TABLE = {
    {276, "ConsoleRegisterMenuItem"},
    {277, "ConsoleRegisterClass"},
    {325, "ConsoleBrowse"},
    {398, "ConsoleReleaseBitmaps"},
    {399, "ConsoleRegisterBitmaps"},
    {0, nullptr},
};
