// The tools' server lists: a combo box of the dialog filled with the
// advertised services of one stream type.
#pragma once

#include <mfc/afxwin.h>

#include "tools/common/client_calls.h"

namespace qltools {

// The text an advertised name adds to the list, or nullptr to pass it over.
using ServerNameShown = const char *(*)(const char *serverName);

// Adds the names `shown` keeps to the dialog's combo box `listId`, while
// the list takes them. The result of the enumeration.
ResultCode fillServerList(const ClientCalls &calls, CWnd &dialog, int listId, StreamType type,
                          ServerNameShown shown);

}  // namespace qltools
