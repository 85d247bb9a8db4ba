// Opening streams against the simulator: the arguments, the lookup, the key
// exchange and what the open request carries.
#include "acs_fixture.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <sys/mman.h>

namespace acstest {
namespace {

// The last ACSOpenStream the simulator received, decoded.
bool lastOpenRequest(ACSOpenStream& out) {
    // The scan stops at the first well-formed open request that received() yields, so a test that
    // opens several streams calls clearReceived() before each open to look at the right one.
    for (const auto& m : AcsTest::sim->received()) {
        if (!m.wellFormed || m.header.messageClass != acsRequest || m.header.messageType != ACSOpenStream_PDU)
            continue;
        size_t needed = 0;
        // The record is decoded straight into the caller's struct, whose size bounds the write. An
        // open request that does not decode ends the search with false, and no later message is
        // tried.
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
    // The invoke identifier fills octets 8 to 11 of the event, so the body starts at 12 and the
    // size is 12 plus the confirmation record.
    EXPECT_EQ(e.size, 12 + sizeof(ACSOpenStreamConfEvent));
    EXPECT_STREQ(e.body<ACSOpenStreamConfEvent>().apiVer, "QL2");

    ACSOpenStream sent{};
    ASSERT_TRUE(lastOpenRequest(sent));
    EXPECT_EQ(sent.streamType, cstaStream);
    // The caller asked for versions 1 to 5, yet the request carries the narrower range 1-2. The
    // confirmation above then names the single version QL2.
    EXPECT_STREQ(sent.apiVer, "QL1-2");
    EXPECT_STREQ(sent.libVer, "2.31");
    EXPECT_STREQ(sent.qsrvVer, "");
    // The four characters of "demo" travel as 8 octets of cryptPass.
    EXPECT_EQ(sent.cryptPass.length, 8);
    closeAndConfirm(h);
    EXPECT_EQ(acsCloseStream(h, 0, nullptr), badHandle);  // the handle is gone
}

TEST_F(AcsTest, ArgumentsAreTestedBeforeAnyNetworkActivity) {
    StreamHandle h = 0;
    char longText[100];
    std::memset(longText, 'x', sizeof longText - 1);
    longText[99] = '\0';
    // Each row spoils one argument and keeps the others valid, so the result code can only come
    // from the argument that `what` names. A version out of range has a code of its own,
    // versionRefused, where the other rows give badParameter.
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
    // The check comes after the whole table. Even a key request, which precedes an open request,
    // would show up here.
    EXPECT_TRUE(sim->received().empty());
}

// Copies `text` without its NUL so that it ends where an unreadable page
// begins: whoever reads one byte past it faults.
const char* beforeUnreadablePage(const char* text) {
    // The two pages are mapped once and kept for the whole run. Each call writes over the same
    // last octets of the first page, so a returned text is good only until the next call, and one
    // API call can take only one such text.
    static char* guard = [] {
        auto* two = static_cast<char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // From here on, a read at `guard` or in the 4096 octets after it faults, while the page
        // before it stays writable.
        mprotect(two + 4096, 4096, PROT_NONE);
        return two + 4096;
    }();
    // A text of 21 characters starts at guard - 21 and its last character lies at guard - 1. The
    // text must fit in the 4096 octets of the first page.
    const size_t n = std::strlen(text);
    std::memcpy(guard - n, text, n);
    return guard - n;
}

TEST_F(AcsTest, TextsFillingTheirFieldWithoutANulAreReadOnlyToTheFieldAndCut) {
    const std::string password48(48, 'p');
    const struct {
        const char* what;
        std::string password;
        std::string version;  // placed before the unreadable page when not empty
        const char* sentVersion;
    } cases[] = {
        // 49 characters of which the field keeps 48: the stored password.
        {"password of 49", password48 + "p", "", "QL1-2"},
        // 21 characters of which the field keeps 20: the last item is 11.
        {"version of 21", password48, "QL1-2:1-2:1-2:1-2:111", "QL1-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, lastOpenRequest would return the request of the first round in the second
        // round too.
        sim->clearReceived();
        // Only the password of 49 goes before the unreadable page, and its row has an empty
        // version. The two texts therefore never compete for that one page within a call.
        const char* password = c.password.size() == 49 ? beforeUnreadablePage(c.password.c_str()) : c.password.c_str();
        const char* version = c.version.empty() ? "QL1-2" : beforeUnreadablePage(c.version.c_str());
        StreamHandle h = 0;
        // With libraryAssigned the call returns the invoke identifier, and failures are negative,
        // so zero or more means the request went out.
        ASSERT_GE(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, "longpw", password, "tests", 1, version, 0,
                                0, 0, 0, nullptr),
                  0);
        Event e = next(h);
        ASSERT_EQ(e.rc, 0);
        // A wrong password would bring ACSUniversalFailureConfEvent instead, so the confirmation
        // shows that the 49th character did not enter the answer.
        EXPECT_EQ(e.header().messageType, ACSOpenStreamConfEvent_PDU);  // the password answer is right
        ACSOpenStream sent{};
        ASSERT_TRUE(lastOpenRequest(sent));
        EXPECT_STREQ(sent.apiVer, c.sentVersion);
        closeAndConfirm(h);
    }
    // Every other text of the open filling its field runs into nothing either.
    const std::string id49(49, 'x'), app21(21, 'a');
    // The lookup finds no such server and returns without faulting, so it read no octet past the
    // 49 characters.
    StreamHandle h = 0;
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, beforeUnreadablePage(id49.c_str()), "demo", "demo",
                            "tests", 1, "QL1", 0, 0, 0, 0, nullptr),
              serverNotFound);
    ACSAuthInfo info{};
    EXPECT_EQ(acsQueryAuthInfo(beforeUnreadablePage(id49.c_str()), &info), serverNotFound);
    // The returned 2 means that the key exchange took identifier 1 and the open request was sent.
    // Whether the server accepts this login does not matter here.
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, beforeUnreadablePage(id49.c_str()), "demo",
                            "tests", 1, "QL1", 0, 0, 0, 0, nullptr),
              2);
    // The abort gives up the stream without reading the server's answer, and `h` is then free for
    // the next open.
    ASSERT_EQ(acsAbortStream(h, nullptr), 0);
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, "demo", "demo",
                            beforeUnreadablePage(app21.c_str()), 1, "QL1", 0, 0, 0, 0, nullptr),
              2);
    ASSERT_EQ(acsAbortStream(h, nullptr), 0);
}

