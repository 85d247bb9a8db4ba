// The handle table, CloseHandle and the per-thread last error.
#include "handles.h"

#include "id_table.h"
#include "thread_state.h"

#include <atomic>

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

// Handles closed so far. Counted after the handle has left the table, so a
// look-up remembered while the count still read the old value was made
// before the close, and no remembered look-up outlives a close.
std::atomic<uint64_t> closes{0};

}  // namespace

HANDLE insertHandle(std::shared_ptr<KernelObject> obj)
{
    return reinterpret_cast<HANDLE>(table().insert(std::move(obj)));
}

std::shared_ptr<KernelObject> lookupHandle(HANDLE h)
{
    const auto value = reinterpret_cast<uintptr_t>(h);
    // A thread without state yet (or no more) goes to the table each time.
    ThreadState *thread = currentThreadIfAny();
    if (thread == nullptr) {
        return table().lookup(value);
    }
    HandleMemo &memo = thread->handleMemos[(value / 4) % thread->handleMemos.size()];
    const uint64_t now = closes.load(std::memory_order_acquire);
    if (memo.value == value && memo.closes == now) {
        if (std::shared_ptr<KernelObject> object = memo.object.lock()) {
            return object;
        }
    }
    std::shared_ptr<KernelObject> object = table().lookup(value);
    if (object) {
        memo.value = value;
        memo.closes = now;
        memo.object = object;
    }
    return object;
}

bool removeHandle(HANDLE h)
{
    // The object may die here, outside the table's lock.
    std::shared_ptr<KernelObject> taken = table().remove(reinterpret_cast<uintptr_t>(h));
    if (!taken) {
        return false;
    }
    closes.fetch_add(1, std::memory_order_acq_rel);
    return true;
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
