// The snap-in's strings, looked up by resource id (qladmin32.qrc).
#pragma once

#include <cstddef>
#include <string>

namespace qladmin {

// The text of string `id`; "" when the snap-in has none.
const char* loadString(unsigned id);
// String `id` with every "%1" replaced by `argument`.
std::string formatString1(unsigned id, const std::string& argument);

}  // namespace qladmin
