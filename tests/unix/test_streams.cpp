// libqlclient against the simulator: opening with either password answer,
// a call and its confirmation, an administration request, the descriptor,
// the lost connection and the close.
#include "unix_fixture.h"

#include "unix/acs_stream.h"

#include <quillon/qoam.h>

#include <memory>
#include <string>
#include <vector>

namespace unixtest {
namespace {

// Drives the client library's calls against a simulated Qserver and judges them from both sides:
// the codes and events the caller gets, and the requests the simulator recorded. Most tests open a
// stream, act on its handle, read the answer with next or poll, and then close or abort the
// stream. decodedOpen turns a recorded open request back into its structure so that its fields can
// be compared. The simulator keeps its record and its faults between steps, so tests clear them
// where a later step depends on it.
ACSOpenStream decodedOpen(const qlsim::ReceivedMessage& m) {
    ACSOpenStream open{};
    size_t needed = 0;
    EXPECT_EQ(ql::asn1::decodePDU(ql::asn1::acs_unix_asn_tbl, ACSOpenStream_PDU, m.pdu.data(), m.pdu.size(),
                                  &open, sizeof open, &needed),
              ql::asn1::CodecStatus::ok);
    return open;
}

TEST_F(UnixTest, OpensWithTheAnswerTheKeyReplyAsksForAndClosesConfirmed) {
    // The reply type alone does not fix the answer's length: kTwo and kTwoHash both send
    // ACSAuthReplyTwo_PDU, yet one is answered with 40 bytes and the other with 8.
    const struct {
        const char* service;
        uint16_t replyType;
        uint16_t answerLength;
    } cases[] = {
        {acstest::kCsta, ACSKeyReply_PDU, 8},
        {kTwo, ACSAuthReplyTwo_PDU, 40},
        {kTwoHash, ACSAuthReplyTwo_PDU, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        // Without this, the look-ups below could find a request of the previous case.
        sim->clearReceived();
        const StreamHandle h = openConfirmed(c.service);
        ASSERT_NE(h, 0u);
        // Kept in a local because key and open point into it.
        const auto received = sim->received();
        const auto* key = lastRequest(received, acsRequest, ACSKeyRequest_PDU);
        ASSERT_NE(key, nullptr);
        // The size, 41 bytes, is asserted before the text at its start is read.
        ASSERT_EQ(key->privateData.size(), 34u + 7);
        EXPECT_STREQ(reinterpret_cast<const char*>(key->privateData.data()), "NT_TCP");
        const auto* open = lastRequest(received, acsRequest, ACSOpenStream_PDU);
        ASSERT_NE(open, nullptr);
        const ACSOpenStream sent = decodedOpen(*open);
        EXPECT_EQ(sent.cryptPass.length, c.answerLength);
        EXPECT_STREQ(sent.libVer, "2.22");
        EXPECT_STREQ(sent.qsrvVer, "");
        EXPECT_STREQ(sent.apiVer, "QL1-2");
        closeAndConfirm(h);
        // Once the close is confirmed the handle is dead for every later call, whether it sends
        // something or only asks for the descriptor.
        EXPECT_EQ(acsCloseStream(h, 0, nullptr), badHandle);
        EXPECT_EQ(acsGetFile(h), badHandle);
    }
}

TEST_F(UnixTest, TheFortyByteAnswerCarriesOnlyTheRightPasswordAndNeverAnOverlongOne) {
    StreamHandle h = 0;
    // A wrong password is not an error of the call itself: the request goes out and returns a
    // value of at least 0, and the refusal comes later as an event.
    ASSERT_GE(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kTwo, "demo", "wrong", "tests", 1, "QL1", 0, 0,
                            0, 0, nullptr),
              0);
    Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, ACSUniversalFailureConfEvent_PDU);
    // The refused open still holds its stream, so the abort is needed to give it up.
    EXPECT_EQ(acsAbortStream(h, nullptr), 0);

    // 45 characters cannot fit the 40-byte answer, so the open fails in the call itself and no
    // handle is given, unlike the wrong password above.
    const std::string longPassword(45, 'p');
    h = 0;
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kTwo, "demo", longPassword.c_str(), "tests", 1,
                            "QL1", 0, 0, 0, 0, nullptr),
              badParameter);
    EXPECT_EQ(h, 0u);
    // Nothing of the failed open stays: the simulator sees its connection end.
    EXPECT_TRUE(acstest::eventually([] { return acstest::AcsTest::newestConnection(kTwo) == 0; }));
}

