#include "admin/core/strings.h"

#include <algorithm>
#include <iterator>

namespace qladmin {
namespace {

const StringRow kStrings[] = {
#include "admin/res/strings.inc"
};

}  // namespace

const char* loadString(unsigned id) {
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringRow& r, unsigned key) { return r.id < key; });
    return it != std::end(kStrings) && it->id == id ? it->text : "";
}

std::string formatString1(unsigned id, const std::string& argument) {
    std::string text = loadString(id);
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + argument.size()))
        text.replace(at, 2, argument);
    return text;
}

const StringRow* stringTable(size_t& count) {
    count = std::size(kStrings);
    return kStrings;
}

}  // namespace qladmin
