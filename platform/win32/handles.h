// The process-wide table of kernel-object handles.
//
// Every object behind a HANDLE derives from KernelObject and is held by
// shared_ptr: the table holds one reference, and anyone working with the
// object (a waiter, a running thread) holds another for as long as it does,
// so closing a handle never pulls an object from under a user.
#pragma once

#include <memory>

#include <win32/types.h>

namespace win32 {

struct KernelObject {
    virtual ~KernelObject() = default;
};

// Registers the object and returns its new handle. The value is never NULL
// nor INVALID_HANDLE_VALUE, and is not handed out again until about a billion
// other handles have been, so a stale handle fails instead of reaching a
// newer object.
HANDLE insertHandle(std::shared_ptr<KernelObject> obj);

// The object behind a live handle, or nullptr.
std::shared_ptr<KernelObject> lookupHandle(HANDLE h);

template <class T>
std::shared_ptr<T> lookupAs(HANDLE h)
{
    return std::dynamic_pointer_cast<T>(lookupHandle(h));
}

// Drops the table's reference; false when the handle was not live.
bool removeHandle(HANDLE h);

}  // namespace win32
