// The handle table, CloseHandle and the per-thread last error.
#include "handles.h"

#include "id_table.h"

#include <win32/sync.h>

namespace win32 {
namespace {

// Never destroyed: threads and other libraries' destructors may still use
// handles while the process exits.
IdTable<KernelObject> &table()
{
    static auto *instance = new IdTable<KernelObject>(0);
    return *instance;
}

thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

HANDLE insertHandle(std::shared_ptr<KernelObject> obj)
{
    return reinterpret_cast<HANDLE>(table().insert(std::move(obj)));
}

std::shared_ptr<KernelObject> lookupHandle(HANDLE h)
{
    return table().lookup(reinterpret_cast<uintptr_t>(h));
}

bool removeHandle(HANDLE h)
{
    // The object may die here, outside the table's lock.
    return table().remove(reinterpret_cast<uintptr_t>(h)) != nullptr;
}

}  // namespace win32

extern "C" {

DWORD WINAPI GetLastError(void)
{
    return win32::lastError;
}

void WINAPI SetLastError(DWORD code)
{
    win32::lastError = code;
}

BOOL WINAPI CloseHandle(HANDLE object)
{
    if (!win32::removeHandle(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
