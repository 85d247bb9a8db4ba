// The console's browse dialog: the directory's objects of the classes a
// snap-in asks for, one or several chosen.
#pragma once

#include "directory.h"

#include <console/host.h>

namespace console {

// Runs the dialog over `owner`: the objects of `classes` (every object when
// none is named) by full name; what was chosen, in the list's order, or
// nothing when cancelled.
std::vector<BrowseChoice> browseDirectory(HWND owner, const Directory& directory,
                                          const std::vector<std::string>& classes, DWORD flags);

}  // namespace console
