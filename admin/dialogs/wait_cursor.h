// The wait cursor of the snap-in's windows while a request is waited for.
#pragma once

#include <win32/windows.h>

namespace qladmin {

// While a request is waited for, a window asked for its cursor shows the
// wait cursor again and answers TRUE; otherwise FALSE (default handling).
BOOL keepWaitCursor();

}  // namespace qladmin
