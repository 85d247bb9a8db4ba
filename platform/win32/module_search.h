// How a library name of the other platform becomes a file of ours, and
// where that file is looked for (documented in win32/module.h).
#pragma once

#include <string>

namespace win32 {

// "VXINTL32.DLL" -> "libvxintl32.so"; a name with a slash is returned as
// it is; "" for a name that names nothing.
std::string libraryFileName(const char *name);

// Loads the file along the search path. `caller` is an address inside the
// module that asked, whose directory is searched second. nullptr when the
// file is not found or cannot be loaded.
void *openLibrary(const std::string &file, const void *caller);

}  // namespace win32
