// The profile store's reader on arbitrary file contents, and a write
// that must leave a file that reads back the value written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include <win32/profile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/ql-fuzz-profile-" + std::to_string(getpid()) + ".ini";
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    char value[64];
    GetPrivateProfileStringA("intl", "sTime", ":", value, sizeof value, path.c_str());
    GetPrivateProfileIntA("a", "b", 0, path.c_str());
    if (WritePrivateProfileStringA("Section", "Entry", "value", path.c_str())) {
        GetPrivateProfileStringA("Section", "Entry", "", value, sizeof value, path.c_str());
        if (std::strcmp(value, "value") != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
