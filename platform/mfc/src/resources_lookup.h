// Finding a module's resources on behalf of the code that asks.
#pragma once

#include <win32/windows.h>

namespace mfc {

// The module of the code at `caller` (a return address), where the
// resources of a program or snap-in live.
HINSTANCE moduleOfCaller(const void *caller);
// String `id` of the caller's module, else of the resource module, else of
// the program; nullptr when none has it.
const char *findString(const void *caller, UINT id);
// Likewise for a dialog template; `module` receives the module found.
const QL_DIALOG_TEMPLATE *findDialog(HINSTANCE preferred, UINT id, HINSTANCE *module);

}  // namespace mfc
