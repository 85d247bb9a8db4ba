// A stream service: the key exchange, the open with the login check (the
// answer computed with the client's own hash), close and abort, events on
// demand, and the record of what arrived.
#include "raw_client.h"

#include "client/login/encrypt.h"

#include <quillon/acs.h>
#include <quillon/password_change.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace simtest {
namespace {

// The call-control service, and the default both for where connect() goes and for the ServerID in
// an open.
constexpr const char* kCsta = "PELMORA#CSTA#CSTA#QSIM";
// The tests depend on these values. Versions 1-2 make "QL1-2" settle on QL2 and leave "QL3" with
// nothing in common, while the administration services accept 3. ADMIN has no password, so an
// empty one is right for it. The 300 ms linger is what the close test measures against.
constexpr const char* kConf =
    "service csta PELMORA#CSTA#CSTA#QSIM versions=1-2\n"
    "service oam PELMORA#QSRV_OAM#OAM#QSIM versions=1-5 auth=info auth-login=guest\n"
    "user demo demo\n"
    "user guest Sesame\n"
    "service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ\n"
    "user ADMIN\n"
    "close-linger 300\n";

struct Challenge {
    uint32_t objectID = 0;
    uint8_t key[8] = {};
};

// GoogleTest builds a new fixture for each test, so each has a simulator of its own: a password
// changed or a message recorded in one test never shows up in another.
class SimStream : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, which is why the tests use `sim`
    // without checking it.
    void SetUp() override {
        sim = startSim(kConf);
        ASSERT_TRUE(sim);
    }

    // The name picks the address to connect to and must be one that kConf configures, since the
    // looked-up address is dereferenced unchecked. The ServerID an open request carries is set
    // separately. Failure is recorded without ending the test, so callers check for null.
    std::unique_ptr<SpxClient> connect(const char* serverID = kCsta) {
        auto c = SpxClient::connect(sim->settings(), *sim->serviceAddress(serverID));
        EXPECT_TRUE(c);
        return c;
    }

    // The key request and its reply, which must be a key or auth reply.
    Challenge keyExchange(SpxClient& client, uint16_t expectedType = ACSKeyReply_PDU) {
        // Value-initialised so that the fields the test does not set go out as zeros.
        ACSKeyRequest request{};
        std::strcpy(request.loginID, "demo");
        // 41 is an arbitrary invoke ID; expectHeader below checks that the reply brings the same
        // one back.
        EXPECT_TRUE(client.request(ACSKeyRequest_PDU, &request, 41));
        Reply r;
        Challenge c;
        if (!receiveReply(client, r)) return c;
        expectHeader(r, acsConf, expectedType, 41u);
        // Without a decoded body the zero challenge is returned; the test goes on, but
        // expectHeader has had its say on the header.
        if (!r.value) return c;
        const auto& reply = r.as<ACSKeyReply>();  // ACSAuthReply begins alike
        EXPECT_EQ(reply.key.length, 8);
        c.objectID = static_cast<uint32_t>(reply.objectID);
        std::memcpy(c.key, reply.key.value, 8);
        return c;
    }

    // The defaults make an open that the call-control service confirms, so a test names only the
    // fields it wants different. Designated initialisers must keep the order of these members.
    // Only pointers are held, so the texts must outlive the object; the tests pass literals.
    struct Open {
        int32_t streamType = cstaStream;
        const char* serverID = kCsta;
        const char* login = "demo";
        const char* password = "demo";
        const char* apiVer = "QL1-2";
    };

    // Sends the open but reads nothing: the caller takes the reply. The assertion inside leaves
    // only this helper, so after a failed send the caller still runs on.
    void sendOpen(SpxClient& client, const Challenge& c, const Open& o, uint32_t invokeID = 9,
                  const PrivateData* priv = nullptr) {
        ACSOpenStream open{};
        open.streamType = o.streamType;
        std::strcpy(open.serverID, o.serverID);
        std::strcpy(open.loginID, o.login);
        // The password itself is not put in the request. The 8 bytes are the answer computed from
        // the challenge and the password, so an answer made with another challenge does not fit.
        open.cryptPass.length = 8;
        ql::login::scramblePassword(c.objectID, o.password, c.key, open.cryptPass.value);
        std::strcpy(open.applicationName, "simtest");
        open.level = 1;
        std::strcpy(open.apiVer, o.apiVer);
        std::strcpy(open.libVer, "2.31");
        ASSERT_TRUE(client.request(ACSOpenStream_PDU, &open, invokeID, priv));
    }

