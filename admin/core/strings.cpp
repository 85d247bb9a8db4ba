#include "admin/core/strings.h"

#include <win32/resources.h>

namespace qladmin {

// The strings live in the resource tables of the module that holds this
// code (qladmin32.qrc).
const char* loadString(unsigned id) {
    static const HINSTANCE module = QlModuleOfAddress(reinterpret_cast<const void*>(&loadString));
    const char* text = QlFindString(module, id);
    return text ? text : "";
}

std::string formatString1(unsigned id, const std::string& argument) {
    std::string text = loadString(id);
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + argument.size()))
        text.replace(at, 2, argument);
    return text;
}

}  // namespace qladmin
