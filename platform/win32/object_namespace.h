// Named objects that processes share (shared sections, mailslots) live in a
// per-user space. QL_SHARED_NAMESPACE, when set, divides it further, so that
// programs run side by side (test programs, for instance) each see their own
// objects; unset, every program of the user shares one space.
#pragma once

#include <string>

namespace win32 {

// The namespace's part of an object name ("" or "<namespace>-"); a value
// that is too long or holds anything but letters, digits, '-' and '_' is
// ignored.
std::string objectNamespacePrefix();

}  // namespace win32
