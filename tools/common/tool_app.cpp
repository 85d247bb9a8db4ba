/*
 * Sets the application's dialog colours before binding the client library's calls, so a failed
 * bind leaves the colours changed and its reason on standard error.
 */
#include "tools/common/tool_app.h"

#include <cstdio>

namespace qltools {

namespace {
constexpr DWORD kGrey = 0x00C0C0C0u;  // 192, 192, 192
constexpr DWORD kBlack = 0x00000000u;
}  // namespace

bool startTool(CWinApp &app, const char *program, ClientCalls &calls)
{
    app.SetDialogBkColor(kGrey, kBlack);
    std::string error;
    if (bindClientCalls(calls, error))
        return true;
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return false;
}

}  // namespace qltools
