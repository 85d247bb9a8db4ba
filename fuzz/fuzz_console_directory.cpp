// The console's directory file: any text is read or refused with the line
// named, and what was read is written back as text that reads as the same
// containers and objects.
#include "directory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    console::Directory d;
    std::string error;
    if (!d.parse(std::string(reinterpret_cast<const char*>(data), size), error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& o : d.objects) {
        d.find(o.fullName);
        console::ownName(o.fullName);
        console::contextOf(o.fullName);
    }
    console::Directory back;
    if (!back.parse(d.text(), error) || back != d) std::abort();
    return 0;
}
