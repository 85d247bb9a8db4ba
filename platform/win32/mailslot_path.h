// Where the socket of a mailslot lives (see win32/mailslot.h).
#pragma once

#include <string>

#include <win32/types.h>

namespace win32 {

// True when `name` has the local mailslot prefix.
bool isMailslotName(const char *name);

// The directory of the user's mailslots, made when missing; "" with the
// reason in `problem` when it is unfit (not the user's own, open to others).
std::string mailslotDirectory(std::string &problem);

// The socket path of the mailslot, creating and checking the per-user
// directory; "" with `error` set (ERROR_INVALID_NAME, ERROR_ACCESS_DENIED).
// `directory` receives the directory's path.
std::string mailslotSocketPath(const char *name, std::string &directory, DWORD &error);

}  // namespace win32
