// The export ordinals by which applications import the library's functions
// (GetProcAddress with MAKEINTRESOURCE). Every entry must also be listed in
// qlclient32.map, or its name is not exported.
#include <win32/module.h>

QL_ORDINAL_TABLE = {
    {1, "WEP"},
    {0, nullptr},
};