    // The error of the open's refusal, or -1 for its confirmation.
    int32_t openResult(const char* serverID, const Open& o, const PrivateData* priv = nullptr) {
        // Makes a connection of its own for each call, which ends with the function, so successive
        // calls show what the simulator keeps between connections. The key exchange expects an
        // auth reply, so this suits the services with auth=info. -2 means that no usable answer
        // came, kept apart from -1 for a confirmation.
        auto client = connect(serverID);
        if (!client) return -2;
        sendOpen(*client, keyExchange(*client, ACSAuthReply_PDU), o, 5, priv);
        Reply r;
        if (!receiveReply(*client, r) || !r.value) return -2;
        if (r.header.messageType == ACSOpenStreamConfEvent_PDU) return -1;
        EXPECT_EQ(r.header.messageType, ACSUniversalFailureConfEvent_PDU);
        return r.as<ACSUniversalFailureConfEvent>().error;
    }

    // Opens a call-control stream with the demo login.
    std::unique_ptr<SpxClient> openStream() {
        // Null means no connection or no reply. A reply of the wrong type is recorded as a
        // failure, yet the client is still returned.
        auto client = connect();
        if (!client) return nullptr;
        sendOpen(*client, keyExchange(*client), Open{});
        Reply r;
        if (!receiveReply(*client, r)) return nullptr;
        EXPECT_EQ(r.header.messageType, ACSOpenStreamConfEvent_PDU);
        return client;
    }

    // Clients are locals of the test bodies, so they are destroyed before the simulator they talk
    // to.
    std::unique_ptr<qlsim::Simulator> sim;
};

// Two exchanges on one connection are allowed. It is enough that either the object ID or the key
// differs, since the answer depends on both.
TEST_F(SimStream, EveryExchangeHasAFreshChallenge) {
    auto client = connect();
    ASSERT_TRUE(client);
    const Challenge first = keyExchange(*client);
    const Challenge second = keyExchange(*client);
    EXPECT_TRUE(first.objectID != second.objectID || std::memcmp(first.key, second.key, 8) != 0);
}

// The request leaves loginID empty, so the "guest" in the reply can only come from the service's
// auth-login setting.
TEST_F(SimStream, AuthReplyCarriesTheServiceAuthInfo) {
    auto client = connect("PELMORA#QSRV_OAM#OAM#QSIM");
    ASSERT_TRUE(client);
    ACSKeyRequest request{};
    ASSERT_TRUE(client->request(ACSKeyRequest_PDU, &request));
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    EXPECT_EQ(r.header.messageType, ACSAuthReply_PDU);
    ASSERT_TRUE(r.value);
    EXPECT_EQ(r.as<ACSAuthReply>().authInfo.authType, 2);
    EXPECT_STREQ(r.as<ACSAuthReply>().authInfo.authLoginID, "guest");
}

// Uses an invoke ID unlike the helper's default to show that it is echoed. The last checks compare
// the simulator's own view of the connection with the client's: both know it by the same ID, which
// sendFailureEvent and the record tests rely on.
TEST_F(SimStream, OpenConfirmationCarriesTheVersions) {
    auto client = connect();
    ASSERT_TRUE(client);
    sendOpen(*client, keyExchange(*client), Open{}, 1234);
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    expectHeader(r, acsConf, ACSOpenStreamConfEvent_PDU, 1234u);
    ASSERT_TRUE(r.value);
    const auto& conf = r.as<ACSOpenStreamConfEvent>();
    EXPECT_STREQ(conf.apiVer, "QL2");  // the highest version both offer
    EXPECT_STREQ(conf.libVer, "QSIM-1.0");
    EXPECT_STREQ(conf.qsrvVer, "QSIM-3.1");
    EXPECT_STREQ(conf.drvrVer, "QSIM-DRVR-1.0");
    const auto info = sim->connections();
    ASSERT_EQ(info.size(), 1u);
    EXPECT_TRUE(info[0].open);
    EXPECT_EQ(info[0].id, client->id());
}