TEST_F(UnixTest, ArgumentsHandlesAndVersionsAreCheckedFirst) {
    StreamHandle h = 0;
    const char* v = "QL1";
    // A stream type that acsOpenStream does not take; the same type is refused by
    // acsEnumServerNames too.
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, passwordStream, acstest::kCsta, "demo", "demo", "t", 1, v, 0,
                            0, 0, 0, nullptr),
              badParameter);
    // Here only the invoke ID type is wrong: 2 is not a value the open accepts.
    EXPECT_EQ(acsOpenStream(&h, static_cast<InvokeIDType>(2), 0, cstaStream, acstest::kCsta, "demo", "demo", "t",
                            1, v, 0, 0, 0, 0, nullptr),
              badParameter);
    // Rounds 0 to 4 each take away one text, and round 5 leaves the texts whole and passes no
    // place for the handle. With missing == 2, for example, only the password is null.
    for (int missing = 0; missing < 6; ++missing) {
        const char* texts[6] = {acstest::kCsta, "demo", "demo", "t", v, ""};
        if (missing < 5) texts[missing] = nullptr;
        EXPECT_EQ(acsOpenStream(missing == 5 ? nullptr : &h, libraryAssigned, 0, cstaStream, texts[0], texts[1],
                                texts[2], texts[3], 1, texts[4], 0, 0, 0, 0, nullptr),
                  badParameter)
            << missing;
    }
    // Version and server name are well formed from here on, so each gets its own code instead of
    // badParameter.
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, "demo", "demo", "t", 1, "QL9", 0,
                            0, 0, 0, nullptr),
              versionRefused);
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, "PELMORA#CSTA#CSTA#NONE", "demo", "demo", "t", 1,
                            v, 0, 0, 0, 0, nullptr),
              serverNotFound);
    // None of the refused opens may leave a connection behind; newestConnection gives 0 when there
    // is none.
    EXPECT_TRUE(sim->connections().empty() || newestConnection(acstest::kCsta) == 0);

    const StreamHandle open = openConfirmed();
    // Taken while a real stream is open: values just beside its handle must not reach it, any more
    // than 0 or an arbitrary number.
    for (StreamHandle bad : {open + 1, open + 3, StreamHandle{0}, StreamHandle{12345}}) {
        EXPECT_EQ(acsGetFile(bad), badHandle);
        EXPECT_EQ(acsCloseStream(bad, 0, nullptr), badHandle);
        EXPECT_EQ(cstaMakeCall(bad, 0, "201", "202", nullptr), badHandle);
    }
    uint8_t buffer[64];
    // The handle is good in these two calls, so the code must name the parameter: first a buffer
    // without its size, then a call without its calling device.
    EXPECT_EQ(acsGetEventPoll(open, buffer, nullptr, nullptr, nullptr), badParameter);
    EXPECT_EQ(cstaMakeCall(open, 0, nullptr, "202", nullptr), badParameter);
    closeAndConfirm(open);
}

TEST_F(UnixTest, TextsWithoutTheirNulAreReadOnlyUpToTheirFields) {
    // Heap blocks of exactly a field's size, no NUL inside: a read past
    // them is caught by the address sanitizer.
    auto block = [](size_t n, const char* start) {
        // The block is filled with '1' and the start copied by strlen, which leaves out the NUL;
        // nothing in the block ends the text.
        std::unique_ptr<char[]> b(new char[n]);
        std::memset(b.get(), '1', n);
        std::memcpy(b.get(), start, std::strlen(start));
        return b;
    };
    // Read to the end of its field this is "PELMORA#" followed by ones, a name no service has, so
    // the look-up ends in serverNotFound.
    const auto server = block(sizeof(ServerID), "PELMORA#");
    const auto version = block(sizeof(Version), "QL3-");  // versions 3 and up: none offered
    const auto login = block(sizeof(LoginID), "demo");
    const auto password = block(sizeof(LoginID), "demo");
    const auto app = block(sizeof(AppName), "tests");
    StreamHandle h = 0;
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, server.get(), "demo", "demo", "t", 1, "QL1", 0,
                            0, 0, 0, nullptr),
              serverNotFound);
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, "demo", "demo", "t", 1,
                            version.get(), 0, 0, 0, 0, nullptr),
              versionRefused);
    // A login cut to its field names no user: the open is refused by the
    // Qserver, after texts that were read no further than their fields.
    ASSERT_GE(acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, login.get(), password.get(),
                            app.get(), 1, "QL1", 0, 0, 0, 0, nullptr),
              0);
    // As with a wrong password, the refusal arrives as an event and the stream must still be
    // aborted.
    const Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, ACSUniversalFailureConfEvent_PDU);
    EXPECT_EQ(acsAbortStream(h, nullptr), 0);
}

