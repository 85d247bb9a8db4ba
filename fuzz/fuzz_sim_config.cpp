// The simulator's configuration text: it parses or names the line at fault,
// and a configuration that parses starts nothing here.
#include "sim/config.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)qlsim::Config::parse(text, error);
    (void)qlsim::parseVersionText(text.c_str());
    return 0;
}
