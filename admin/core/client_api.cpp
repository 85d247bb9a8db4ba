#include "admin/core/client_api.h"

#include <win32/module.h>

namespace qladmin {
namespace {

// The stand-in of every call while nothing is bound.
template <class... Args>
ResultCode notBound(Args...) { return badHandle; }

// Left undefined, so that a table entry which is not a function pointer returning ResultCode fails
// to compile.
template <class F>
struct Unbound;
template <class... Args>
struct Unbound<ResultCode (*)(Args...)> {
    static constexpr ResultCode (*call)(Args...) = &notBound<Args...>;
};
// The argument serves to deduce the type; its value is ignored.
template <class F>
F unbound(F) { return Unbound<F>::call; }

ClientApi unboundTable() {
    ClientApi a;
    a.acsOpenStream = unbound(a.acsOpenStream);
    a.acsAbortStream = unbound(a.acsAbortStream);
    a.acsEventNotify = unbound(a.acsEventNotify);
    a.acsFlushEventQueue = unbound(a.acsFlushEventQueue);
    a.acsGetEventPoll = unbound(a.acsGetEventPoll);
    a.qOamRequest = unbound(a.qOamRequest);
    a.cOamRequest = unbound(a.cOamRequest);
    a.sdbOpenConnection = unbound(a.sdbOpenConnection);
    a.sdbCloseConnection = unbound(a.sdbCloseConnection);
    a.sdbQueryVersions = unbound(a.sdbQueryVersions);
    a.sdbSelectObject = unbound(a.sdbSelectObject);
    a.sdbModifyObject = unbound(a.sdbModifyObject);
    a.sdbInsertObject = unbound(a.sdbInsertObject);
    a.sdbInsertAttribute = unbound(a.sdbInsertAttribute);
    a.sdbDeleteAttribute = unbound(a.sdbDeleteAttribute);
    a.sdbBackupPdsDataBase = unbound(a.sdbBackupPdsDataBase);
    a.sdbUpdatePdsDataBase = unbound(a.sdbUpdatePdsDataBase);
    a.sdbConvertDataBase = unbound(a.sdbConvertDataBase);
    a.sdbCreateTemplate = unbound(a.sdbCreateTemplate);
    return a;
}

const ClientApi kUnbound = unboundTable();
ClientApi bound;
const ClientApi* current = &kUnbound;
HMODULE library = nullptr;

// By ordinal where the library exports one, else by name.
template <class F>
bool bind(F& out, WORD ordinal, const char* name) {
    // Ordinal 0 means that none is known and goes straight to the name. A failed ordinal lookup
    // falls back to the name as well.
    FARPROC p = ordinal ? GetProcAddress(library, MAKEINTRESOURCEA(ordinal)) : nullptr;
    if (!p) p = GetProcAddress(library, name);
    out = reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
    return p != nullptr;
}

}  // namespace

const ClientApi& clientApi() { return *current; }

bool bindClientLibrary() {
    if (current == &bound) return true;
    library = LoadLibraryA("QLCLIENT32.DLL");
    if (!library) return false;
    ClientApi a;
    const bool ok = bind(a.acsOpenStream, 10, "acsOpenStream") &&
                    bind(a.acsAbortStream, 5, "acsAbortStream") &&
                    bind(a.acsEventNotify, 23, "acsEventNotify") &&
                    bind(a.acsFlushEventQueue, 19, "acsFlushEventQueue") &&
                    bind(a.acsGetEventPoll, 47, "acsGetEventPoll") &&
                    bind(a.qOamRequest, 0, "qOamRequest") && bind(a.cOamRequest, 0, "cOamRequest") &&
                    bind(a.sdbOpenConnection, 0, "sdbOpenConnection") &&
                    bind(a.sdbCloseConnection, 0, "sdbCloseConnection") &&
                    bind(a.sdbQueryVersions, 0, "sdbQueryVersions") &&
                    bind(a.sdbSelectObject, 0, "sdbSelectObject") &&
                    bind(a.sdbModifyObject, 0, "sdbModifyObject") &&
                    bind(a.sdbInsertObject, 0, "sdbInsertObject") &&
                    bind(a.sdbInsertAttribute, 0, "sdbInsertAttribute") &&
                    bind(a.sdbDeleteAttribute, 0, "sdbDeleteAttribute") &&
                    bind(a.sdbBackupPdsDataBase, 0, "sdbBackupPdsDataBase") &&
                    bind(a.sdbUpdatePdsDataBase, 0, "sdbUpdatePdsDataBase") &&
                    bind(a.sdbConvertDataBase, 0, "sdbConvertDataBase") &&
                    bind(a.sdbCreateTemplate, 0, "sdbCreateTemplate");
    if (!ok) {
        FreeLibrary(library);
        library = nullptr;
        return false;
    }
    bound = a;
    current = &bound;
    return true;
}

void unbindClientLibrary() {
    // The table is switched before the library is freed, so clientApi() does not lead into
    // unloaded code. A table installed from outside stays in use.
    if (current == &bound) current = &kUnbound;
    if (library) FreeLibrary(library);
    library = nullptr;
}

void installClientApi(const ClientApi* api) { current = api ? api : &kUnbound; }

}  // namespace qladmin