TEST_F(UnixTest, ACallIsConfirmedWhenTheDescriptorWakesThePoll) {
    const StreamHandle h = openConfirmed();
    const int fd = acsGetFile(h);
    ASSERT_GE(fd, 0);
    // The open's confirmation has been read already, so the descriptor must be quiet now;
    // otherwise its waking below would say nothing about the call.
    EXPECT_FALSE(readable(fd, 0));
    EXPECT_EQ(poll(h).rc, noMessage);
    // The invoke ID passed is 0 because the library assigns it; the positive result is the
    // assigned ID, which the confirmation must carry back.
    const ResultCode id = cstaMakeCall(h, 0, "201", "202", nullptr);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(readable(fd));
    const Event e = poll(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageClass, cstaConf);
    EXPECT_EQ(e.header().messageType, CSTAMakeCallConfEvent_PDU);
    uint32_t invokeID = 0;
    // The ID follows the 8 bytes of the event header (handle 4, class 2, type 2). It is copied out
    // because the buffer need not be aligned for a 32-bit read.
    std::memcpy(&invokeID, e.buf + 8, 4);
    EXPECT_EQ(invokeID, static_cast<uint32_t>(id));
    EXPECT_STREQ(e.body<CSTAMakeCallConfEvent>().newCall.deviceID, "201");
    closeAndConfirm(h);
}

TEST_F(UnixTest, AnAdministrationRequestOfEitherRangeIsSentAndAnswered) {
    // Administration requests need a stream opened as oamStream to the administration service.
    const StreamHandle h = openConfirmed(acstest::kOam, "demo", "demo", oamStream);
    const QsrvGetQsrvInfo info{};
    ASSERT_GT(qOamRequest(h, 0, QsrvGetQsrvInfo_PDU, &info), 0);
    Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageClass, qoamConf);
    EXPECT_EQ(e.header().messageType, QsrvGetQsrvInfoConfEvent_PDU);

    // The Unix library's own range goes out too.
    sim->clearReceived();
    const QsrvGetServerType serverType{};
    ASSERT_GT(qOamRequest(h, 0, QsrvGetServerType_PDU, &serverType), 0);
    e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, QsrvGetServerTypeConfEvent_PDU);
    // An unknown request number fails in the call and leaves the stream usable, as the confirmed
    // close after it shows.
    EXPECT_EQ(qOamRequest(h, 0, 70, &serverType), streamError);  // beyond the module
    closeAndConfirm(h);
}

TEST_F(UnixTest, ALostConnectionWakesThePollAndEndsTheStreamOnceABufferCanHoldIt) {
    const StreamHandle h = openConfirmed();
    const int fd = acsGetFile(h);
    ASSERT_TRUE(sim->dropConnection(newestConnection(), false));
    ASSERT_TRUE(readable(fd));
    // The event takes 12 bytes, the 8-byte header and a 32-bit error. An 8-byte buffer gets
    // bufferTooSmall and the size needed, and the event stays queued for the next poll.
    Event small = poll(h, 8);
    EXPECT_EQ(small.rc, bufferTooSmall);
    EXPECT_EQ(small.size, 12);
    Event e = poll(h);
    ASSERT_EQ(e.rc, 0);
    // The size is now what was written, and nothing is pending behind it: this is the stream's
    // last event.
    EXPECT_EQ(e.size, 12);
    EXPECT_EQ(e.pending, 0);
    EXPECT_EQ(e.header().streamHandle, h);
    EXPECT_EQ(e.header().messageClass, acsEvent);
    EXPECT_EQ(e.header().messageType, ACSUniversalFailureEvent_PDU);
    EXPECT_EQ(e.body<int32_t>(8), 0);
    // Delivering the event ended the stream, so the handle is already gone and there is nothing to
    // close.
    EXPECT_EQ(acsGetFile(h), badHandle);
}

