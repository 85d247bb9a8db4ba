// Opening a stream: the service lookup through the name server, a handle
// for the new record, the key exchange, and the open request with either
// password answer: the 8-byte hash, or the password enciphered in 40 bytes
// when the Qserver asks for it. Also acsQueryAuthInfo and acsGetFile.
#include "client/api/server_names.h"
#include "client/api/version_filter.h"
#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/login/encrypt.h"
#include "client/session/sc.h"
#include "client/session/sc_names.h"
#include "client/trace/trace.h"
#include "unix/acs_stream.h"
#include "unix/auth_flavour.h"
#include "unix/cxi_records.h"
#include "unix/encode.h"
#include "unix/strutil.h"

#include <quillon/libqlclient.h>

#include <cstdlib>
#include <cstring>

namespace {

const ql::asn1::Module& acs = ql::asn1::acs_unix_asn_tbl;
constexpr DWORD kKeyReplyWaitMs = 10000;
constexpr char kLibraryVersion[] = "2.22";
constexpr int32_t kEncodeTypeEnciphered = 3;

// The key exchange's answer, decoded: ACSKeyReply, ACSAuthReply or
// ACSAuthReplyTwo, whose first two fields are the same.
struct KeyReply {
    MessageHeader header;
    alignas(8) uint8_t value[sizeof(ACSAuthReplyTwo)];
    const ACSKeyReply& key() const { return *reinterpret_cast<const ACSKeyReply*>(value); }
    bool enciphered() const {
        return header.messageType == ACSAuthReplyTwo_PDU &&
               reinterpret_cast<const ACSAuthReplyTwo*>(value)->encodeType == kEncodeTypeEnciphered;
    }
};

// The key request's private data: the flavour of this library's login.
struct AuthFlavour {
    alignas(2) uint8_t block[QL_PRIVATE_HEAD_SIZE + sizeof qlunix::kFlavourData] = {};
    AuthFlavour() {
        std::memcpy(block, qlunix::kFlavourVendor, sizeof qlunix::kFlavourVendor - 1);
        const uint16_t length = sizeof qlunix::kFlavourData;
        std::memcpy(block + 32, &length, 2);
        std::memcpy(block + QL_PRIVATE_HEAD_SIZE, qlunix::kFlavourData, sizeof qlunix::kFlavourData);
    }
    const PrivateData* data() const { return reinterpret_cast<const PrivateData*>(block); }
};

// A text of the caller read up to its NUL or its field, whichever is first.
template <size_t N>
void copyText(char (&field)[N], const char* text) {
    const size_t n = strnlen(text, N - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

char* dupText(const char* text, size_t field) {
    const size_t n = strnlen(text, field - 1);
    auto* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

void wipe(void* p, size_t n) {
    volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
    while (n--) *v++ = 0;
}

// The name compared is the caller's text read up to its field: no byte past
// a ServerID's 49 is looked at.
ResultCode lookUp(int32_t streamType, const char* serverID, uint8_t address[12]) {
    char name[sizeof(ServerID)];
    copyText(name, serverID);
    OpenLookup lookup{name, {}, false};
    const ResultCode rc = scEnumServerNames(streamType, openEnumCB, reinterpret_cast<uintptr_t>(&lookup));
    if (rc != 0) return rc;
    if (!lookup.found) return serverNotFound;
    std::memcpy(address, lookup.address, 12);
    return 0;
}

ResultCode exchangeKeys(AcsStream* s, const char* loginID, KeyReply& reply) {
    MessageHeader header{};
    header.messageClass = acsRequest;
    header.messageType = ACSKeyRequest_PDU;
    ACSKeyRequest request{};
    copyText(request.loginID, loginID);
    const AuthFlavour flavour;
    ResultCode rc = scSend(s->session, &header, &request, flavour.data(), acs);
    if (rc < 0) return rc;

    const uint8_t* pdu = nullptr;
    rc = scReceive(s->session, nullptr, &reply.header, &pdu, nullptr, kKeyReplyWaitMs);
    if (rc < 0) return rc;
    const MessageHeader& h = reply.header;
    const bool expected = h.messageClass == acsConf &&
                          (h.messageType == ACSKeyReply_PDU || h.messageType == ACSAuthReply_PDU ||
                           h.messageType == ACSAuthReplyTwo_PDU);
    size_t needed = 0;
    if (!expected || ql::asn1::decodePDU(acs, h.messageType, pdu, h.pduLength, reply.value,
                                         sizeof reply.value, &needed) != ql::asn1::CodecStatus::ok) {
        scReleaseMsg(s->session, nullptr);
        return streamError;
    }
    tracePDU(s->handle, QL_TRACE_RECEIVED, h, reply.value, acs, nullptr, nullptr);
    scReleaseMsg(s->session, nullptr);
    scSetAppStream(s->session);
    return 0;
}

// The password answer the reply asks for. A password too long for the
// 40-byte form is refused rather than cut, so that it never fails later as
// a wrong password the user did not type.
ResultCode answer(const KeyReply& reply, const char* passwd, CryptPassword& out) {
    char password[sizeof(LoginID)];
    copyText(password, passwd);
    ResultCode rc = 0;
    if (reply.enciphered()) {
        out.length = qlunix::kEncodedPasswordSize;
        if (!qlunix::encodePassword(password, reply.key().key.value, out.value)) rc = badParameter;
    } else {
        out.length = 8;
        ql::login::scramblePassword(static_cast<uint32_t>(reply.key().objectID), password,
                                    reply.key().key.value, out.value);
    }
    wipe(password, sizeof password);
    return rc;
}

ResultCode sendOpen(AcsStream* s, const KeyReply& reply, InvokeID invokeID, StreamType streamType,
                    const char* passwd, Level level, const ACSOpenStream& filtered,
                    const PrivateData* privateData) {
    ACSOpenStream open = filtered;
    open.streamType = streamType;
    copyText(open.serverID, s->serverID);
    copyText(open.loginID, s->loginID);
    copyText(open.applicationName, s->appName);
    open.level = level;
    copyText(open.libVer, kLibraryVersion);
    ResultCode rc = answer(reply, passwd, open.cryptPass);
    if (rc == 0) {
        MessageHeader header{};
        header.messageClass = acsRequest;
        header.messageType = ACSOpenStream_PDU;
        header.invokeID = invokeID;
        rc = scSend(s->session, &header, &open, privateData, acs);
    }
    wipe(&open.cryptPass, sizeof open.cryptPass);
    return rc;
}

// Undoes a failed open: nothing of the stream stays behind. The close entry
// of the trace follows the open entry once one was written.
ResultCode failOpen(AcsStream* s, ResultCode rc) {
    if (s->session) {
        scClose(s->session);
        traceCloseNotify(s);
    }
    freeStream(s);
    return rc;
}

}  // namespace

// libqlclient folds letters with its own table.
int compareNamesNoCase(const char* a, const char* b) { return qlunix::strICmp(a, b); }

extern "C" ResultCode acsOpenStream(StreamHandle* acsHandle, InvokeIDType invokeIDType, InvokeID invokeID,
                                    StreamType streamType, const char* serverID, const char* loginID,
                                    const char* passwd, const char* applicationName, Level acsLevel,
                                    const char* apiVer, uint32_t, uint32_t, uint32_t, uint32_t,
                                    const PrivateData* privateData) {
    if ((invokeIDType != callerAssigned && invokeIDType != libraryAssigned) ||
        (streamType != cstaStream && streamType != oamStream))
        return badParameter;
    if (!acsHandle || !serverID || !loginID || !passwd || !applicationName || !apiVer) return badParameter;
    ACSOpenStream filtered{};
    char version[sizeof(Version)];
    copyText(version, apiVer);
    if (!filterVersion(streamType, version, filtered.apiVer)) return versionRefused;

    uint8_t address[12];
    ResultCode rc = lookUp(streamType, serverID, address);
    if (rc != 0) return rc;
    AcsStream* s = newStream();
    if (!s) return noResources;
    s->handle = allocHandle(s);
    if (!s->handle) return failOpen(s, noResources);
    s->serverID = dupText(serverID, sizeof(ServerID));
    s->loginID = dupText(loginID, sizeof(LoginID));
    s->appName = dupText(applicationName, sizeof(AppName));
    if (!s->serverID || !s->loginID || !s->appName) return failOpen(s, noResources);
    rc = scOpen(&s->session, s, invokeIDType, address, 0, 0, 0, 0);
    if (rc != 0) {
        s->session = nullptr;
        return failOpen(s, rc);
    }
    traceOpenNotify(s);

    KeyReply reply{};
    rc = exchangeKeys(s, loginID, reply);
    if (rc == 0) rc = sendOpen(s, reply, invokeID, streamType, passwd, acsLevel, filtered, privateData);
    if (rc < 0) return failOpen(s, rc);
    s->magic = ACS_MAGIC_OPEN;
    *acsHandle = s->handle;
    return rc;
}

// A fixed answer after the name is found; the Qserver is never asked.
extern "C" ResultCode acsQueryAuthInfo(const char* serverID, ACSAuthInfo* authInfo) {
    if (!serverID || !authInfo) return badParameter;
    *authInfo = {};
    authInfo->authType = ACS_AUTH_LOGIN_AND_PASSWORD;
    uint8_t address[12];
    ResultCode rc = lookUp(cstaStream, serverID, address);
    if (rc == serverNotFound) rc = lookUp(oamStream, serverID, address);
    return rc;
}

extern "C" int acsGetFile(StreamHandle acsHandle) {
    AcsStream* s = findStream(acsHandle, false);
    return s ? cxiGetFile(s->session->transport) : badHandle;
}
