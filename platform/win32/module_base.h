// Internal helpers shared by the module and library-entry code.
#pragma once

#include <string>

namespace win32 {

// The address at which the file holding `address` is mapped (the module
// handle of that file), or nullptr when no loaded file holds it.
void *moduleBaseOf(const void *address);

// The path of the file mapped at `base` ("" when none); the program's own
// file is read from /proc/self/exe.
std::string modulePath(void *base);

// True once, for a library whose entry routine refused its last process
// attach; the flag is cleared by the call.
bool takeFailedAttach(void *base);

}  // namespace win32
