// Runs a library's entry routine from its constructor and destructor.
//
// Only the libraries whose attach was refused are remembered: they must not
// be called again at detach, and LoadLibraryA must learn that the load
// failed. The routine itself is always called with no lock held, since it
// may call back into this library.
#include <dlfcn.h>

#include <mutex>
#include <set>

#include <win32/process.h>

#include "module_base.h"
#include "window_internal.h"

namespace {

struct AttachState {
    std::mutex lock;
    std::set<void *> refused;        // detach already ran, skip it
    std::set<void *> refusedUnseen;  // LoadLibraryA has not reported it yet
};

// Never destroyed: library destructors run after this library's statics
// would have been torn down at exit.
AttachState &state()
{
    static AttachState *instance = new AttachState;
    return *instance;
}

}  // namespace

namespace win32 {

void *moduleBaseOf(const void *address)
{
    Dl_info info;
    if (!address || !dladdr(address, &info))
        return nullptr;
    return info.dli_fbase;
}

bool takeFailedAttach(void *base)
{
    AttachState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.refusedUnseen.erase(base) != 0;
}

}  // namespace win32

extern "C" {

void QlRunProcessAttach(QL_DLL_ENTRY_ROUTINE routine, const void *anchor)
{
    void *base = win32::moduleBaseOf(anchor);
    auto instance = static_cast<HINSTANCE>(base);
    if (routine(instance, DLL_PROCESS_ATTACH, nullptr))
        return;
    routine(instance, DLL_PROCESS_DETACH, nullptr);
    win32::forgetModuleClasses(instance);
    AttachState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.refused.insert(base);
    s.refusedUnseen.insert(base);
}

void QlRunProcessDetach(QL_DLL_ENTRY_ROUTINE routine, const void *anchor)
{
    void *base = win32::moduleBaseOf(anchor);
    {
        AttachState &s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        s.refusedUnseen.erase(base);
        if (s.refused.erase(base))
            return;
    }
    auto instance = static_cast<HINSTANCE>(base);
    routine(instance, DLL_PROCESS_DETACH, nullptr);
    // The library's code goes away with it: so must its window classes.
    win32::forgetModuleClasses(instance);
}

}  // extern "C"
