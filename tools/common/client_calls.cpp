/*
 * Looks up the client library's entry points in the already loaded module and stores them in the
 * caller's table. One Binder serves all the lookups and writes to the caller's error string, which
 * doubles as the failure flag: still empty at the end means every call was found.
 */
#include "tools/common/client_calls.h"

#include <win32/module.h>

namespace qltools {

namespace {

constexpr const char *kClientLibrary = "QLCLIENT32.DLL";

class Binder {
public:
    Binder(HMODULE module, std::string &error) : module_(module), error_(error) {}

    template <typename Fn>
    void byOrdinal(Fn &out, WORD ordinal, const char *name)
    {
        // The name only feeds the error text; nothing checks that the ordinal really exports that
        // function.
        out = cast<Fn>(GetProcAddress(module_, MAKEINTRESOURCE(ordinal)), name);
    }
    template <typename Fn>
    void byName(Fn &out, const char *name)
    {
        out = cast<Fn>(GetProcAddress(module_, name), name);
    }

private:
    template <typename Fn>
    Fn cast(FARPROC proc, const char *name)
    {
        // A miss doesn't stop the binding, so one run reports them all, as in "acsOpenStream,
        // cstaMakeCall".
        if (!proc)
            error_ += std::string(error_.empty() ? "" : ", ") + name;
        // Through void (*)(): the one pointer type any function pointer may pass.
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
    }

    HMODULE module_;
    std::string &error_;
};

}  // namespace

bool bindClientCalls(ClientCalls &calls, std::string &error)
{
    // Leftover text would count as a missing call below.
    error.clear();
    // Takes no reference on the module, so there is nothing to free.
    HMODULE module = GetModuleHandleA(kClientLibrary);
    if (!module) {
        error = std::string(kClientLibrary) + " is not loaded";
        return false;
    }
    Binder bind(module, error);
    bind.byOrdinal(calls.abortStream, 5, "acsAbortStream");
    bind.byOrdinal(calls.openStream, 10, "acsOpenStream");
    bind.byOrdinal(calls.enumServerNames, 12, "acsEnumServerNames");
    bind.byOrdinal(calls.eventNotify, 23, "acsEventNotify");
    bind.byOrdinal(calls.getEventPoll, 47, "acsGetEventPoll");
    bind.byOrdinal(calls.queryAuthInfo, 87, "acsQueryAuthInfo");
    bind.byName(calls.makeCall, "cstaMakeCall");
    bind.byName(calls.clearConnection, "cstaClearConnection");
    if (!error.empty()) {
        error = std::string(kClientLibrary) + " lacks " + error;
        return false;
    }
    return true;
}

}  // namespace qltools
