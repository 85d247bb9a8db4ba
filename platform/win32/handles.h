// The process-wide table of kernel-object handles.
//
// Every object behind a HANDLE derives from KernelObject and is held by
// shared_ptr: the table holds one reference, and anyone working with the
// object (a waiter, a running thread) holds another for as long as it does,
// so closing a handle never pulls an object from under a user.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include <win32/types.h>

namespace win32 {

class Waitable;

struct KernelObject {
    virtual ~KernelObject() = default;
    // The object as one a thread can wait for, or nullptr.
    virtual Waitable *asWaitable() { return nullptr; }
};

// Registers the object and returns its new handle. The value is never NULL
// nor INVALID_HANDLE_VALUE, and is not handed out again until about a billion
// other handles have been, so a stale handle fails instead of reaching a
// newer object.
HANDLE insertHandle(std::shared_ptr<KernelObject> obj);

// The object behind a live handle, or nullptr.
std::shared_ptr<KernelObject> lookupHandle(HANDLE h);

// The object behind a live handle as a T, or nullptr. Lookups are on the
// path of every wait and release, so the cheap checks come first (for a
// wait, whether the object is waitable at all; else its exact class), and
// only then the walk of the class hierarchy.
template <class T>
std::shared_ptr<T> lookupAs(HANDLE h)
{
    std::shared_ptr<KernelObject> object = lookupHandle(h);
    if (!object) {
        return nullptr;
    }
    KernelObject &kernelObject = *object;
    T *typed = nullptr;
    if constexpr (std::is_same_v<T, Waitable>) {
        typed = object->asWaitable();
    } else if (typeid(kernelObject) == typeid(T)) {
        typed = static_cast<T *>(object.get());
    } else {
        typed = dynamic_cast<T *>(object.get());
    }
    // Shares the lookup's reference instead of taking a second one.
    return typed ? std::shared_ptr<T>(std::move(object), typed) : nullptr;
}

// Drops the table's reference; false when the handle was not live.
bool removeHandle(HANDLE h);

}  // namespace win32
