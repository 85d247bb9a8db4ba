// Opening a stream: argument tests, the service lookup, the key exchange
// with the Qserver's challenge, and the open request with the password
// answer. Also acsQueryAuthInfo, which stops after the key exchange.
#include "client/api/acs_stream.h"
#include "client/api/dllmain.h"
#include "client/api/key_reply.h"
#include "client/api/server_names.h"
#include "client/api/version_filter.h"
#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/login/encrypt.h"
#include "client/login/netclient.h"
#include "client/session/frame.h"
#include "client/session/sc_names.h"
#include "client/trace/trace.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

using ql::asn1::acs_asn_tbl;

// The limit handed to receiveKeyReply. The key exchange runs on the caller's own thread, so
// acsOpenStream and acsQueryAuthInfo can both be held here for ten seconds.
constexpr DWORD keyReplyWaitMs = 10000;
constexpr char libraryVersion[] = "2.31";

// Cuts rather than refuses: strnlen stops at N - 1, which keeps a byte for the NUL. A 4-byte field
// given "abcdef" ends up as "abc" and its NUL. Bytes after the NUL keep their old values.
template <size_t N>
void copyText(char (&field)[N], const char* text) {
    const size_t n = strnlen(text, N - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// AuthFlavourData: the key request's private data tells a directory login
// (with the workstation's connection number) from a bindery login.
struct AuthFlavour {
    // Room for the head and the longer, ten-byte data. The block is read through a PrivateData
    // pointer, hence the alignment, and its zeros end and pad the vendor name, which is copied
    // without its NUL.
    alignas(2) uint8_t block[QL_PRIVATE_HEAD_SIZE + 10] = {};
    const PrivateData* data() const { return reinterpret_cast<const PrivateData*>(block); }
};

// With connection number 0x01020304 a directory login sends 80 01 01 01 02 04 04 03 02 01, length
// 10, the number's low byte first. A bindery login sends just 80 01 01 01, length 4, and ignores
// the number.
void buildAuthFlavour(AuthFlavour& f, bool directory, uint32_t connectionNumber) {
    const char* vendor = directory ? "PDS" : "BINDERY";
    std::memcpy(f.block, vendor, std::strlen(vendor));
    const uint16_t length = directory ? 10 : 4;
    std::memcpy(f.block + 32, &length, 2);
    const uint8_t lead[6] = {0x80, 0x01, 0x01, 0x01, 0x02, 0x04};
    std::memcpy(f.block + QL_PRIVATE_HEAD_SIZE, lead, directory ? 6 : 4);
    for (int i = 0; directory && i < 4; ++i)
        f.block[QL_PRIVATE_HEAD_SIZE + 6 + i] = static_cast<uint8_t>(connectionNumber >> (8 * i));
}

// Holds large values at the 16-bit maximum instead of letting them wrap: 70000 becomes 65535,
// where a bare cast would give 4464.
uint16_t queueArgument(uint32_t v) { return static_cast<uint16_t>(std::min<uint32_t>(v, 0xFFFF)); }

// The destructor puts the old cursor back, so every early return in requestLoginKey restores it.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(libraryWaitCursor())) {}
    ~WaitCursor() { SetCursor(previous_); }

private:
    HCURSOR previous_;
};

// After the trace's open record: the close record follows it.
ResultCode failExchange(AcsStream* s, ResultCode rc) {
    // The session pointer is cleared so that the record doesn't keep a closed session. The record
    // itself stays allocated, because traceCloseNotify still takes it and the callers of
    // requestLoginKey free it.
    scClose(s->session);
    s->session = nullptr;
    traceCloseNotify(s);
    return rc;
}

struct QueueArguments {
    uint32_t sendLength, sendSpare, recvLength, recvSpare;
};

// On 0 the session is open and the caller must close it. On a negative result no open session is
// left, and the caller has only the record to free.
ResultCode requestLoginKey(AcsStream* s, InvokeIDType invokeIDType, StreamType streamType,
                           const char* serverID, const char* loginID, const char* appName,
                           const QueueArguments& q, KeyReply& reply) {
    s->serverID = strDup(serverID, sizeof(ServerID) - 1);
    s->loginID = strDup(loginID, sizeof(LoginID) - 1);
    s->appName = strDup(appName, sizeof(AppName) - 1);
    WaitCursor cursor;

    // The callback gets the lookup's address as an integer and fills it in during the enumeration.
    // An enumeration that succeeds without a match leaves found false, which is a different result
    // from a failed one.
    OpenLookup lookup{serverID, {}, false};
    ResultCode rc = scEnumServerNames(streamType, openEnumCB, reinterpret_cast<uintptr_t>(&lookup));
    if (rc < 0) return rc;
    if (!lookup.found) return serverNotFound;
    rc = scOpen(&s->session, s, invokeIDType, lookup.address, queueArgument(q.sendLength),
                queueArgument(q.sendSpare), queueArgument(q.recvLength), queueArgument(q.recvSpare));
    if (rc < 0) return rc;
    // The open is traced from here on, so later failures go through failExchange to pair it with a
    // close record. The returns above have nothing to pair.
    traceOpenNotify(s);

    MessageHeader header{};
    header.messageClass = acsRequest;
    header.messageType = ACSKeyRequest_PDU;
    ACSKeyRequest request{};
    copyText(request.loginID, loginID);
    DirLoginContext directory;
    // The directory context is held across the send and the wait for the reply, so both the failed
    // send and the normal path must release it.
    const bool viaDirectory = testDirectoryLogin(lookup.address, &directory);
    AuthFlavour flavour;
    buildAuthFlavour(flavour, viaDirectory, directory.connectionNumber);
    rc = scSend(s->session, &header, &request, flavour.data(), acs_asn_tbl);
    if (rc < 0) {
        releaseDirContext(&directory);
        return failExchange(s, rc);
    }

    rc = receiveKeyReply(s->session, keyReplyWaitMs, reply);
    releaseDirContext(&directory);
    if (rc < 0) return failExchange(s, rc);
    tracePDU(s->handle, QL_TRACE_RECEIVED, reply.header, reply.value, acs_asn_tbl, nullptr, nullptr);
    return 0;
}

bool readable(const char* text, size_t field) { return !IsBadStringPtrA(text, field); }

// Writing through a volatile pointer keeps the compiler from dropping the stores as dead just
// before the buffer's life ends.
void wipeSecret(char* p, size_t n) {
    volatile char* v = p;
    while (n--) *v++ = 0;
}

// The texts of an open, each cut to its field: nothing past a field's size
// is ever read, whether or not the caller's text ends inside it.
struct OpenTexts {
    ServerID serverID;
    LoginID loginID;
    char password[sizeof(LoginID)];  // a Password field
    AppName appName;
    Version apiVer;
    ~OpenTexts() { wipeSecret(password, sizeof password); }
};

}  // namespace

