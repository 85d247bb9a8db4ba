// LoadLibraryA, FreeLibrary, GetProcAddress and the module queries.
//
// The loader counts references itself; the table here only records which
// modules LoadLibraryA handed out, and how often, so that FreeLibrary can
// refuse a handle it never gave (which would otherwise unload a library the
// program was linked with).
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include <win32/module.h>
#include <win32/sync.h>

#include "module_base.h"
#include "module_search.h"

namespace {

struct Loaded {
    void *handle = nullptr;  // from dlopen
    unsigned references = 0;
};

struct ModuleTable {
    std::mutex lock;
    std::map<void *, Loaded> modules;  // by module base
};

ModuleTable &table()
{
    static ModuleTable *instance = new ModuleTable;
    return *instance;
}

void *programBase()
{
    // The program headers lie in the program's first mapped page.
    return win32::moduleBaseOf(reinterpret_cast<const void *>(getauxval(AT_PHDR)));
}

void *baseOfHandle(void *handle)
{
    struct link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return nullptr;
    return win32::moduleBaseOf(map->l_ld);
}

// A symbol of the module itself: dlsym also searches the libraries the
// module depends on, whose symbols are not the module's entry points.
void *ownSymbol(void *handle, void *base, const char *name)
{
    void *symbol = dlsym(handle, name);
    return symbol && win32::moduleBaseOf(symbol) == base ? symbol : nullptr;
}

void *symbolByOrdinal(void *handle, void *base, WORD ordinal)
{
    auto table = static_cast<const QL_ORDINAL_ENTRY *>(ownSymbol(handle, base, "ql_ordinal_table"));
    if (!table || ordinal == 0)
        return nullptr;
    for (const QL_ORDINAL_ENTRY *entry = table; entry->ordinal != 0; ++entry)
        if (entry->ordinal == ordinal)
            return entry->name ? ownSymbol(handle, base, entry->name) : nullptr;
    return nullptr;
}

void *findSymbol(void *handle, void *base, LPCSTR nameOrOrdinal)
{
    if (IS_INTRESOURCE(nameOrOrdinal))
        return symbolByOrdinal(handle, base, LOWORD(nameOrOrdinal));
    return ownSymbol(handle, base, nameOrOrdinal);
}

// A loader handle for a module the program was linked with, or one loaded
// by other means; the caller closes it.
void *referenceLoaded(void *base)
{
    if (base == programBase())
        return dlopen(nullptr, RTLD_LAZY);
    std::string path = win32::modulePath(base);
    return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

struct FindByName {
    const std::string *file;
    void *base;
};

int matchLoadedObject(struct dl_phdr_info *info, size_t, void *data)
{
    auto *find = static_cast<FindByName *>(data);
    const char *slash = std::strrchr(info->dlpi_name, '/');
    const char *name = slash ? slash + 1 : info->dlpi_name;
    bool match = find->file->find('/') != std::string::npos ? *find->file == info->dlpi_name
                                                             : *find->file == name;
    if (!match)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            // The loader maps the first loadable segment from its page
            // start on; that page is the module's base.
            auto page = static_cast<ElfW(Addr)>(sysconf(_SC_PAGESIZE));
            find->base = reinterpret_cast<void *>(info->dlpi_addr + (info->dlpi_phdr[i].p_vaddr & ~(page - 1)));
            return 1;
        }
    return 0;
}

}  // namespace

namespace win32 {

std::string modulePath(void *base)
{
    if (!base)
        return {};
    if (base == programBase()) {
        char path[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
    }
    Dl_info info;
    if (!dladdr(base, &info) || info.dli_fbase != base || !info.dli_fname)
        return {};
    return info.dli_fname;
}

}  // namespace win32

extern "C" {

__attribute__((noinline)) HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
    std::string file = win32::libraryFileName(name);
    void *handle = file.empty() ? nullptr : win32::openLibrary(file, __builtin_return_address(0));
    void *base = handle ? baseOfHandle(handle) : nullptr;
    if (!base) {
        if (handle)
            dlclose(handle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (win32::takeFailedAttach(base)) {
        dlclose(handle);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    ModuleTable &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Loaded &loaded = t.modules[base];
    loaded.handle = handle;
    ++loaded.references;
    return static_cast<HMODULE>(base);
}

BOOL WINAPI FreeLibrary(HMODULE module)
{
    void *handle = nullptr;
    {
        ModuleTable &t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.modules.find(module);
        if (it == t.modules.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        handle = it->second.handle;
        if (--it->second.references == 0)
            t.modules.erase(it);
    }
    // Unloading runs the library's destructors: no lock may be held.
    dlclose(handle);
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR nameOrOrdinal)
{
    void *symbol = nullptr;
    if (module && nameOrOrdinal) {
        ModuleTable &t = table();
        std::unique_lock<std::mutex> guard(t.lock);
        auto it = t.modules.find(module);
        if (it != t.modules.end()) {
            symbol = findSymbol(it->second.handle, module, nameOrOrdinal);
        } else {
            guard.unlock();
            if (void *handle = referenceLoaded(module)) {
                symbol = findSymbol(handle, module, nameOrOrdinal);
                dlclose(handle);
            }
        }
    }
    if (!symbol)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(symbol);
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size)
{
    std::string file = win32::modulePath(module ? static_cast<void *>(module) : programBase());
    if (file.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!path || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (file.size() >= size) {
        std::memcpy(path, file.data(), size - 1);
        path[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(path, file.c_str(), file.size() + 1);
    return static_cast<DWORD>(file.size());
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    if (!name)
        return static_cast<HMODULE>(programBase());
    std::string file = win32::libraryFileName(name);
    FindByName find{&file, nullptr};
    if (!file.empty())
        dl_iterate_phdr(matchLoadedObject, &find);
    if (!find.base)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return static_cast<HMODULE>(find.base);
}

}  // extern "C"