TEST_F(AcsTest, ServerIDMatchesWhateverItsLetterCase) {
    StreamHandle h = openConfirmed("pelmora#csta#csta#qsim");
    closeAndConfirm(h);
    StreamHandle none = 0;
    // The upper-case name differs from the one opened above in its last part, so ignoring letter
    // case does not make a partial match enough.
    EXPECT_EQ(acsOpenStream(&none, callerAssigned, 0, cstaStream, "PELMORA#CSTA#CSTA#NOWHERE", "demo", "demo",
                            "tests", 1, "QL1", 0, 0, 0, 0, nullptr),
              serverNotFound);
}

TEST_F(AcsTest, WrongPasswordIsRefusedByTheServer) {
    StreamHandle h = 0;
    // With callerAssigned a successful send returns 0, not an identifier. The refusal is no result
    // of this call: it arrives later as an event on the stream.
    ASSERT_EQ(acsOpenStream(&h, callerAssigned, 77, cstaStream, kCsta, "demo", "wrong", "tests", 1, "QL1", 0, 0, 0,
                            0, nullptr),
              0);
    Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, ACSUniversalFailureConfEvent_PDU);
    EXPECT_EQ(e.body<ACSUniversalFailureConfEvent>().error, ACSERR_BAD_PASSWORD_OR_LOGIN);
    uint32_t invokeID;
    // The identifier is copied out of octets 8 to 11. It must be the caller's 77, which ties the
    // failure to this open.
    std::memcpy(&invokeID, e.buf + 8, 4);
    EXPECT_EQ(invokeID, 77u);
    // A refused open leaves the handle valid, so the stream still has to be aborted.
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
    // The record was filled with 0x55 just before, so the empty login below can only come from the
    // call writing it, not from leftovers of the first query.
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
    // This answer comes in place of the awaited key reply, so the open fails within the call and
    // no event has to be read.
    f.answerType = ACSNameSrvReply_PDU;  // class 2, type 11
    sim->setServiceFaults(kCsta, f);
    StreamHandle h = 0;
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, "demo", "demo", "tests", 1, "QL1", 0, 0, 0,
                            0, nullptr),
              streamError);
    // The wrong type is taken back before the second fault is set, so the second open meets only a
    // reply that cannot be decoded.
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

// The callback is a plain function and can capture nothing, so the names and the stopping point
// pass through these globals. Each enumeration has to start with gNames cleared.
std::vector<std::string> gNames;
uint32_t gStopAfter = 0;
BOOL collectName(const char* name, uint32_t userParam) {
    EXPECT_EQ(userParam, 0xABCDu);
    gNames.emplace_back(name);
    // A true result asks for the next name. With gStopAfter at 1 the first name gives 1 < 1, which
    // is false and ends the enumeration; with 100 it runs through the list.
    return gNames.size() < gStopAfter;
}

TEST_F(AcsTest, EnumServerNamesListsTheServicesOfAStreamType) {
    gNames.clear();
    gStopAfter = 100;
    ASSERT_EQ(acsEnumServerNames(cstaStream, collectName, 0xABCD), 0);
    // The comparison covers the order as well as the names: kCsta has to come before kInfo.
    EXPECT_EQ(gNames, (std::vector<std::string>{kCsta, kInfo}));
    gNames.clear();
    ASSERT_EQ(acsEnumServerNames(oamStream, collectName, 0xABCD), 0);
    EXPECT_EQ(gNames, (std::vector<std::string>{kOam}));
    // A callback that says stop at the first name sees no second one.
    gNames.clear();
    gStopAfter = 1;
    // Stopping early is no error: the call still returns 0.
    ASSERT_EQ(acsEnumServerNames(cstaStream, collectName, 0xABCD), 0);
    EXPECT_EQ(gNames.size(), 1u);
    EXPECT_EQ(acsEnumServerNames(passwordStream, collectName, 0), badParameter);
    EXPECT_EQ(acsEnumServerNames(cstaStream, nullptr, 0), badParameter);
}

}  // namespace
}  // namespace acstest
