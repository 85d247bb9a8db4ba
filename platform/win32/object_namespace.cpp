/*
 * Turns the environment variable QL_SHARED_NAMESPACE into a checked prefix for object names,
 * reading it afresh on each call; 64 characters pass, 65 give "".
 */
#include "object_namespace.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace win32 {

std::string objectNamespacePrefix()
{
    const char *value = std::getenv("QL_SHARED_NAMESPACE");
    if (!value || !*value || std::strlen(value) > 64)
        return {};
    for (const char *p = value; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '-' && *p != '_')
            return {};
    return std::string(value) + "-";
}

}  // namespace win32