// Each case changes one field of an open that would otherwise be confirmed, so the error can be
// traced to that field. "QL2:7" offers 2 and 7, of which the service's range 1-2 takes 2; "QL3"
// lies outside that range and is refused.
TEST_F(SimStream, OpenChecks) {
    const struct {
        const char* what;
        Open open;
        int32_t error;  // -1: confirmed
    } cases[] = {
        {"right password", {}, -1},
        {"password in other case", {.password = "DEMO"}, -1},
        {"login in other case", {.login = "Demo"}, -1},
        {"ServerID in other case", {.serverID = "pelmora#csta#csta#qsim"}, -1},
        {"one common version", {.apiVer = "QL2:7"}, -1},
        {"wrong password", {.password = "demx"}, ACSERR_BAD_PASSWORD_OR_LOGIN},
        {"empty password", {.password = ""}, ACSERR_BAD_PASSWORD_OR_LOGIN},
        {"unknown login", {.login = "nobody"}, ACSERR_BAD_PASSWORD_OR_LOGIN},
        {"other stream type", {.streamType = oamStream}, ACSERR_BAD_STREAM_TYPE},
        {"other service", {.serverID = "PELMORA#CSTA#CSTA#ELSE"}, ACSERR_BAD_SERVER_ID},
        {"no version offered", {.apiVer = "QL3"}, ACSERR_NO_VERSION},
        {"version text unreadable", {.apiVer = "XX"}, ACSERR_NO_VERSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Always the call-control service, whatever ServerID the case puts in its open; that is
        // how the "other service" case reaches a service that does not bear the name. A new
        // connection for each case keeps an earlier confirmation from affecting the next.
        auto client = connect();
        ASSERT_TRUE(client);
        sendOpen(*client, keyExchange(*client), c.open, 5);
        Reply r;
        ASSERT_TRUE(receiveReply(*client, r));
        EXPECT_EQ(r.header.invokeID, 5u);
        ASSERT_TRUE(r.value);
        if (c.error < 0) {
            EXPECT_EQ(r.header.messageType, ACSOpenStreamConfEvent_PDU);
        } else {
            EXPECT_EQ(r.header.messageType, ACSUniversalFailureConfEvent_PDU);
            EXPECT_EQ(r.as<ACSUniversalFailureConfEvent>().error, c.error);
        }
    }
}

// The administration snap-in's open: an empty login (the service's
// auth-login stands in for it) with an empty password, and a confirmation
// whose version text has the service's own prefix.
TEST_F(SimStream, AdministrationOpenWithTheNamedLoginAndItsPrefix) {
    // The cases turn on kConf giving ADMIN no password: an empty one matches and "x" does not. The
    // last case shows that the service does not fill in a missing login itself: auth-login only
    // tells the client which name to send, and an open with an empty login is refused.
    const char* alpha = "PELMORA#QSRV_OAM#OAM#ALPHA";
    const struct {
        const char* what;
        Open open;
        int32_t error;  // -1: confirmed
    } cases[] = {
        {"empty password", {.streamType = oamStream, .serverID = alpha, .login = "ADMIN", .password = "", .apiVer = "QL3"}, -1},
        {"some password", {.streamType = oamStream, .serverID = alpha, .login = "ADMIN", .password = "x", .apiVer = "QL3"}, ACSERR_BAD_PASSWORD_OR_LOGIN},
        {"no login at all", {.streamType = oamStream, .serverID = alpha, .login = "", .password = "", .apiVer = "QL3"}, ACSERR_BAD_PASSWORD_OR_LOGIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = connect(alpha);
        ASSERT_TRUE(client);
        sendOpen(*client, keyExchange(*client, ACSAuthReply_PDU), c.open, 5);
        Reply r;
        ASSERT_TRUE(receiveReply(*client, r));
        ASSERT_TRUE(r.value);
        if (c.error < 0) {
            ASSERT_EQ(r.header.messageType, ACSOpenStreamConfEvent_PDU);
            // The client offered only version 3, which lies within 1-5, and conf-prefix=LQ
            // replaces the usual "QL" in front of it.
            EXPECT_STREQ(r.as<ACSOpenStreamConfEvent>().apiVer, "LQ3");
        } else {
            ASSERT_EQ(r.header.messageType, ACSUniversalFailureConfEvent_PDU);
            EXPECT_EQ(r.as<ACSUniversalFailureConfEvent>().error, c.error);
        }
    }
}

// The refusal of the first open leaves the connection usable: the key exchange and the good open
// that follow run on the same one.
TEST_F(SimStream, OpenWithoutKeyExchangeOrTwiceIsRefused) {
    auto client = connect();
    ASSERT_TRUE(client);
    sendOpen(*client, Challenge{}, Open{});
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    EXPECT_EQ(r.header.messageType, ACSUniversalFailureConfEvent_PDU);
    // A challenge answers one open only.
    const Challenge c = keyExchange(*client);
    sendOpen(*client, c, Open{});
    Reply first, second;
    ASSERT_TRUE(receiveReply(*client, first));
    EXPECT_EQ(first.header.messageType, ACSOpenStreamConfEvent_PDU);
    // Repeats the used challenge on a stream that is by now open. Only the refusal is checked, not
    // its error, so the test does not tell which of the two caused it.
    sendOpen(*client, c, Open{});
    ASSERT_TRUE(receiveReply(*client, second));
    EXPECT_EQ(second.header.messageType, ACSUniversalFailureConfEvent_PDU);
}

// After the confirmation the client deliberately does nothing, so the end seen below is the
// simulator's own, once its linger time has run out.
TEST_F(SimStream, CloseIsConfirmedThenTheClientEndsIt) {
    auto client = openStream();
    ASSERT_TRUE(client);
    const ACSCloseStream close{};
    ASSERT_TRUE(client->request(ACSCloseStream_PDU, &close, 66));
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    expectHeader(r, acsConf, ACSCloseStreamConfEvent_PDU, 66u);
    EXPECT_TRUE(r.value);
    // The simulator leaves the end to the client, up to its linger time.
    Bytes rest;
    // Timing starts only when the confirmation has been read, a little after the simulator began
    // to linger. The lower bound is therefore 250 ms rather than the configured 300.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client->receive(rest, 5000), SpxClient::Got::closed);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
}

// Unlike a close, an abort gets no confirmation: the first thing the client receives is the end of
// the connection, with no message before it.
TEST_F(SimStream, AbortDropsTheConnection) {
    auto client = openStream();
    ASSERT_TRUE(client);
    const ACSAbortStream abort{};
    ASSERT_TRUE(client->request(ACSAbortStream_PDU, &abort));
    Bytes rest;
    EXPECT_EQ(client->receive(rest, 2000), SpxClient::Got::closed);
    EXPECT_TRUE(rest.empty());
}

// The event is started by the test, not by a request, so it arrives with the class acsEvent
// instead of acsConf. An ID that belongs to no connection makes the call return false.
TEST_F(SimStream, FailureEventOnDemand) {
    auto client = openStream();
    ASSERT_TRUE(client);
    ASSERT_TRUE(sim->sendFailureEvent(client->id(), ACSERR_DRIVER_UNREGISTERED));
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    EXPECT_EQ(r.header.messageClass, acsEvent);
    EXPECT_EQ(r.header.messageType, ACSUniversalFailureEvent_PDU);
    ASSERT_TRUE(r.value);
    EXPECT_EQ(r.as<ACSUniversalFailureEvent>().error, ACSERR_DRIVER_UNREGISTERED);
    EXPECT_FALSE(sim->sendFailureEvent(0xFFFF, 0));  // no such connection
}

TEST_F(SimStream, RecordHoldsEveryMessageWhole) {
    auto client = connect();
    ASSERT_TRUE(client);
    // A key request with the bindery form of the login flavour.
    alignas(4) uint8_t block[QL_PRIVATE_HEAD_SIZE + 4] = {};
    // The block is the private-data head followed by 4 bytes of data; its alignment allows this
    // cast.
    auto* flavour = reinterpret_cast<PrivateData*>(block);
    std::strcpy(flavour->vendor, "BINDERY");
    flavour->length = 4;
    std::memcpy(flavour->data, "\x80\x01\x01\x01", 4);
    ACSKeyRequest request{};
    std::strcpy(request.loginID, "demo");
    ASSERT_TRUE(client->request(ACSKeyRequest_PDU, &request, 3, flavour));
    // A message too short for its header, and one whose lengths overrun it.
    ASSERT_TRUE(client->send(Bytes{1, 2, 3}));
    // Claims a PDU of 50 bytes while only 10 follow the header, so the message is long enough to
    // have its header read but not to hold what it announces.
    MessageHeader h{};
    h.pduLength = 50;
    Bytes overrun(QL_HEADER_SIZE + 10);
    ql::frame::packHeader(h, overrun.data());
    ASSERT_TRUE(client->send(overrun));
    // No reply has been read yet, so nothing else shows that the simulator has taken in the three
    // messages; looking at the record without this wait would be a race.
    ASSERT_TRUE(sim->waitReceived(3, 5000));
    const auto record = sim->received();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].source, qlsim::Source::service);
    EXPECT_EQ(record[0].service, kCsta);
    EXPECT_EQ(record[0].connection, client->id());
    EXPECT_TRUE(record[0].wellFormed);
    EXPECT_EQ(record[0].header.messageType, ACSKeyRequest_PDU);
    EXPECT_EQ(record[0].header.invokeID, 3u);
    EXPECT_EQ(record[0].pdu.size(), record[0].header.pduLength);
    // The recorded private data includes its head, so it equals the whole block; header, PDU and
    // private data together make up the raw length checked next.
    EXPECT_EQ(record[0].privateData, Bytes(block, block + sizeof block));
    EXPECT_EQ(record[0].raw.size(), QL_HEADER_SIZE + record[0].pdu.size() + sizeof block);
    EXPECT_FALSE(record[1].wellFormed);
    EXPECT_EQ(record[1].raw, (Bytes{1, 2, 3}));
    EXPECT_FALSE(record[2].wellFormed);
    // The malformed messages were not answered; the key request was.
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    EXPECT_EQ(r.header.messageType, ACSKeyReply_PDU);
    Bytes none;
    // A timeout rather than a closed connection shows two things: the malformed messages got no
    // answer, and they did not cost the client its connection.
    EXPECT_EQ(client->receive(none, 200), SpxClient::Got::timedOut);
    sim->clearReceived();
    EXPECT_TRUE(sim->received().empty());
}

}  // namespace
}  // namespace simtest

