/*
 * Loads VXPLUG32.DLL and resolves its calls by ordinal into one shared table that consoleApi hands
 * out by reference. Binding goes through a local table, so a failed lookup leaves the shared one
 * all null and callers need only test the pointer they use. A repeated bind succeeds at once.
 */
#include "admin/glue/console_imports.h"

#include <win32/module.h>

namespace qladmin {
namespace {

ConsoleApi bound;
HMODULE library = nullptr;

template <class F>
bool bind(F& out, WORD ordinal) {
    FARPROC p = GetProcAddress(library, MAKEINTRESOURCEA(ordinal));
    out = reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
    return p != nullptr;
}

}  // namespace

const ConsoleApi& consoleApi() { return bound; }

bool bindConsoleLibrary() {
    if (library) return true;
    library = LoadLibraryA("VXPLUG32.DLL");
    if (!library) return false;
    ConsoleApi a;
    if (!(bind(a.registerClass, CONSOLE_ORDINAL_REGISTER_CLASS) &&
          bind(a.registerMenuItem, CONSOLE_ORDINAL_REGISTER_MENU_ITEM) &&
          bind(a.registerBitmaps, CONSOLE_ORDINAL_REGISTER_BITMAPS) &&
          bind(a.releaseBitmaps, CONSOLE_ORDINAL_RELEASE_BITMAPS) &&
          bind(a.browse, CONSOLE_ORDINAL_BROWSE))) {
        FreeLibrary(library);
        library = nullptr;
        return false;
    }
    bound = a;
    return true;
}

void unbindConsoleLibrary() {
    // Cleared before the library is freed, so the table never points into unloaded code.
    bound = {};
    if (library) FreeLibrary(library);
    library = nullptr;
}

}  // namespace qladmin