TEST_F(UnixTest, TheTableTakesNoMoreThan1024StreamsAndReusesAFreedSlot) {
    // The slots are filled directly; the opens that follow use the network.
    AcsStream placeholder{};
    std::vector<StreamHandle> taken;
    // Fills the table until allocHandle returns 0. The count below reaches 1024 only if no earlier
    // test left a slot taken.
    for (StreamHandle h; (h = allocHandle(&placeholder)) != 0;) taken.push_back(h);
    ASSERT_EQ(taken.size(), size_t(kHandleSlots));
    // An earlier test's connection may still be open on the simulator's side
    // for a moment; a new one would be numbered above it.
    const uint16_t before = newestConnection();
    StreamHandle h = 0;
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, "demo", "demo", "t", 1, "QL1", 0,
                            0, 0, 0, nullptr),
              noResources);
    EXPECT_LE(newestConnection(), before) << "no connection is made for a full table";
    // This makes one slot free among 1024, so the open can only succeed by taking it, and its
    // handle must equal the one freed.
    freeHandle(taken[7]);
    h = openConfirmed();
    EXPECT_EQ(h, taken[7]);
    closeAndConfirm(h);
    // The slots point at a local record, so they must be emptied before the test returns. The
    // close has already emptied slot 7.
    for (StreamHandle t : taken) freeHandle(t);
}

TEST_F(UnixTest, QueryAuthInfoAnswersFromTheLookupAlone) {
    ACSAuthInfo info{};
    // A value the answer does not use, so that the 2 below proves the field was written.
    info.authType = 9;
    EXPECT_EQ(acsQueryAuthInfo(acstest::kCsta, &info), 0);
    EXPECT_EQ(info.authType, 2);
    EXPECT_STREQ(info.authLoginID, "");
    EXPECT_EQ(acsQueryAuthInfo("pelmora#qsrv_oam#oam#qsim", &info), 0);  // letter case aside, the oam list
    EXPECT_EQ(acsQueryAuthInfo("PELMORA#CSTA#CSTA#NONE", &info), serverNotFound);
    EXPECT_EQ(acsQueryAuthInfo(nullptr, &info), badParameter);
    EXPECT_EQ(acsQueryAuthInfo(acstest::kCsta, nullptr), badParameter);
    // The record was not cleared in this test, so it covers all the queries above: not one of them
    // sent a key request.
    EXPECT_EQ(lastRequest(sim->received(), acsRequest, ACSKeyRequest_PDU), nullptr) << "the Qserver was asked";
}

TEST_F(UnixTest, AnAnswerLongerThanTheFirstReceiveBufferArrivesWhole) {
    const StreamHandle h = openConfirmed();
    qlsim::Faults f;
    f.extraBytes = 10000;  // read in several pieces into a growing buffer
    sim->setServiceFaults(acstest::kCsta, f);
    ASSERT_GT(cstaMakeCall(h, 0, "201", "202", nullptr), 0);
    const Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, CSTAMakeCallConfEvent_PDU);
    // The fault is lifted first so that the close is answered in the ordinary way.
    sim->setServiceFaults(acstest::kCsta, {});
    closeAndConfirm(h);
}

TEST_F(UnixTest, ANullEventBufferDropsTheNextMessageUnread) {
    const StreamHandle h = openConfirmed();
    ASSERT_GT(cstaMakeCall(h, 0, "201", "202", nullptr), 0);
    // Preset to a value other than 0, to show that the count is written even when there is no
    // buffer for the event.
    uint16_t pending = 9;
    EXPECT_EQ(acsGetEventBlock(h, nullptr, nullptr, nullptr, &pending), 0);
    EXPECT_EQ(pending, 0);
    // The confirmation was consumed, not left queued: nothing remains to be read.
    EXPECT_EQ(poll(h).rc, noMessage);
    closeAndConfirm(h);
}

TEST_F(UnixTest, EnumeratesTheAdvertisedServicesUntilTheCallbackStops) {
    // The callback is passed as a plain function pointer, so the lambda cannot capture; the list
    // is static to be reachable, and is cleared because it outlives the test's run.
    static std::vector<std::string> names;
    names.clear();
    auto collect = [](const char* name, uint32_t stopAfter) -> int32_t {
        names.emplace_back(name);
        // A result of 0 stops the enumeration. With stopAfter 1 the first name gives 1 < 1, which
        // is 0; with 100 the three names never reach the bound.
        return names.size() < stopAfter;
    };
    EXPECT_EQ(acsEnumServerNames(cstaStream, collect, 100), 0);
    EXPECT_EQ(names.size(), 3u);
    names.clear();
    // Being stopped by the callback is no error: the result is 0 as after a full run.
    EXPECT_EQ(acsEnumServerNames(cstaStream, collect, 1), 0);
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(acsEnumServerNames(cstaStream, nullptr, 0), badParameter);
    EXPECT_EQ(acsEnumServerNames(passwordStream, collect, 0), badParameter);
}

}  // namespace
}  // namespace unixtest
