// Mailslot names and the private directory of their sockets.
#include "object_namespace.h"
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "mailslot_path.h"

namespace win32 {

namespace {

constexpr char kPrefix[] = "\\\\.\\mailslot\\";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

// A directory that exists (or is made here) as the user's own and that no
// one else may enter; a symbolic link is never followed.
bool privateDirectory(const std::string &path, bool create)
{
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string socketDirectory()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && privateDirectory(runtime, false)) {
        std::string dir = std::string(runtime) + "/ql-mailslots";
        if (privateDirectory(dir, true))
            return dir;
    }
    std::string dir = "/tmp/ql-mailslots-" + std::to_string(::geteuid());
    return privateDirectory(dir, true) ? dir : std::string();
}

// Lower case letters, digits, '.', '_' and '-' stand for themselves; every
// other byte (the backslashes of nested names among them) becomes %XX, so
// that no name can climb out of the directory.
std::string encodeName(const char *name)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char *p = name; *p; ++p) {
        auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(*p)));
        if (std::isalnum(c) || c == '_' || c == '-' || (c == '.' && p != name)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

bool isMailslotName(const char *name)
{
    return name && ::strncasecmp(name, kPrefix, kPrefixLength) == 0;
}

std::string mailslotSocketPath(const char *name, std::string &directory, DWORD &error)
{
    if (!isMailslotName(name) || name[kPrefixLength] == '\0') {
        error = ERROR_INVALID_NAME;
        return {};
    }
    directory = socketDirectory();
    if (directory.empty()) {
        error = ERROR_ACCESS_DENIED;
        return {};
    }
    std::string path = directory + "/" + objectNamespacePrefix() + encodeName(name + kPrefixLength);
    if (path.size() >= sizeof(sockaddr_un{}.sun_path)) {
        error = ERROR_INVALID_NAME;
        return {};
    }
    return path;
}

}  // namespace win32
