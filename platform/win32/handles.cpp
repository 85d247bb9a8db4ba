// The handle table, CloseHandle and the per-thread last error.
#include "handles.h"

#include <mutex>
#include <unordered_map>

#include <win32/sync.h>

namespace win32 {
namespace {

// Handle values step by four, as the interface's callers expect of handles,
// and come from a counter that only moves forward: a value comes back only
// once the counter has wrapped, and then only if it is free.
constexpr uintptr_t kHandleStep = 4;

class HandleTable {
public:
    HANDLE insert(std::shared_ptr<KernelObject> obj)
    {
        std::lock_guard<std::mutex> guard(lock_);
        uintptr_t value;
        do {
            next_ += kHandleStep;
            value = next_;
        } while (value == 0 || objects_.count(value) != 0);
        objects_.emplace(value, std::move(obj));
        return reinterpret_cast<HANDLE>(value);
    }

    std::shared_ptr<KernelObject> lookup(HANDLE h)
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = objects_.find(reinterpret_cast<uintptr_t>(h));
        return it == objects_.end() ? nullptr : it->second;
    }

    bool remove(HANDLE h)
    {
        std::shared_ptr<KernelObject> dropped;  // destroyed after the lock is let go
        std::lock_guard<std::mutex> guard(lock_);
        auto it = objects_.find(reinterpret_cast<uintptr_t>(h));
        if (it == objects_.end()) {
            return false;
        }
        dropped = std::move(it->second);
        objects_.erase(it);
        return true;
    }

private:
    std::mutex lock_;
    uintptr_t next_ = 0;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects_;
};

// Never destroyed: threads and other libraries' destructors may still use
// handles while the process exits.
HandleTable &table()
{
    static HandleTable *instance = new HandleTable;
    return *instance;
}

thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

HANDLE insertHandle(std::shared_ptr<KernelObject> obj)
{
    return table().insert(std::move(obj));
}

std::shared_ptr<KernelObject> lookupHandle(HANDLE h)
{
    return table().lookup(h);
}

bool removeHandle(HANDLE h)
{
    return table().remove(h);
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
