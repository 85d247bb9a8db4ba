/* Process attach and detach of libraries, and data shared by every process
 * that loads a library. */
#ifndef QL_WIN32_PROCESS_H
#define QL_WIN32_PROCESS_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library entry ------------------------------------------------------
 *
 * A library names its entry routine with QL_DLL_ENTRY at file scope:
 *
 *     static BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
 *     { ... }
 *     QL_DLL_ENTRY(DllMain)
 *
 * The routine is called with DLL_PROCESS_ATTACH from the library's
 * constructor, when it is loaded (at program start or by LoadLibraryA), and
 * with DLL_PROCESS_DETACH from its destructor, when it is unloaded (by the
 * last FreeLibrary or at exit). A library loaded, unloaded and loaded again
 * gets attach, detach, attach. `instance` is the library's module handle
 * (win32/module.h); `reserved` is always NULL. Threads are not announced.
 *
 * A routine that returns FALSE for the attach is called at once with
 * DLL_PROCESS_DETACH, so that it can undo a half-done attach, and is not
 * called again; LoadLibraryA then unloads the library and fails with
 * ERROR_DLL_INIT_FAILED.
 *
 * Keep the routine static: every library has one, and an exported one
 * could be bound to another library's routine of the same name. To be
 * unloadable at all, a C++ library must be built with -fno-gnu-unique,
 * since the loader never unloads a library that has unique symbols. */
#define DLL_PROCESS_DETACH 0u
#define DLL_PROCESS_ATTACH 1u
#define DLL_THREAD_ATTACH 2u
#define DLL_THREAD_DETACH 3u

typedef BOOL(WINAPI *QL_DLL_ENTRY_ROUTINE)(HINSTANCE instance, DWORD reason, LPVOID reserved);

/* Called by QL_DLL_ENTRY; `anchor` is any address inside the library. */
void QlRunProcessAttach(QL_DLL_ENTRY_ROUTINE routine, const void *anchor);
void QlRunProcessDetach(QL_DLL_ENTRY_ROUTINE routine, const void *anchor);

#define QL_DLL_ENTRY(routine)                                                              \
    static const char ql_dll_anchor_ = 0;                                                  \
    __attribute__((constructor)) static void ql_dll_attach_(void)                          \
    {                                                                                      \
        QlRunProcessAttach(routine, &ql_dll_anchor_);                                      \
    }                                                                                      \
    __attribute__((destructor)) static void ql_dll_detach_(void)                           \
    {                                                                                      \
        QlRunProcessDetach(routine, &ql_dll_anchor_);                                      \
    }

/* ---- Shared data section ------------------------------------------------
 *
 * A named array of 32-bit words that every process of the same user which
 * opens the same name sees, backed by a POSIX shared-memory object
 * "/ql-<uid>-<name>" of mode 0600 (with QL_SHARED_NAMESPACE set,
 * "/ql-<uid>-<namespace>-<name>": programs that set different namespaces do not
 * share their sections). The words are all 0 whenever no process
 * has the section open: the first opener clears them (also after a process
 * that held the section died), and the last closer removes the object.
 * Each word is read and changed only by atomic operations, so processes and
 * threads may use the words at the same time without a lock. */
typedef struct SharedSection SharedSection;

/* NULL when the name is empty, contains a slash or is longer than 200
 * characters, when words is 0 or above 1 << 20, when the object is owned by
 * another user or open by others with fewer words, or when the system
 * refuses it. */
SharedSection *OpenSharedSection(const char *name, size_t words);
/* Unmaps the section; the last closer in the machine removes it. */
void CloseSharedSection(SharedSection *section);

size_t SharedSectionWordCount(const SharedSection *section);
/* The operations below are sequentially consistent. An index outside the
 * section reads as 0 and changes nothing. */
uint32_t SharedSectionLoad(const SharedSection *section, size_t index);
void SharedSectionStore(SharedSection *section, size_t index, uint32_t value);
/* Adds delta (wrapping) and returns the new value. */
uint32_t SharedSectionAdd(SharedSection *section, size_t index, uint32_t delta);
/* Stores desired if the word holds expected; returns the value it held. */
uint32_t SharedSectionCompareExchange(SharedSection *section, size_t index, uint32_t expected,
                                      uint32_t desired);

#ifdef __cplusplus
}
#endif

#endif
