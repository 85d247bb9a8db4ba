// The process id, asked of the kernel once and asked again in the child of
// every fork: owner checks and the pointer probes need it on every call.
#pragma once

#include <sys/types.h>

namespace win32 {

pid_t processId();

}  // namespace win32
