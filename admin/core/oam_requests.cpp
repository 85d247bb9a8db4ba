// Opening the OAM stream, choosing the Qserver and sending the Qserver's and
// the CSTA server's administration requests.
#include "admin/core/client_api.h"
#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/core/strings.h"

#include <quillon/acs.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace qladmin {
namespace {

// Holds the selector that QserverRequest runs before each request; it is empty until
// setQserverSelector fills it.
std::function<int()>& qserverSelector() {
    static std::function<int()> s;
    return s;
}

// The reply of a multi-part request.
uint16_t partsOf(uint16_t request, bool csrv) {
    return csrv ? csrvReplyOf(request) : qoamReplyOf(request);
}

// Checks the driver the versions reply names; reports and answers false
// when the Qserver is not one to administer here.
bool usableDriver(const SDBQueryVersionsConfEvent& v) {
    // The type is tested before the state, so a driver that fails both is reported once, for its
    // type.
    EventWindow& ew = eventWindow();
    if (v.driverType != 0x20) {
        ew.reportError(ErrApplication, 31575, v.driverType);
        return false;
    }
    if (v.driverState != 1) {
        ew.reportError(ErrApplication, 242, v.driverState);
        return false;
    }
    return true;
}

// Answers 0 on success, the library's negative code when sending fails, and -1 when the wait or
// the progress dialog does not end well. A mode other than waitReply and waitParts returns as soon
// as the request is sent.
int adminRequest(bool csrv, HWND parent, uint16_t code, const void* data, int mode,
                 unsigned statusString, const uint8_t** reply) {
    EventWindow& ew = eventWindow();
    const StreamHandle stream = csrv ? ew.csrvStream : ew.oamStream;
    const uint16_t replyClass = csrv ? csrvConf : qoamConf;
    // Set before sending, so the reply finds its expectation in place whenever its event is
    // handled.
    if (mode == waitReply || mode == waitParts)
        ew.expect({stream, replyClass, partsOf(code, csrv), 0, true});
    // Without a stream the library is not called; the negative value made up here takes the same
    // error path as a failed send.
    const ResultCode rc = !stream ? (csrv ? badHandle : ResultCode(-1))
                          : csrv  ? clientApi().cOamRequest(stream, 0, code, data)
                                  : clientApi().qOamRequest(stream, 0, code, data);
    if (rc < 0) {
        ew.expect({});
        ew.reportError(ErrLibrary, 241, -rc);
        return rc;
    }
    if (mode == waitReply) {
        if (ew.waitForCompletion() != 1) return -1;
        // Points into the window's own event storage, which the next event overwrites or frees.
        // The caller must copy what it needs before messages are dispatched again.
        if (reply) *reply = ew.currentEvent() + 8;
        return 0;
    }
    if (mode == waitParts) {
        // Clears what an earlier reply left. Parts are accepted only while the progress dialog is
        // up (see answersPart), so gathering starts after this.
        ew.dropRecords();
        const HWND owner = ew.errorOwner;
        const int result = ew.ui().runProgress(parent, loadString(statusString));
        ew.errorOwner = owner;
        ew.progressClosed();
        ew.expect({});
        // On IDOK the records stay in the EventWindow for the caller to fetch with takeRecords;
        // any other result discards the partial set.
        if (result == IDOK) return 0;
        ew.dropRecords();
        return -1;
    }
    ew.expect({});
    return 0;
}

}  // namespace

// The application name of both streams: the snap-in module's file name
// without its extension, cut to the field.
std::string snapinAppName() {
    // Looks up the module that contains this very function. The directory goes first, so that a
    // dot in it cannot cut the name: "/opt/a.b/libqladmin32.so" becomes "qladmin32".
    Dl_info info{};
    std::string name = dladdr(reinterpret_cast<void*>(&snapinAppName), &info) && info.dli_fname
                           ? info.dli_fname
                           : "qladmin32";
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.compare(0, 3, "lib") == 0) name.erase(0, 3);  // libqladmin32.so is QLADMIN32's file
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    return name.substr(0, 20);
}

// Answers 0 once the stream is confirmed and its version accepted, otherwise the library's code or
// -1. The new handle replaces oamStream without aborting an old one, which is why SelectQserver
// aborts first.
int OpenOamStream(const std::string& serverName, bool report) {
    EventWindow& ew = eventWindow();
    if (serverName.empty() || serverName.size() > kMaxServerName) {
        if (report) ew.reportError(ErrLibrary, 2, -badParameter);
        return badParameter;
    }
    const std::string serverID = kQserverServicePrefix + serverName;
    StreamHandle stream = 0;
    ResultCode rc = clientApi().acsOpenStream(&stream, callerAssigned, 0, oamStream,
                                              serverID.c_str(), "", "", snapinAppName().c_str(), 1,
                                              "QL3", 10, 5, 50, 5, nullptr);
    if (rc < 0) {
        if (report) ew.reportError(ErrLibrary, 2, -rc);
        return rc;
    }
    // Must be stored before the wait: onLibraryEvent takes no event while oamStream is 0, so the
    // confirmation would never be read.
    ew.oamStream = stream;
    rc = clientApi().acsEventNotify(stream, ew.window(), ew.eventMessage(), FALSE);
    if (rc < 0) {
        ew.abortOamStream();
        if (report) ew.reportError(ErrLibrary, 3, -rc);
        return rc;
    }
    // The handlers that run during the wait read this flag, so a quiet open stays quiet there too.
    // It goes back to 1 whether the wait succeeds or fails.
    ew.reportErrors = report;
    ew.expect({stream, acsConf, ACSOpenStreamConfEvent_PDU, 0, true});
    const int done = ew.waitForCompletion();
    ew.reportErrors = 1;
    if (done != 1) {
        ew.abortOamStream();
        return -1;
    }
    const auto conf = ew.body<ACSOpenStreamConfEvent>(12);
    // Only the first three characters count; whatever follows "LQ3" is accepted.
    if (std::strncmp(conf.apiVer, "LQ3", 3) != 0) {
        ew.reportError(ErrApplication, 319, 0);
        ew.abortOamStream();
        return -1;
    }
    ew.serverName = serverName;
    ew.qserverObject = "QL" + serverName;
    return 0;
}

