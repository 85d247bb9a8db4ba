// Opening streams against the simulator: the arguments, the lookup, the key
// exchange and what the open request carries.
#include "acs_fixture.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

namespace acstest {
namespace {

// The last ACSOpenStream the simulator received, decoded.
bool lastOpenRequest(ACSOpenStream& out) {
    for (const auto& m : AcsTest::sim->received()) {
        if (!m.wellFormed || m.header.messageClass != acsRequest || m.header.messageType != ACSOpenStream_PDU)
            continue;
        size_t needed = 0;
        if (ql::asn1::decodePDU(ql::asn1::acs_asn_tbl, ACSOpenStream_PDU, m.pdu.data(), m.pdu.size(), &out,
                                sizeof out, &needed) != ql::asn1::CodecStatus::ok)
            return false;
        return true;
    }
    return false;
}

TEST_F(AcsTest, OpenConfirmAndCloseOnALibraryAssignedStream) {
    StreamHandle h = 0;
    // The key request took identifier 1: the open request has 2.
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, "demo", "demo", "tests", 1, "QL1-5", 0, 0,
                            0, 0, nullptr),
              2);
    Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().streamHandle, h);
    EXPECT_EQ(e.header().messageClass, acsConf);
    EXPECT_EQ(e.size, 12 + sizeof(ACSOpenStreamConfEvent));
    EXPECT_STREQ(e.body<ACSOpenStreamConfEvent>().apiVer, "QL2");

    ACSOpenStream sent{};
    ASSERT_TRUE(lastOpenRequest(sent));
    EXPECT_EQ(sent.streamType, cstaStream);
    EXPECT_STREQ(sent.apiVer, "QL1-2");
    EXPECT_STREQ(sent.libVer, "2.31");
    EXPECT_STREQ(sent.qsrvVer, "");
    EXPECT_EQ(sent.cryptPass.length, 8);
    closeAndConfirm(h);
    EXPECT_EQ(acsCloseStream(h, 0, nullptr), badHandle);  // the handle is gone
}

TEST_F(AcsTest, ArgumentsAreTestedBeforeAnyNetworkActivity) {
    StreamHandle h = 0;
    char longText[100];
    std::memset(longText, 'x', sizeof longText - 1);
    longText[99] = '\0';
    const struct {
        const char* what;
        StreamHandle* handle;
        InvokeIDType idType;
        StreamType type;
        const char* server;
        const char* version;
        ResultCode want;
    } cases[] = {
        {"password stream", &h, libraryAssigned, passwordStream, kCsta, "QL1", badParameter},
        {"stream type 3", &h, libraryAssigned, 3, kCsta, "QL1", badParameter},
        {"invoke id type 2", &h, 2, cstaStream, kCsta, "QL1", badParameter},
        {"no handle", nullptr, libraryAssigned, cstaStream, kCsta, "QL1", badParameter},
        {"no server", &h, libraryAssigned, cstaStream, nullptr, "QL1", badParameter},
        {"version refused", &h, libraryAssigned, cstaStream, kCsta, "QL3", versionRefused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acsOpenStream(c.handle, c.idType, 0, c.type, c.server, "demo", "demo", "tests", 1, c.version, 0,
                                0, 0, 0, nullptr),
                  c.want)
            << c.what;
    EXPECT_TRUE(sim->received().empty());
}

TEST_F(AcsTest, ServerIDMatchesWhateverItsLetterCase) {
    StreamHandle h = openConfirmed("pelmora#csta#csta#qsim");
    closeAndConfirm(h);
    StreamHandle none = 0;
    EXPECT_EQ(acsOpenStream(&none, callerAssigned, 0, cstaStream, "PELMORA#CSTA#CSTA#NOWHERE", "demo", "demo",
                            "tests", 1, "QL1", 0, 0, 0, 0, nullptr),
              serverNotFound);
}

TEST_F(AcsTest, WrongPasswordIsRefusedByTheServer) {
    StreamHandle h = 0;
    ASSERT_EQ(acsOpenStream(&h, callerAssigned, 77, cstaStream, kCsta, "demo", "wrong", "tests", 1, "QL1", 0, 0, 0,
                            0, nullptr),
              0);
    Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, ACSUniversalFailureConfEvent_PDU);
    EXPECT_EQ(e.body<ACSUniversalFailureConfEvent>().error, ACSERR_BAD_PASSWORD_OR_LOGIN);
    uint32_t invokeID;
    std::memcpy(&invokeID, e.buf + 8, 4);
    EXPECT_EQ(invokeID, 77u);
    EXPECT_EQ(acsAbortStream(h, nullptr), 0);
}

