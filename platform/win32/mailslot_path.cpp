// Mailslot names and the private directory of their sockets.
#include "object_namespace.h"
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <mutex>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "mailslot_path.h"

namespace win32 {

namespace {

constexpr char kPrefix[] = "\\\\.\\mailslot\\";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

// Why `path` cannot hold the user's mailslots, or "" when it can: it must
// exist (or be made here) as a directory of the user's own that no one else
// may enter; a symbolic link is never followed.
std::string directoryProblem(const std::string &path, bool create)
{
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return path + " cannot be made (" + std::strerror(errno) + ")";
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return path + " cannot be read (" + std::strerror(errno) + ")";
    if (!S_ISDIR(st.st_mode))
        return path + " is not a directory";
    if (st.st_uid != ::geteuid())
        return path + " is not owned by this user";
    if ((st.st_mode & 077) != 0)
        return path + " may be entered by other users";
    return {};
}

}  // namespace

// The user's run-time directory when XDG_RUNTIME_DIR names one, otherwise a
// directory of the user's own under /tmp. Another local user may have made
// the latter first: then, as for an unfit run-time directory, the mailslots
// are refused rather than placed where someone else can reach them.
std::string mailslotDirectory(std::string &problem)
{
    problem.clear();
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        if (*runtime != '/')
            problem = std::string(runtime) + " is not an absolute path";
        else
            problem = directoryProblem(runtime, false);
        const std::string dir = std::string(runtime) + "/ql-mailslots";
        if (problem.empty())
            problem = directoryProblem(dir, true);
        if (problem.empty())
            return dir;
        problem = "mailslots refused: XDG_RUNTIME_DIR: " + problem;
        return {};
    }
    const std::string dir = "/tmp/ql-mailslots-" + std::to_string(::geteuid());
    problem = directoryProblem(dir, true);
    if (problem.empty())
        return dir;
    problem = "mailslots refused: " + problem + "; remove it or set XDG_RUNTIME_DIR";
    return {};
}

namespace {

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
    std::string problem;
    directory = mailslotDirectory(problem);
    if (directory.empty()) {
        // Said once per process: the caller sees only the error code.
        static std::once_flag said;
        std::call_once(said, [&] { std::fprintf(stderr, "%s\n", problem.c_str()); });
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
