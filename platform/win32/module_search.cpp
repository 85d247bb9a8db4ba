// Library names and the search path of LoadLibraryA.
#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <win32/module.h>

#include "module_base.h"
#include "module_search.h"

namespace win32 {

namespace {

// Turns a Windows library name into a shared object's file name and opens the first match on a
// search path. libraryFileName only rewrites the string; openLibrary takes the result and tries
// the directories listed in the environment, then the caller's own directory, then the loader's
// default search. With RTLD_NOW, an unresolved function fails the load itself instead of a later
// call.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;

bool endsWithDll(const std::string &name)
{
    static const char kDll[] = ".dll";
    // Without this check, size() - 4 below would wrap around for a shorter name.
    if (name.size() < 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - 4 + i])) != kDll[i])
            return false;
    return true;
}

// Opens dir/file if the file exists there. `found` tells the caller to stop
// searching, whether or not the file could be loaded.
void *openIn(const std::string &dir, const std::string &file, bool &found)
{
    // The path always contains a slash, so dlopen opens exactly this file and does no search of
    // its own.
    std::string path = (dir.empty() ? std::string(".") : dir) + "/" + file;
    found = ::access(path.c_str(), F_OK) == 0;
    return found ? dlopen(path.c_str(), kOpenFlags) : nullptr;
}

std::string directoryOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string libraryFileName(const char *name)
{
    if (!name)
        return {};
    if (std::strchr(name, '/'))
        return name;
    // A backslash directory is dropped: C:\APP\Foo.DLL leaves Foo.DLL, then Foo, and ends as
    // libfoo.so.
    const char *base = std::strrchr(name, '\\');
    std::string stem = base ? base + 1 : name;
    if (endsWithDll(stem))
        stem.resize(stem.size() - 4);
    // Reached by ".dll" alone or a name ending in a backslash.
    if (stem.empty())
        return {};
    for (char &c : stem)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "lib" + stem + ".so";
}

void *openLibrary(const std::string &file, const void *caller)
{
    if (file.find('/') != std::string::npos)
        return dlopen(file.c_str(), kOpenFlags);
    bool found = false;
    if (const char *list = std::getenv(QL_LIBRARY_PATH_VARIABLE)) {
        std::string dirs = list;
        for (size_t start = 0; start <= dirs.size();) {
            size_t colon = dirs.find(':', start);
            if (colon == std::string::npos)
                colon = dirs.size();
            // Empty entries are skipped: "/a::/b" tries /a and /b only.
            if (colon > start) {
                void *handle = openIn(dirs.substr(start, colon - start), file, found);
                if (found)
                    return handle;
            }
            start = colon + 1;
        }
    }
    std::string callerPath = modulePath(moduleBaseOf(caller));
    if (!callerPath.empty()) {
        void *handle = openIn(directoryOf(callerPath), file, found);
        if (found)
            return handle;
    }
    // The name has no slash here, so dlopen applies the loader's own search rules.
    return dlopen(file.c_str(), kOpenFlags);
}

}  // namespace win32
