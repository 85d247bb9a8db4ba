// The window procedures of the standard controls.
#pragma once

#include <win32/types.h>

#include <vector>

namespace mfc {

LRESULT CALLBACK staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK comboBoxProc(HWND, UINT, WPARAM, LPARAM);

// A list box's tab stops in dialog units as LB_SETTABSTOPS set them (none
// for another window).
std::vector<int> listTabStops(HWND list);

}  // namespace mfc
