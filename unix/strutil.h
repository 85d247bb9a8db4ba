// libqlclient's own text helpers: a case fold of its own (the letters A-Z and
// the bytes 193-218 fold to their value plus 32) used by the name match and
// the password hash. They carry the library's own names, so an application
// linked with libqlclient keeps the C library's strcasecmp and strncasecmp.
#pragma once

#include <cstddef>

namespace qlunix {

// Changes a-z to A-Z in place.
void strUpper(char* text);
// Compares through the fold: at the first difference, the difference of the
// two folded bytes taken as signed 8-bit values; 0 when both end together.
int strCaseCmp(const char* a, const char* b);
// The same for at most `count` bytes; a count of 0 compares nothing.
int strNCaseCmp(const char* a, const char* b, size_t count);
// The two above with the result taken as a signed 16-bit value.
int strICmp(const char* a, const char* b);
int strNICmp(const char* a, const char* b, size_t count);

}  // namespace qlunix
