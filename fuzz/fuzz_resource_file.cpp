// The resource compiler's reader on arbitrary file contents: it either
// reads them or reports a line, and what it reads generates.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rc_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    qlrc::Resources resources;
    std::string error;
    if (qlrc::parse(text, resources, error)) {
        std::string source = qlrc::generate(resources, "fuzz.qrc");
        if (source.empty()) {
            __builtin_trap();
        }
    } else if (error.rfind("line ", 0) != 0) {
        __builtin_trap();
    }
    return 0;
}
