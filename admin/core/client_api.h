// The client library's calls the snap-in makes, bound at run time from
// QLCLIENT32 (by ordinal where the library has one, else by name). Tests
// install a table of their own in its place.
#pragma once

#include <quillon/oam_api.h>
#include <quillon/qlclient.h>
#include <quillon/sdb_api.h>

namespace qladmin {

struct ClientApi {
    decltype(&::acsOpenStream) acsOpenStream = nullptr;
    decltype(&::acsAbortStream) acsAbortStream = nullptr;
    decltype(&::acsEventNotify) acsEventNotify = nullptr;
    decltype(&::acsFlushEventQueue) acsFlushEventQueue = nullptr;
    decltype(&::acsGetEventPoll) acsGetEventPoll = nullptr;
    decltype(&::qOamRequest) qOamRequest = nullptr;
    decltype(&::cOamRequest) cOamRequest = nullptr;
    decltype(&::sdbOpenConnection) sdbOpenConnection = nullptr;
    decltype(&::sdbCloseConnection) sdbCloseConnection = nullptr;
    decltype(&::sdbQueryVersions) sdbQueryVersions = nullptr;
    decltype(&::sdbSelectObject) sdbSelectObject = nullptr;
    decltype(&::sdbModifyObject) sdbModifyObject = nullptr;
    decltype(&::sdbInsertObject) sdbInsertObject = nullptr;
    decltype(&::sdbInsertAttribute) sdbInsertAttribute = nullptr;
    decltype(&::sdbDeleteAttribute) sdbDeleteAttribute = nullptr;
    decltype(&::sdbBackupPdsDataBase) sdbBackupPdsDataBase = nullptr;
    decltype(&::sdbUpdatePdsDataBase) sdbUpdatePdsDataBase = nullptr;
    decltype(&::sdbConvertDataBase) sdbConvertDataBase = nullptr;
    decltype(&::sdbCreateTemplate) sdbCreateTemplate = nullptr;
};

// The table in use. Until one is bound or installed every call answers
// badHandle, as for a stream that is not open.
const ClientApi& clientApi();
// Loads QLCLIENT32 and binds every call; false (and nothing bound) when the
// library or one of its calls is missing.
bool bindClientLibrary();
void unbindClientLibrary();
// Installs `api` (none: back to the unbound table). For tests.
void installClientApi(const ClientApi* api);

}  // namespace qladmin
