// The client library's calls a tool uses, bound at start the way the tools
// import them: by export ordinal where the library gives one, by name
// otherwise. The library is linked with the program, so the loader has
// mapped it before the first call; a call the library lacks leaves its
// pointer null and makes bind() fail.
#pragma once

#include <string>

#include <quillon/csta_api.h>
#include <quillon/qlclient.h>

namespace qltools {

struct ClientCalls {
    decltype(&acsAbortStream) abortStream = nullptr;          // ordinal 5
    decltype(&acsOpenStream) openStream = nullptr;            // ordinal 10
    decltype(&acsEnumServerNames) enumServerNames = nullptr;  // ordinal 12
    decltype(&acsEventNotify) eventNotify = nullptr;          // ordinal 23
    decltype(&acsGetEventPoll) getEventPoll = nullptr;        // ordinal 47
    decltype(&acsQueryAuthInfo) queryAuthInfo = nullptr;      // ordinal 87
    decltype(&cstaMakeCall) makeCall = nullptr;                // by name
    decltype(&cstaClearConnection) clearConnection = nullptr;  // by name
};

// Fills `calls` from the loaded client library; false, with what is missing
// in `error`, when the library or one of its calls cannot be found.
bool bindClientCalls(ClientCalls &calls, std::string &error);

}  // namespace qltools
