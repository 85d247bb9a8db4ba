// The snap-in's strings, looked up by resource id (res/strings.inc).
#pragma once

#include <cstddef>
#include <string>

namespace qladmin {

struct StringRow {
    unsigned id;
    const char* text;
};

// The text of string `id`; "" when the snap-in has none.
const char* loadString(unsigned id);
// String `id` with every "%1" replaced by `argument`.
std::string formatString1(unsigned id, const std::string& argument);
// The whole table, sorted by id.
const StringRow* stringTable(size_t& count);

}  // namespace qladmin