// QLCLIENT32 compares names as the C library does.
int compareNamesNoCase(const char* a, const char* b) { return strcasecmp(a, b); }

// The caller's handle is written only after the open request has been sent; on any failure it is
// left untouched. Success returns scSend's own result.
extern "C" ResultCode acsOpenStream(StreamHandle* acsHandle, InvokeIDType invokeIDType, InvokeID invokeID,
                                    StreamType streamType, const char* serverID, const char* loginID,
                                    const char* passwd, const char* applicationName, Level acsLevel,
                                    const char* apiVer, uint32_t sendQueueLength, uint32_t sendSpareBuffers,
                                    uint32_t recvQueueLength, uint32_t recvSpareBuffers,
                                    const PrivateData* privateData) {
    if (!loginID) loginID = "";
    if (!passwd) passwd = "";
    // All texts are tested before the first copy. A null login or password has already become an
    // empty text and passes.
    if (IsBadWritePtr(acsHandle, sizeof *acsHandle) || !readable(serverID, sizeof(ServerID)) ||
        !readable(loginID, sizeof(LoginID)) || !readable(passwd, sizeof(LoginID)) ||
        !readable(applicationName, sizeof(AppName)) || !readable(apiVer, sizeof(Version)))
        return badParameter;
    if ((invokeIDType != callerAssigned && invokeIDType != libraryAssigned) ||
        (streamType != cstaStream && streamType != oamStream))
        return badParameter;
    OpenTexts texts;
    copyText(texts.serverID, serverID);
    copyText(texts.loginID, loginID);
    copyText(texts.password, passwd);
    copyText(texts.appName, applicationName);
    copyText(texts.apiVer, apiVer);

    ACSOpenStream open{};
    // Tested before a record exists, so a refused version has nothing to undo.
    if (!filterVersion(streamType, texts.apiVer, open.apiVer)) return versionRefused;
    AcsStream* s = acsNewStream();
    if (!s) return noResources;

    KeyReply reply{};
    const QueueArguments queues{sendQueueLength, sendSpareBuffers, recvQueueLength, recvSpareBuffers};
    ResultCode rc = requestLoginKey(s, invokeIDType, streamType, texts.serverID, texts.loginID, texts.appName,
                                    queues, reply);
    if (rc < 0) {
        freeStreamMemory(s);
        return rc;
    }

    open.streamType = streamType;
    copyText(open.serverID, texts.serverID);
    // The condition groups as (login given, or not an auth reply). The login name from the reply
    // is thus used only when the caller gave none and the reply carries one.
    copyText(open.loginID, *texts.loginID || !reply.isAuthReply() ? texts.loginID : reply.auth().authInfo.authLoginID);
    open.cryptPass.length = 8;
    // The object ID and key come from the key reply, so the password answer can't be built before
    // the exchange is done. Only the scrambled form enters the request.
    ql::login::scramblePassword(static_cast<uint32_t>(reply.key().objectID), texts.password, reply.key().key.value,
                                open.cryptPass.value);
    copyText(open.applicationName, texts.appName);
    open.level = acsLevel;
    copyText(open.libVer, libraryVersion);

    // Set after the key exchange, whose reply is taken directly. notifyStream finds no routine or
    // window yet, since acsSetESR and acsEventNotify refuse the handle until the marker is open.
    scSetNotify(s->session, notifyStream);
    scSetAppStream(s->session);
    MessageHeader header{};
    header.messageClass = acsRequest;
    header.messageType = ACSOpenStream_PDU;
    header.invokeID = invokeID;
    rc = scSend(s->session, &header, &open, privateData, acs_asn_tbl);
    std::memset(open.cryptPass.value, 0, sizeof open.cryptPass.value);
    if (rc < 0) {
        // The record goes last: the close and its trace both still need it.
        scClose(s->session);
        traceCloseNotify(s);
        freeStreamMemory(s);
        return rc;
    }
    *acsHandle = s->handle;
    // This makes the handle usable: until the marker is open, acsFindStream returns null for it.
    s->marker.store(ACS_MARKER_OPEN);
    return rc;
}

extern "C" ResultCode acsQueryAuthInfo(const char* serverID, ACSAuthInfo* authInfo) {
    if (!readable(serverID, sizeof(ServerID)) || IsBadWritePtr(authInfo, sizeof *authInfo)) return badParameter;
    ServerID wanted;
    copyText(wanted, serverID);
    // A temporary record whose marker is never set, so its handle never passes acsFindStream.
    AcsStream* s = acsNewStream();
    if (!s) return noResources;
    KeyReply reply{};
    const ResultCode rc = requestLoginKey(s, libraryAssigned, cstaStream, wanted, "", "", {}, reply);
    if (rc < 0) {
        freeStreamMemory(s);
        return rc;
    }
    traceCloseNotify(s);
    scClose(s->session);
    freeStreamMemory(s);
    // Without an auth reply the caller gets a zeroed record whose type says login and password.
    if (reply.isAuthReply()) {
        *authInfo = reply.auth().authInfo;
    } else {
        *authInfo = {};
        authInfo->authType = ACS_AUTH_LOGIN_AND_PASSWORD;
    }
    return 0;
}
