// The acs dialogues: the name server's list, and a stream service's key
// exchange, login check, open, close and abort. Requests reach their
// handler through a small table by (connection kind, class, type); later
// dialogues add their rows.
#include "sim/internal.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/login/encrypt.h"
#include "unix/auth_flavour.h"
#include "unix/encode.h"

#include <quillon/acs.h>
#include <quillon/password_change.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace qlsim {
namespace {

using ql::frame::FrameView;
using Impl = Simulator::Impl;

// A request's value, decoded into the codec's own memory for the length of
// a handler.
template <class T>
class Decoded {
public:
    explicit Decoded(const FrameView& v) : pdu_(v.header.messageType) {
        void* value = nullptr;
        if (ql::asn1::decodePDUAlloc(ql::asn1::acs_asn_tbl, pdu_, v.pdu, v.header.pduLength,
                                     &value) == ql::asn1::CodecStatus::ok)
            value_ = static_cast<T*>(value);
    }
    ~Decoded() {
        if (value_) ql::asn1::releasePDU(ql::asn1::acs_asn_tbl, pdu_, value_);
    }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    explicit operator bool() const { return value_ != nullptr; }
    const T* operator->() const { return value_; }

private:
    unsigned pdu_;
    T* value_ = nullptr;
};

Next next(Sent sent) { return sent == Sent::dropped ? Next::end : Next::read; }

// The header of a confirmation of `request`: class 2, its invokeID.
MessageHeader confirmation(const MessageHeader& request, uint16_t type) {
    MessageHeader h{};
    h.messageClass = acsConf;
    h.messageType = type;
    h.invokeID = request.invokeID;
    return h;
}

// Copies a text into a char[n] field, cut to fit with its NUL.
template <size_t N>
void putText(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

Sent refuse(Impl& s, Connection& c, const FrameView& v, int32_t error) {
    const ACSUniversalFailureConfEvent conf{error};
    return s.answer(c, v.header.messageType,
                    confirmation(v.header, ACSUniversalFailureConfEvent_PDU), &conf);
}

// ---- Name server ------------------------------------------------------------

// The list for one stream type, split into replies of at most a page each.
// With the endless fault every reply says `more`, cycling through the list,
// until the client stops reading (it must give up after some replies).
Next nameRequest(Impl& s, Connection& c, const FrameView& v) {
    Decoded<ACSNameSrvRequest> request(v);
    if (!request) return next(refuse(s, c, v, ACSERR_DECODE_FAILED));
    const uint16_t sapType = sapTypeOf(request->streamType);
    std::vector<std::string> names;
    std::vector<Bytes> addresses;
    for (const Advert& a : s.config.adverts)
        if (a.inList && sapType != 0 && a.sapType == sapType) {
            names.push_back(a.name);
            addresses.push_back(s.advertAddress(a));
        }
    std::vector<ACSNameAddr> entries(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        entries[i].serverName = names[i].data();
        entries[i].serverAddr.length = static_cast<uint16_t>(addresses[i].size());
        entries[i].serverAddr.value = addresses[i].data();
    }
    const size_t n = entries.size(), page = s.config.nameServerPage;
    const bool endless = s.faultsFor(c, ACSNameSrvRequest_PDU).endlessMore;
    constexpr size_t kEndlessReplies = 10000;  // a client that never stops is cut off here
    const size_t replies = endless ? kEndlessReplies : std::max<size_t>(1, (n + page - 1) / page);
    for (size_t r = 0; r < replies; ++r) {
        const size_t first = n ? (r * page) % n : 0;
        ACSNameSrvReply reply{};
        reply.more = endless || r + 1 < replies;
        reply.list.count = static_cast<uint16_t>(std::min(page, n - first));
        reply.list.list = entries.data() + first;
        // Paced: a long list goes as fast as the client reads it.
        const Sent sent = s.answer(c, ACSNameSrvRequest_PDU, confirmation(v.header, ACSNameSrvReply_PDU),
                                   &reply, ql::asn1::acs_asn_tbl, true);
        if (sent != Sent::yes) return next(sent);
    }
    return Next::read;
}

// ---- Stream services --------------------------------------------------------

// Whether a key request carries the Unix library's flavour data.
bool namesUnixFlavour(const FrameView& v) {
    constexpr size_t kHead = 34, kVendor = sizeof qlunix::kFlavourVendor;
    if (!v.priv || v.header.privateLength != kHead + sizeof qlunix::kFlavourData) return false;
    return std::memcmp(v.priv, qlunix::kFlavourVendor, kVendor) == 0 &&
           std::memcmp(v.priv + kHead, qlunix::kFlavourData, sizeof qlunix::kFlavourData) == 0;
}

// The password answer an open must carry: the 40-byte enciphered password
// after an ACSAuthReplyTwo of encodeType 3, otherwise the 8-byte hash.
bool answerMatches(const Connection& c, const std::string& password, const CryptPassword& answer) {
    if (c.encodeType == 3) {
        uint8_t expected[qlunix::kEncodedPasswordSize];
        return qlunix::encodePassword(password.c_str(), c.key, expected) &&
               answer.length == sizeof expected && std::memcmp(answer.value, expected, sizeof expected) == 0;
    }
    uint8_t expected[8];
    ql::login::scramblePassword(c.objectID, password.c_str(), c.key, expected);
    return answer.length == sizeof expected && std::memcmp(answer.value, expected, sizeof expected) == 0;
}

// The challenge of the connection in a reply, with the service's
// authentication information when the reply carries it.
template <class Reply>
Reply challengeOf(const Connection& c, const Service& svc) {
    Reply reply{};
    reply.objectID = static_cast<int32_t>(c.objectID);
    reply.key.length = sizeof c.key;
    std::memcpy(reply.key.value, c.key, sizeof c.key);
    if constexpr (requires { reply.authInfo; }) {
        reply.authInfo.authType = svc.authType;
        putText(reply.authInfo.authLoginID, svc.authLoginID);
    }
    return reply;
}

// A fresh challenge: ACSKeyReply, ACSAuthReply with the service's
// authentication information, or ACSAuthReplyTwo to the Unix library.
Next keyRequest(Impl& s, Connection& c, const FrameView& v) {
    const Service& svc = s.config.services[c.service];
    Decoded<ACSKeyRequest> request(v);
    if (!request) return next(refuse(s, c, v, ACSERR_DECODE_FAILED));
    s.newChallenge(c);
    c.state = StreamState::challenged;
    c.encodeType = 0;
    const MessageHeader& h = v.header;
    if (svc.auth == AuthReply::two && namesUnixFlavour(v)) {
        auto reply = challengeOf<ACSAuthReplyTwo>(c, svc);
        reply.encodeType = c.encodeType = svc.encodeType;
        return next(s.answer(c, ACSKeyRequest_PDU, confirmation(h, ACSAuthReplyTwo_PDU), &reply,
                             ql::asn1::acs_unix_asn_tbl));
    }
    if (svc.auth == AuthReply::key) {
        const auto reply = challengeOf<ACSKeyReply>(c, svc);
        return next(s.answer(c, ACSKeyRequest_PDU, confirmation(h, ACSKeyReply_PDU), &reply));
    }
    const auto reply = challengeOf<ACSAuthReply>(c, svc);
    return next(s.answer(c, ACSKeyRequest_PDU, confirmation(h, ACSAuthReply_PDU), &reply));
}

// Logins match without regard to case: changed passwords are kept by the
// login in upper case.
std::string loginKey(const User& user) {
    std::string key = user.login;
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return key;
}

// The password a login has now: the one it changed to, or the configured one.
std::string currentPassword(const Impl& s, const User& user) {
    std::lock_guard<std::mutex> l(s.lock);
    auto changed = s.changedPasswords.find(loginKey(user));
    return changed != s.changedPasswords.end() ? changed->second : user.password;
}

// A password stream is a password change on an administration service.
bool streamTypeFits(const Service& svc, int32_t streamType) {
    return streamType == svc.streamType ||
           (streamType == passwordStream && svc.streamType == oamStream);
}

// The failure an open request earns, or -1 when it may open. The password
// answer is checked with the client's own hash of the current password.
int32_t openFailure(const Impl& s, const Service& svc, const Connection& c,
                    const ACSOpenStream& open, VersionSet& common) {
    // Without a challenge of this connection no answer can be right.
    if (c.state != StreamState::challenged) return ACSERR_BAD_PASSWORD_OR_LOGIN;
    if (!streamTypeFits(svc, open.streamType)) return ACSERR_BAD_STREAM_TYPE;
    if (strcasecmp(open.serverID, svc.serverID.c_str()) != 0) return ACSERR_BAD_SERVER_ID;
    const User* user = s.config.findUser(open.loginID);
    if (!user) return ACSERR_BAD_PASSWORD_OR_LOGIN;
    if (!answerMatches(c, currentPassword(s, *user), open.cryptPass)) return ACSERR_BAD_PASSWORD_OR_LOGIN;
    common = parseVersionText(open.apiVer) & svc.versions;
    if (common == 0) return ACSERR_NO_VERSION;
    return -1;
}

// The new password of a password-change block: the marker after an empty
// vendor name, then the password up to its NUL in the data. False for a
// block that is no change request or whose password is empty, unended or
// longer than a Password field holds.
bool newPasswordOf(const FrameView& v, std::string& password) {
    constexpr size_t kHead = 34, kMaxPassword = 48;
    if (!v.priv || v.header.privateLength < kHead) return false;
    if (v.priv[0] != 0 ||
        std::memcmp(v.priv + 1, QL_PASSWORD_CHANGE_MARKER, QL_PASSWORD_CHANGE_MARKER_LENGTH) != 0)
        return false;
    const uint8_t* data = v.priv + kHead;
    const size_t length = v.header.privateLength - kHead;
    const void* end = std::memchr(data, 0, std::min(length, kMaxPassword + 1));
    if (!end || end == data) return false;
    password.assign(reinterpret_cast<const char*>(data), static_cast<const uint8_t*>(end) - data);
    return true;
}

// The change takes the place of the stream: it is confirmed, and the
// connection waits for the client to leave.
Next passwordChange(Impl& s, Connection& c, const FrameView& v, const char* login) {
    std::string password;
    if (!newPasswordOf(v, password)) {
        c.state = StreamState::refused;
        return next(refuse(s, c, v, ACSERR_BAD_STREAM_TYPE));
    }
    const std::string key = loginKey(*s.config.findUser(login));
    {
        std::lock_guard<std::mutex> l(s.lock);
        s.changedPasswords[key] = password;
    }
    std::fill(password.begin(), password.end(), '\0');
    c.state = StreamState::closed;
    ACSOpenStreamConfEvent conf{};
    putText(conf.libVer, s.config.libVer);
    putText(conf.qsrvVer, s.config.qsrvVer);
    putText(conf.drvrVer, s.config.drvrVer);
    const Sent sent =
        s.answer(c, ACSOpenStream_PDU, confirmation(v.header, ACSOpenStreamConfEvent_PDU), &conf);
    return sent == Sent::yes ? Next::closeWhenPeerDoes : next(sent);
}

Next openRequest(Impl& s, Connection& c, const FrameView& v) {
    const Service& svc = s.config.services[c.service];
    Decoded<ACSOpenStream> request(v);
    if (!request) return next(refuse(s, c, v, ACSERR_DECODE_FAILED));
    VersionSet common = 0;
    const int32_t error = openFailure(s, svc, c, *request.operator->(), common);
    if (error >= 0) {
        // The connection stays up: the client closes or aborts the stream.
        c.state = StreamState::refused;
        return next(refuse(s, c, v, error));
    }
    if (request->streamType == passwordStream) return passwordChange(s, c, v, request->loginID);
    c.state = StreamState::open;
    noteStreamOpened(s, c, request->loginID, request->applicationName);
    {
        std::lock_guard<std::mutex> l(s.lock);
        c.open = true;
    }
    ACSOpenStreamConfEvent conf{};
    std::snprintf(conf.apiVer, sizeof conf.apiVer, "%s%d", svc.confPrefix.c_str(),
                  32 - __builtin_clz(common));
    putText(conf.libVer, s.config.libVer);
    putText(conf.qsrvVer, s.config.qsrvVer);
    putText(conf.drvrVer, s.config.drvrVer);
    const Sent sent =
        s.answer(c, ACSOpenStream_PDU, confirmation(v.header, ACSOpenStreamConfEvent_PDU), &conf);
    if (sent != Sent::yes) return next(sent);
    const unsigned flood = s.faultsFor(c, ACSOpenStream_PDU).flood;
    for (unsigned i = 1; i <= flood; ++i)
        if (!s.sendEvent(c, ACSERR_UNDEFINED_ERROR, i)) return Next::end;
    return Next::read;
}

// Confirms, then leaves the connection to the client to end.
Next closeRequest(Impl& s, Connection& c, const FrameView& v) {
    c.state = StreamState::closed;
    forgetCstaStream(s, c);
    const ACSCloseStreamConfEvent conf{};
    const Sent sent = s.answer(c, ACSCloseStream_PDU,
                               confirmation(v.header, ACSCloseStreamConfEvent_PDU), &conf);
    return sent == Sent::yes ? Next::closeWhenPeerDoes : next(sent);
}

Next abortRequest(Impl& s, Connection& c, const FrameView&) {
    forgetCstaStream(s, c);
    s.drop(c, nullptr);
    return Next::end;
}

struct Route {
    Source source;
    uint16_t messageClass;
    uint16_t messageType;
    Handler handler;
};

const Route kRoutes[] = {
    {Source::nameServer, acsRequest, ACSNameSrvRequest_PDU, nameRequest},
    {Source::service, acsRequest, ACSKeyRequest_PDU, keyRequest},
    {Source::service, acsRequest, ACSOpenStream_PDU, openRequest},
    {Source::service, acsRequest, ACSCloseStream_PDU, closeRequest},
    {Source::service, acsRequest, ACSAbortStream_PDU, abortRequest},
};

}  // namespace

Handler findHandler(Source source, uint16_t messageClass, uint16_t messageType) {
    for (const Route& r : kRoutes)
        if (r.source == source && r.messageClass == messageClass && r.messageType == messageType)
            return r.handler;
    if (Handler h = findCstaHandler(source, messageClass)) return h;
    return findAdminHandler(source, messageClass);
}

// An unsolicited ACSUniversalFailureEvent; `sequence` goes in the header's
// invokeID so that a flood's order can be checked.
bool Simulator::Impl::sendEvent(Connection& c, int32_t error, uint32_t sequence) {
    MessageHeader h{};
    h.messageClass = acsEvent;
    h.messageType = ACSUniversalFailureEvent_PDU;
    h.invokeID = sequence;
    const ACSUniversalFailureEvent event{error};
    Bytes message;
    return buildMessage(h, ql::asn1::acs_asn_tbl, &event, nullptr, message) && send(c, message);
}

}  // namespace qlsim
