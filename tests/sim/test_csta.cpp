// Call control on the switch: a call's life as its monitors see it, the
// monitor controls, and the refusals with their codes.
#include "csta_fixture.h"

#include <quillon/acs.h>

namespace simtest {
namespace {

// In the expected rows the last column is the state as the monitored device sees it, so one event
// can differ between two monitors: Delivered reaches the monitor of 201 as connected and that of
// 202 as alerting.
TEST_F(SimCsta, CallLifeReachesTheMonitorsInOrder) {
    // The monitors live on one stream and the requests go out on another, so confirmations do not
    // land between the events being checked.
    const int32_t caller = watch->monitor("201"), called = watch->monitor("202");
    ASSERT_NE(caller, called);

    CSTAMakeCall make{};
    std::strcpy(make.callingDevice, "201");
    std::strcpy(make.calledDevice, "202");
    CstaMessage made;
    ASSERT_TRUE(control->call(CSTAMakeCall_PDU, &make, made, 31));
    const ConnectionID call = made.as<CSTAMakeCallConfEvent>().newCall;
    EXPECT_STREQ(call.deviceID, "201");
    EXPECT_EQ(call.devIDType, 0);
    // 202 has no part in the call until it is delivered there, so its monitor hears neither
    // ServiceInitiated nor Originated.
    expectEvents(call.callID, {{ServiceInitiatedEvent_PDU, caller, "201", kInitiate},
                               {OriginatedEvent_PDU, caller, "201", kConnect},
                               {DeliveredEvent_PDU, caller, "202", kConnect},
                               {DeliveredEvent_PDU, called, "202", kAlerting}});

    // newCall names the connection of 201, so answering needs the same callID paired with device
    // 202.
    const CSTAAnswerCall answer{party(call.callID, "202")};
    CstaMessage conf;
    ASSERT_TRUE(control->call(CSTAAnswerCall_PDU, &answer, conf));
    expectEvents(call.callID, {{EstablishedEvent_PDU, caller, "202", kConnect},
                               {EstablishedEvent_PDU, called, "202", kConnect}});

    // 201 holds its own connection. Its monitor sees the state change to hold, while the side of
    // 202 stays connected.
    const CSTAHoldCall hold{call, 0};
    ASSERT_TRUE(control->call(CSTAHoldCall_PDU, &hold, conf));
    const CSTARetrieveCall retrieve{call};
    ASSERT_TRUE(control->call(CSTARetrieveCall_PDU, &retrieve, conf));
    expectEvents(call.callID, {{HeldEvent_PDU, caller, "201", kHold},
                               {HeldEvent_PDU, called, "201", kConnect},
                               {RetrievedEvent_PDU, caller, "201", kConnect},
                               {RetrievedEvent_PDU, called, "201", kConnect}});

    // The confirmation's newCall goes back unchanged; the call ends with it.
    const CSTAClearConnection clear{call};
    ASSERT_TRUE(control->call(CSTAClearConnection_PDU, &clear, conf));
    expectEvents(call.callID, {{ConnectionClearedEvent_PDU, caller, "201", kNull},
                               {ConnectionClearedEvent_PDU, called, "201", kConnect},
                               {CallClearedEvent_PDU, caller, "201", kNull},
                               {CallClearedEvent_PDU, called, "201", kNull}});
    // In a call of two, clearing one connection ended the whole call, so there is nothing left to
    // clear.
    EXPECT_EQ(control->refusal(CSTAClearCall_PDU, &clear), CSTAERR_NO_CALL_TO_CLEAR);
}

// Only 202 is monitored. The connection of 201 goes first, while 202 still counts as connected;
// then its own goes, and CallCleared comes last.
TEST_F(SimCsta, ClearCallEndsEveryConnection) {
    // The monitor has to be set before the call is made, or the Delivered and Established events
    // checked below would already have passed.
    const int32_t m = watch->monitor("202");
    const ConnectionID call = connected("201", "202");
    expectEvents(call.callID, {{DeliveredEvent_PDU, m, "202", kAlerting},
                               {EstablishedEvent_PDU, m, "202", kConnect}});
    const CSTAClearCall clear{call};
    CstaMessage conf;
    ASSERT_TRUE(control->call(CSTAClearCall_PDU, &clear, conf));
    expectEvents(call.callID, {{ConnectionClearedEvent_PDU, m, "201", kConnect},
                               {ConnectionClearedEvent_PDU, m, "202", kNull},
                               {CallClearedEvent_PDU, m, "201", kNull}});
}

// The monitor is set on a call already connected, so the first event it hears is the hold.
TEST_F(SimCsta, CallMonitorFollowsItsCallUntilItEnds) {
    const ConnectionID call = connected("201", "202");
    const CSTAMonitorCall request{call, {}};
    CstaMessage conf;
    ASSERT_TRUE(watch->call(CSTAMonitorCall_PDU, &request, conf));
    ASSERT_EQ(conf.header.messageType, CSTAMonitorConfEvent_PDU);
    const int32_t m = conf.as<CSTAMonitorConfEvent>().monitorCrossRefID;
    EXPECT_GT(m, 0);
    const CSTAHoldCall hold{call, 0};
    ASSERT_TRUE(control->call(CSTAHoldCall_PDU, &hold, conf));
    // A monitor on a call has no device of its own, so the local state is null, even though the
    // connection of 201 is held.
    expectEvents(call.callID, {{HeldEvent_PDU, m, "201", kNull}});

    const CSTAClearCall clear{call};
    ASSERT_TRUE(control->call(CSTAClearCall_PDU, &clear, conf));
    // Both connections clear before the call does, and the monitor's own end comes after the last
    // event of its call.
    for (uint16_t type : {ConnectionClearedEvent_PDU, ConnectionClearedEvent_PDU,
                          CallClearedEvent_PDU, CSTAMonitorEndedEvent_PDU}) {
        CstaMessage event;
        ASSERT_TRUE(watch->receive(event));
        EXPECT_EQ(event.header.messageType, type);
        EXPECT_EQ(event.header.crossRefID, static_cast<uint32_t>(m));
    }
    // The monitor ended with its call, so its number is no longer valid and stopping it is
    // refused.
    const CSTAMonitorStop stop{m};
    EXPECT_EQ(watch->refusal(CSTAMonitorStop_PDU, &stop), CSTAERR_INVALID_CROSS_REF_ID);
}

TEST_F(SimCsta, FilteredStoppedAndClosedMonitorsHearNothing) {
    MonitorFilter noDelivered{};
    // A set bit suppresses an event. The top bit of the 16-bit mask belongs to CallCleared, and
    // each following PDU number takes the next lower bit: one three numbers higher would be 0x8000
    // >> 3 = 0x1000.
    noDelivered.call = 0x8000u >> (DeliveredEvent_PDU - CallClearedEvent_PDU);
    const int32_t filtered = watch->monitor("202", noDelivered);
    const int32_t stopped = watch->monitor("201");
    const CSTAMonitorStop stop{stopped};
    CstaMessage conf;
    ASSERT_TRUE(watch->call(CSTAMonitorStop_PDU, &stop, conf));
    EXPECT_EQ(watch->refusal(CSTAMonitorStop_PDU, &stop), CSTAERR_INVALID_CROSS_REF_ID);
    const ConnectionID call = connected("201", "202");
    // With both monitors running unfiltered there would be several events. The stopped one on 201
    // adds none, and the one on 202 skips Delivered, so only Established remains.
    expectEvents(call.callID, {{EstablishedEvent_PDU, filtered, "202", kConnect}});

    // A stream that closes takes its monitors with it.
    const ACSCloseStream close{};
    ASSERT_TRUE(watch->raw().request(ACSCloseStream_PDU, &close, 3));
    Reply closed;
    // Reading the confirmation first makes sure that the stream is closed before the call is
    // cleared, and keeps that message from being taken for an event by quiet().
    ASSERT_TRUE(receiveReply(watch->raw(), closed));
    const CSTAClearCall clear{call};
    ASSERT_TRUE(control->call(CSTAClearCall_PDU, &clear, conf));
    EXPECT_TRUE(watch->quiet());
}

TEST_F(SimCsta, RefusalsCarryAFittingCode) {
    // Several refusals depend on this call being up: 202 has already answered, 201 is not on hold,
    // and 203 is no party to it.
    const ConnectionID call = connected("201", "202");
    CSTAMonitorDevice unknownMonitor{};
    std::strcpy(unknownMonitor.deviceID, "999");
    CSTAMakeCall fromUnknown{"999", "202"}, toUnknown{"201", "999"}, toItself{"201", "201"};
    // The only call made here is the one above, so an identifier 100 higher belongs to none.
    const CSTAAnswerCall noCall{party(call.callID + 100, "202")};
    const CSTAAnswerCall answered{party(call.callID, "202")};
    const CSTAClearConnection notAParty{party(call.callID, "203")};
    const CSTARetrieveCall notHeld{call};
    const CSTAMonitorCall unknownCall{party(call.callID + 100, "201"), {}};
    // A confirmation's number sent under the request class decodes as a known PDU but names no
    // operation.
    const CSTAAlternateCallConfEvent notARequest{0};
    struct Case {
        const char* what;
        uint16_t type;
        const void* value;
        int32_t error;
    } cases[] = {
        {"monitor of an unknown device", CSTAMonitorDevice_PDU, &unknownMonitor,
         CSTAERR_INVALID_DEVICE_IDENTIFIER},
        {"monitor of an unknown call", CSTAMonitorCall_PDU, &unknownCall,
         CSTAERR_INVALID_CALL_IDENTIFIER},
        {"call from an unknown device", CSTAMakeCall_PDU, &fromUnknown,
         CSTAERR_INVALID_CALLING_DEVICE},
        {"call to an unknown device", CSTAMakeCall_PDU, &toUnknown, CSTAERR_INVALID_CALLED_DEVICE},
        {"call to itself", CSTAMakeCall_PDU, &toItself, CSTAERR_INVALID_CALLED_DEVICE},
        {"answer of no call", CSTAAnswerCall_PDU, &noCall, CSTAERR_INVALID_CALL_IDENTIFIER},
        {"answer twice", CSTAAnswerCall_PDU, &answered, CSTAERR_NO_CALL_TO_ANSWER},
        {"clear of no party", CSTAClearConnection_PDU, &notAParty,
         CSTAERR_INVALID_CONNECTION_IDENTIFIER},
        {"retrieve of an active call", CSTARetrieveCall_PDU, &notHeld, CSTAERR_NO_HELD_CALL},
        {"a confirmation sent as request", CSTAAlternateCallConfEvent_PDU, &notARequest,
         CSTAERR_UNRECOGNIZED_OPERATION_REJECTION},
    };
    // The cases share one stream and one call, so a refused request must leave the call as it was
    // for the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(control->refusal(c.type, c.value), c.error);
    }
}

TEST_F(SimCsta, RequestsOutsideAnOpenCallControlStreamAreRefused) {
    CSTAMakeCall make{"201", "202"};
    // This stream is open, but to an administration service, so the refusal comes from the kind of
    // stream.
    CstaStream admin(*sim, "PELMORA#QSRV_OAM#OAM#QSIM");
    ASSERT_TRUE(admin.open());
    EXPECT_EQ(admin.refusal(CSTAMakeCall_PDU, &make), CSTAERR_GENERIC_STATE_INCOMPATIBILITY);

    // Connected but never opened: no open request is sent, so the message is built by hand instead
    // of through CstaStream.
    auto unopened = SpxClient::connect(sim->settings(), *sim->serviceAddress(kCsta));
    ASSERT_TRUE(unopened);
    MessageHeader h{};
    h.messageClass = cstaRequest;
    h.messageType = CSTAMakeCall_PDU;
    h.invokeID = 4;
    Bytes message;
    ASSERT_TRUE(qlsim::buildMessage(h, ql::asn1::csta_asn_tbl, &make, nullptr, message));
    ASSERT_TRUE(unopened->send(message));
    // The buffer of the request is reused for the answer, and the view below points into it, so it
    // must stay unchanged until the last check.
    ASSERT_TRUE(unopened->receive(message) == SpxClient::Got::message);
    ql::frame::FrameView view{};
    ASSERT_EQ(ql::frame::checkFrame(message.data(), message.size(), &view),
              ql::frame::FrameStatus::ok);
    EXPECT_EQ(view.header.messageType, UniversalFailureConfEvent_PDU);
    // The failure repeats the invokeID of the request, which lets a client match the two even on a
    // stream that was never opened.
    EXPECT_EQ(view.header.invokeID, 4u);
}

}  // namespace
}  // namespace simtest
