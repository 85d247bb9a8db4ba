// The export ordinals by which applications import the library's functions
// (GetProcAddress with MAKEINTRESOURCE). Every entry must also be listed in
// qlclient32.map, or its name is not exported.
#include <win32/module.h>

QL_ORDINAL_TABLE = {
    {1, "WEP"},
    {5, "acsAbortStream"},
    {10, "acsOpenStream"},
    {12, "acsEnumServerNames"},
    {19, "acsFlushEventQueue"},
    {23, "acsEventNotify"},
    {34, "acsGetEventBlock"},
    {44, "acsSetESR"},
    {47, "acsGetEventPoll"},
    {50, "acsCloseStream"},
    {63, "acsTraceRegister"},
    {64, "acsTraceEnable"},
    {87, "acsQueryAuthInfo"},
    {0, nullptr},
};