// Answers 1 for success and 0 for failure, the reverse of OpenOamStream. An OAM stream must be
// open already: it supplies serverName, and onLibraryEvent takes no events without it.
int OpenCsrvStream(bool report) {
    EventWindow& ew = eventWindow();
    char serverID[64];
    std::snprintf(serverID, sizeof serverID, "%s#%s#%s#%s", "PELMORA", "CSRV_OAM", "OAM", ew.serverName.c_str());
    StreamHandle stream = 0;
    ResultCode rc = clientApi().acsOpenStream(&stream, callerAssigned, 0, oamStream, serverID, "", "",
                                              snapinAppName().c_str(), 1, "QL1", 10, 5, 50, 5, nullptr);
    if (rc < 0) {
        if (report && rc == serverNotFound) ew.reportError(ErrApplication, 262, 0);
        else if (report) ew.reportError(ErrLibrary, 2, -rc);
        return 0;
    }
    ew.csrvStream = stream;
    rc = clientApi().acsEventNotify(stream, ew.window(), ew.eventMessage(), FALSE);
    if (rc < 0) {
        ew.abortCsrvStream();
        if (report) ew.reportError(ErrLibrary, 3, -rc);
        return 0;
    }
    ew.expect({stream, acsConf, ACSOpenStreamConfEvent_PDU, 0, true});
    if (ew.waitForCompletion() != 1) {
        ew.abortCsrvStream();
        return 0;
    }
    return 1;
}

// Splits the name at its first dot: "QLMAIN.sales.org" gives object "QLMAIN", server "MAIN" and
// context "sales.org". On success errorReported keeps the caller's value.
int SelectQserver(const std::string& objectName, bool& errorReported) {
    EventWindow& ew = eventWindow();
    const size_t dot = objectName.find('.');
    const std::string own = objectName.substr(0, dot);
    const std::string context = dot == std::string::npos ? "" : objectName.substr(dot + 1);
    if (ew.oamStream && own == ew.qserverObject) return 0;
    ew.abortOamStream();
    ew.abortCsrvStream();
    ew.sdbContext = context;
    // "QL" and at least one character of server name.
    if (own.size() > 2 && OpenOamStream(own.substr(2), true) == 0) {
        SDBQueryVersionsConfEvent versions{};
        if (SdbVersionsRequest(&versions, true) == 0 && usableDriver(versions) &&
            SdbOpenRequest(true, true) == 0)
            return 0;
        // OpenOamStream has already set qserverObject, so a stream left open here would make the
        // next call for this name return 0 at once.
        ew.abortOamStream();
    } else if (own.size() <= 2) {
        ew.reportError(ErrLibrary, 2, -badParameter);
    }
    errorReported = true;
    return -1;
}

// The result is 1 on every path, connected or not; after a failed attempt oamStream is 0.
int ConnectDefaultQserver(const std::string& defaultQserver) {
    EventWindow& ew = eventWindow();
    // The object name less its "QL"; a name with nothing after it is none.
    if (defaultQserver.size() <= 2) return 1;
    if (OpenOamStream(defaultQserver.substr(2), true) != 0) return 1;
    SDBQueryVersionsConfEvent versions{};
    if (SdbVersionsRequest(&versions, true) != 0 || !usableDriver(versions)) {
        ew.abortOamStream();
        return 1;
    }
    if (SdbOpenRequest(true, true) != 0) ew.abortOamStream();
    return 1;
}

void setQserverSelector(std::function<int()> selector) { qserverSelector() = std::move(selector); }

int QserverRequest(HWND parent, uint16_t code, const void* data, int mode, unsigned statusString,
                   const uint8_t** reply) {
    // Runs before adminRequest reads oamStream, so a stream the selector opens is the one used. A
    // nonzero answer ends the request with nothing sent.
    if (qserverSelector() && qserverSelector()() != 0) return -1;
    return adminRequest(false, parent, code, data, mode, statusString, reply);
}

int CsrvRequest(HWND parent, uint16_t code, const void* data, int mode, unsigned statusString,
                const uint8_t** reply) {
    return adminRequest(true, parent, code, data, mode, statusString, reply);
}

}  // namespace qladmin