namespace simtest {
namespace {

// The private data of a password change, as a library that carries it sends
// it: the data holds the new password and its NUL.
struct ChangeBlock {
    // Lays the block out by hand: the marker from byte 1, a 16-bit length at byte 32 and the data
    // from byte 34. The length counts the NUL, so "NEWONE" gives 7 and an empty password gives 1,
    // not 0.
    explicit ChangeBlock(const char* newPassword, const char* marker = QL_PASSWORD_CHANGE_MARKER) {
        std::memset(bytes, 0, sizeof bytes);
        std::memcpy(bytes + 1, marker, QL_PASSWORD_CHANGE_MARKER_LENGTH);
        const uint16_t length = static_cast<uint16_t>(std::strlen(newPassword) + 1);
        std::memcpy(bytes + 32, &length, sizeof length);
        std::memcpy(bytes + 34, newPassword, length);
    }
    // Points into this object, which must outlive its use. A temporary is good until the end of
    // the full expression, long enough for one openResult call.
    const PrivateData* block() const { return reinterpret_cast<const PrivateData*>(bytes); }
    // 34 bytes of head and 64 of data, room for a password of 63 characters and its NUL.
    alignas(PrivateData) unsigned char bytes[34 + 64];
};

constexpr const char* kOam = "PELMORA#QSRV_OAM#OAM#QSIM";

// The change is asked for by the open itself: its answer proves the old password and its private
// data brings the new one. The later opens use new connections, so they show that the simulator
// keeps the change beyond the stream that made it.
TEST_F(SimStream, PasswordStreamChangesThePassword) {
    const Open change{.streamType = passwordStream, .serverID = kOam, .login = "guest",
                      .password = "Sesame", .apiVer = "QL2"};
    ASSERT_EQ(openResult(kOam, change, ChangeBlock("NEWONE").block()), -1);
    const Open oldOne{.streamType = oamStream, .serverID = kOam, .login = "guest",
                      .password = "Sesame", .apiVer = "QL2"};
    Open newOne = oldOne;
    newOne.password = "newone";  // the answer upper-cases the password
    Open otherCase = oldOne;
    otherCase.login = "GUEST";
    otherCase.password = "NEWONE";
    EXPECT_EQ(openResult(kOam, oldOne), ACSERR_BAD_PASSWORD_OR_LOGIN);
    EXPECT_EQ(openResult(kOam, newOne), -1);
    EXPECT_EQ(openResult(kOam, otherCase), -1);
}

// A wrong old password is reported as such even with a good block, while a missing or unusable
// block under the right password gives a stream type error.
TEST_F(SimStream, PasswordChangeRefusals) {
    const Open change{.streamType = passwordStream, .serverID = kOam, .login = "guest",
                      .password = "Sesame", .apiVer = "QL2"};
    Open wrongOld = change;
    wrongOld.password = "nope";
    // Named objects, because the table below keeps pointers into them.
    const ChangeBlock good("NEWONE"), noMarker("NEWONE", "XXXX"), empty("");
    const struct {
        const char* what;
        const char* serverID;
        Open open;
        const PrivateData* priv;
        int32_t error;
    } cases[] = {
        {"wrong old password", kOam, wrongOld, good.block(), ACSERR_BAD_PASSWORD_OR_LOGIN},
        {"no change block", kOam, change, nullptr, ACSERR_BAD_STREAM_TYPE},
        {"another marker", kOam, change, noMarker.block(), ACSERR_BAD_STREAM_TYPE},
        {"empty new password", kOam, change, empty.block(), ACSERR_BAD_STREAM_TYPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(openResult(c.serverID, c.open, c.priv), c.error);
    }
    // None of them changed anything.
    Open same = change;
    // An ordinary administration open with "Sesame" is confirmed only if the old password still
    // holds.
    same.streamType = oamStream;
    EXPECT_EQ(openResult(kOam, same), -1);
}

}  // namespace
}  // namespace simtest
