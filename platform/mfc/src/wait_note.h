// The wait cursor's picture: what the front end shows while it is on.
#pragma once

namespace mfc {

// CWinApp::DoWaitCursor: the wait cursor went on (its first Begin) or off
// (its last End). Tells the front end, with the note while it is on.
void waitCursorShown(bool on);

}  // namespace mfc
