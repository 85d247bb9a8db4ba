/* Run-time loading of libraries in the Win32 stand-in.
 *
 * A module handle (HMODULE, HINSTANCE) is the address at which the module's
 * file is mapped, so the handle a library's entry routine receives (see
 * win32/process.h) is the one LoadLibraryA returns for it.
 *
 * Names. LoadLibraryA maps a library name of the other platform to the file
 * of our shared library for it: the part after the last backslash, less a
 * ".DLL" ending (of any case), in lower case, with "lib" before and ".so"
 * after it. So "VXINTL32.DLL" and "C:\\NET\\vxintl32" both name
 * "libvxintl32.so". A name that contains a slash is a path of this system
 * and is loaded as it is.
 *
 * Search. The file is looked for, in this order:
 *   1. in each directory of the colon-separated list in QL_LIBRARY_PATH;
 *   2. in the directory of the module that calls LoadLibraryA;
 *   3. by the system's loader, on its default path (LD_LIBRARY_PATH, the
 *      run path, the system directories).
 * The first file found is the one loaded; if it cannot be loaded, the call
 * fails rather than try a later copy.
 *
 * Ordinals. A library that is imported by ordinal exports a table of
 * {ordinal, name} pairs under the C symbol ql_ordinal_table, ended by an
 * entry with ordinal 0; GetProcAddress(module, MAKEINTRESOURCE(n)) finds n in
 * it and resolves the name. Define it with QL_ORDINAL_TABLE:
 *
 *     QL_ORDINAL_TABLE = { {1, "WEP"}, {10, "acsOpenStream"}, {0, NULL} };
 */
#ifndef QL_WIN32_MODULE_H
#define QL_WIN32_MODULE_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QL_LIBRARY_PATH_VARIABLE "QL_LIBRARY_PATH"

typedef struct QL_ORDINAL_ENTRY {
    WORD ordinal;
    const char *name;
} QL_ORDINAL_ENTRY;

#ifdef __cplusplus
#define QL_ORDINAL_LINKAGE extern "C"
#else
#define QL_ORDINAL_LINKAGE
#endif
#define QL_ORDINAL_TABLE                                                              \
    QL_ORDINAL_LINKAGE __attribute__((visibility("default"))) const QL_ORDINAL_ENTRY \
        ql_ordinal_table[]

/* Loads the library (once per process; later calls count references) and
 * returns its handle. NULL with ERROR_MOD_NOT_FOUND when no file is found or
 * it cannot be loaded, ERROR_DLL_INIT_FAILED when its entry routine refused
 * the process attach (the library is unloaded again). */
HMODULE WINAPI LoadLibraryA(LPCSTR name);
#define LoadLibrary LoadLibraryA

/* Drops one reference taken by LoadLibraryA; the last one unloads the
 * library, which runs its process detach. FALSE with ERROR_INVALID_HANDLE
 * for a handle that LoadLibraryA did not return or that is already free. */
BOOL WINAPI FreeLibrary(HMODULE module);

/* An entry point of the module itself (not of the libraries it uses), by
 * name or by ordinal (MAKEINTRESOURCE). NULL with ERROR_PROC_NOT_FOUND. */
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR nameOrOrdinal);

/* The path of the module's file; NULL names the program. The result is cut
 * to fit and always NUL-terminated: the return value is then `size` and the
 * last error ERROR_INSUFFICIENT_BUFFER. 0 on failure. */
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);
#define GetModuleFileName GetModuleFileNameA

/* The handle of a module already loaded in the process, named as for
 * LoadLibraryA; NULL names the program. No reference is taken. */
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
#define GetModuleHandle GetModuleHandleA

#ifdef __cplusplus
}
#endif

#endif
