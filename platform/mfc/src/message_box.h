#pragma once

#include <win32/types.h>

namespace mfc {

// Shows a message box through the front end and returns the button's id
// (0 when the box cannot be made).
int showMessageBox(HWND owner, const char *text, const char *caption, UINT type);

}  // namespace mfc
