// The start of a tool's application: its dialog colours and the client
// library's calls.
#pragma once

#include <mfc/afxwin.h>

#include "tools/common/client_calls.h"

namespace qltools {

// Sets the dialogs' colours (grey background, black text) and binds the
// client library's calls; false, after a line on standard error naming
// `program`, when the library cannot serve them.
bool startTool(CWinApp &app, const char *program, ClientCalls &calls);

}  // namespace qltools
