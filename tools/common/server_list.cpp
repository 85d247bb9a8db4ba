#include "tools/common/server_list.h"

namespace qltools {

namespace {

// The enumeration calls back on this thread; its parameter names the list
// in the dialog being filled (a 32-bit value can hold no pointer everywhere).
struct Filling {
    CWnd *dialog;
    ServerNameShown shown;
};
thread_local const Filling *g_filling = nullptr;

BOOL addServerName(const char *serverName, uint32_t listId)
{
    const char *text = g_filling->shown(serverName);
    if (!text)
        return TRUE;  // not listed: go on
    LRESULT added = g_filling->dialog->SendDlgItemMessage(static_cast<int>(listId), CB_ADDSTRING, 0,
                                                          reinterpret_cast<LPARAM>(text));
    return added >= 0 ? TRUE : FALSE;
}

}  // namespace

ResultCode fillServerList(const ClientCalls &calls, CWnd &dialog, int listId, StreamType type,
                          ServerNameShown shown)
{
    const Filling filling{&dialog, shown};
    g_filling = &filling;
    const ResultCode rc = calls.enumServerNames(type, addServerName, static_cast<uint32_t>(listId));
    g_filling = nullptr;
    return rc;
}

}  // namespace qltools