TEST_F(AcsTest, EmptyLoginTakesTheLoginOfTheAuthReply) {
    // The service answers with ACSAuthReply naming carol; the password is hers.
    StreamHandle h = openConfirmed(kInfo, "", "secret9");
    ACSOpenStream sent{};
    ASSERT_TRUE(lastOpenRequest(sent));
    EXPECT_STREQ(sent.loginID, "carol");
    closeAndConfirm(h);
}

TEST_F(AcsTest, QueryAuthInfo) {
    ACSAuthInfo info{};
    ASSERT_EQ(acsQueryAuthInfo(kInfo, &info), 0);
    EXPECT_EQ(info.authType, 2);
    EXPECT_STREQ(info.authLoginID, "carol");
    // A plain key reply: login and password, no login named.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(acsQueryAuthInfo(kCsta, &info), 0);
    EXPECT_EQ(info.authType, ACS_AUTH_LOGIN_AND_PASSWORD);
    EXPECT_STREQ(info.authLoginID, "");
    EXPECT_EQ(acsQueryAuthInfo(kCsta, nullptr), badParameter);
    // No open request was ever sent.
    for (const auto& m : sim->received()) EXPECT_NE(m.header.messageType, ACSOpenStream_PDU);
}

TEST_F(AcsTest, UnexpectedKeyReplyFailsTheOpen) {
    qlsim::Faults f;
    f.onRequest = ACSKeyRequest_PDU;
    f.answerType = ACSNameSrvReply_PDU;  // class 2, type 11
    sim->setServiceFaults(kCsta, f);
    StreamHandle h = 0;
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, "demo", "demo", "tests", 1, "QL1", 0, 0, 0,
                            0, nullptr),
              streamError);
    f.answerType.reset();
    f.undecodable = true;
    sim->setServiceFaults(kCsta, f);
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, "demo", "demo", "tests", 1, "QL1", 0, 0, 0,
                            0, nullptr),
              streamError);
}

}  // namespace
}  // namespace acstest

namespace acstest {
namespace {

std::vector<std::string> gNames;
uint32_t gStopAfter = 0;
BOOL collectName(const char* name, uint32_t userParam) {
    EXPECT_EQ(userParam, 0xABCDu);
    gNames.emplace_back(name);
    return gNames.size() < gStopAfter;
}

TEST_F(AcsTest, EnumServerNamesListsTheServicesOfAStreamType) {
    gNames.clear();
    gStopAfter = 100;
    ASSERT_EQ(acsEnumServerNames(cstaStream, collectName, 0xABCD), 0);
    EXPECT_EQ(gNames, (std::vector<std::string>{kCsta, kInfo}));
    gNames.clear();
    ASSERT_EQ(acsEnumServerNames(oamStream, collectName, 0xABCD), 0);
    EXPECT_EQ(gNames, (std::vector<std::string>{kOam}));
    // A callback that says stop at the first name sees no second one.
    gNames.clear();
    gStopAfter = 1;
    ASSERT_EQ(acsEnumServerNames(cstaStream, collectName, 0xABCD), 0);
    EXPECT_EQ(gNames.size(), 1u);
    EXPECT_EQ(acsEnumServerNames(passwordStream, collectName, 0), badParameter);
    EXPECT_EQ(acsEnumServerNames(cstaStream, nullptr, 0), badParameter);
}

}  // namespace
}  // namespace acstest
