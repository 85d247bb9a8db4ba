// The profile store's reader on arbitrary file contents, and writes that
// must read back: a value written is the value read, a value removed reads
// as the default, and a value of another name reads as it did before.
//
// The input is "section\0entry\0value\0" and then the file's text; without
// the three names, the file is the whole input and fixed names are used.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <strings.h>
#include <unistd.h>

#include <win32/profile.h>

namespace {

struct Names {
    std::string section = "Section", entry = "Entry", value = "value";
};

// Takes the three names off the front of the input, when it has them.
Names namesFrom(const char *&text, size_t &size)
{
    Names names;
    std::string fields[3];
    const char *at = text;
    size_t left = size;
    for (std::string &field : fields) {
        const void *nul = std::memchr(at, '\0', left);
        if (nul == nullptr) {
            return names;
        }
        size_t n = static_cast<size_t>(static_cast<const char *>(nul) - at);
        field.assign(at, n);
        at += n + 1;
        left -= n + 1;
    }
    text = at;
    size = left;
    return Names{fields[0], fields[1], fields[2]};
}

// What a read gives when it finds no value of the name.
const char kDefault[] = "\x01(default)";

std::string read(const char *section, const char *entry, const std::string &path)
{
    char value[256];
    GetPrivateProfileStringA(section, entry, kDefault, value, sizeof value, path.c_str());
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/ql-fuzz-profile-" + std::to_string(getpid()) + ".ini";
    const char *text = reinterpret_cast<const char *>(data);
    const Names names = namesFrom(text, size);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(text, 1, size, f);
    std::fclose(f);
    GetPrivateProfileIntA("a", "b", 0, path.c_str());

    const char *section = names.section.c_str(), *entry = names.entry.c_str();
    // "intl"/"sTime" stands for every other value of the file.
    const bool other = strcasecmp(section, "intl") != 0 || strcasecmp(entry, "sTime") != 0;
    const std::string otherBefore = read("intl", "sTime", path);
    if (WritePrivateProfileStringA(section, entry, names.value.c_str(), path.c_str())) {
        // A value cut to the reader's buffer reads as its beginning.
        if (read(section, entry, path) != names.value.substr(0, 255)) {
            __builtin_trap();
        }
        if (other && read("intl", "sTime", path) != otherBefore) {
            __builtin_trap();
        }
    }
    if (WritePrivateProfileStringA(section, entry, nullptr, path.c_str())) {
        if (read(section, entry, path) != kDefault) {
            __builtin_trap();
        }
    }
    return 0;
}
