// Calls that change shape: consultation, transfer and conference with the
// connection lists they carry, alternate and reconnect, and alerting calls
// that are deflected or picked up.
#include "csta_fixture.h"

namespace simtest {
namespace {

// The helpers set calls up through control, leaving watch to the monitors each test starts. A
// monitor started before consulted() therefore has the events of the setup queued, and they must
// be read before those of the step under test.
class SimCstaMoves : public SimCsta {
protected:
    // 201 talks to 202, then consults 203, who answers: {first call, consultation}.
    std::pair<ConnectionID, ConnectionID> consulted() {
        const ConnectionID first = connected("201", "202");
        // Consulting puts the first call on hold at 201, so the returned pair is the held call
        // followed by the active one.
        CSTAConsultationCall consult{first, "203"};
        CstaMessage conf, answered;
        EXPECT_TRUE(control->call(CSTAConsultationCall_PDU, &consult, conf));
        const ConnectionID second = conf.as<CSTAConsultationCallConfEvent>().newCall;
        // The confirmation names 201's own connection in the new call. 203's end is built with
        // party, from the same call ID.
        EXPECT_STREQ(second.deviceID, "201");
        EXPECT_NE(second.callID, first.callID);
        const CSTAAnswerCall answer{party(second.callID, "203")};
        EXPECT_TRUE(control->call(CSTAAnswerCall_PDU, &answer, answered));
        return {first, second};
    }

    // Makes a call and leaves it unanswered, so the called side is still alerting on return. The
    // request is zeroed first, and both names must fit their fields with the terminator.
    ConnectionID alerting(const char* from, const char* to) {
        CSTAMakeCall make{};
        std::strcpy(make.callingDevice, from);
        std::strcpy(make.calledDevice, to);
        CstaMessage conf;
        EXPECT_TRUE(control->call(CSTAMakeCall_PDU, &make, conf));
        return conf.as<CSTAMakeCallConfEvent>().newCall;
    }

    // Compares in order, so the devices must be given in the order the switch lists them. A wrong
    // count returns from this helper before any entry is read, but the calling test goes on.
    static void expectParties(const ConnectionList& list, int32_t callID,
                              const std::vector<std::string>& devices) {
        ASSERT_EQ(list.count, devices.size());
        for (size_t i = 0; i < devices.size(); ++i) {
            EXPECT_EQ(list.list[i].party.callID, callID);
            EXPECT_EQ(list.list[i].party.deviceID, devices[i]);
            EXPECT_EQ(list.list[i].staticDevice.deviceID, devices[i]);
        }
    }
};

TEST_F(SimCstaMoves, TransferJoinsTheOtherPartiesAndLeaves) {
    const int32_t m = watch->monitor("203");
    const auto [held, active] = consulted();
    // 203 takes part only in the consultation call, so its monitor reports nothing of the first
    // one. Reading these two events leaves the transfer's event next in line.
    expectEvents(active.callID, {{DeliveredEvent_PDU, m, "203", kAlerting},
                                 {EstablishedEvent_PDU, m, "203", kConnect}});

    const CSTATransferCall transfer{held, active};
    CstaMessage conf;
    ASSERT_TRUE(control->call(CSTATransferCall_PDU, &transfer, conf));
    const auto& joined = conf.as<CSTATransferCallConfEvent>();
    // The joined call keeps the ID of the held call, and the connection returned is 203's, because
    // 201 is no longer a party.
    EXPECT_EQ(joined.newCall.callID, held.callID);
    EXPECT_STREQ(joined.newCall.deviceID, "203");
    expectParties(joined.connList, held.callID, {"202", "203"});

    CstaMessage event;
    ASSERT_TRUE(watch->receive(event));
    ASSERT_EQ(event.header.messageType, TransferedEvent_PDU);
    EXPECT_EQ(event.header.crossRefID, static_cast<uint32_t>(m));
    const auto& t = event.as<TransferedEvent>();
    // The ID of the consultation call appears here as the old call, which lets a monitor that knew
    // only that call follow it to the held call's ID.
    EXPECT_EQ(t.secondaryOldCall.callID, active.callID);
    EXPECT_STREQ(t.transferringDevice.deviceID, "201");
    EXPECT_STREQ(t.transferredDevice.deviceID, "203");
    EXPECT_EQ(t.localConnectionInfo, kConnect);
    expectParties(t.transferredConnections, held.callID, {"202", "203"});

    // The consultation call is gone; the joined one ends when 202 leaves.
    const CSTASnapshotCall gone{active};
    EXPECT_EQ(control->refusal(CSTASnapshotCall_PDU, &gone), CSTAERR_INVALID_CALL_IDENTIFIER);
    // Only 202 and 203 are left, so one of them leaving ends the call: first the cleared
    // connection, with 203 still connected, then the cleared call with state null.
    const CSTAClearConnection clear{party(held.callID, "202")};
    ASSERT_TRUE(control->call(CSTAClearConnection_PDU, &clear, conf));
    expectEvents(held.callID, {{ConnectionClearedEvent_PDU, m, "202", kConnect},
                               {CallClearedEvent_PDU, m, "202", kNull}});
}

// The monitor is on 202 this time, the party of the held call, so it sees the hold and then the
// conference, but not the consultation call.
TEST_F(SimCstaMoves, ConferenceKeepsTheController) {
    const int32_t m = watch->monitor("202");
    const auto [held, active] = consulted();
    // The third event names 201 as the device that holds, while the state is that of the monitored
    // 202, which stays connected.
    expectEvents(held.callID, {{DeliveredEvent_PDU, m, "202", kAlerting},
                               {EstablishedEvent_PDU, m, "202", kConnect},
                               {HeldEvent_PDU, m, "201", kConnect}});

    const CSTAConferenceCall conference{held, active};
    CstaMessage conf;
    ASSERT_TRUE(control->call(CSTAConferenceCall_PDU, &conference, conf));
    const auto& joined = conf.as<CSTAConferenceCallConfEvent>();
    EXPECT_EQ(joined.newCall.callID, held.callID);
    // Unlike in a transfer, the connection returned is 201's own, since the controller remains a
    // party and is listed first.
    EXPECT_STREQ(joined.newCall.deviceID, "201");
    expectParties(joined.connList, held.callID, {"201", "202", "203"});
    CstaMessage event;
    ASSERT_TRUE(watch->receive(event));
    ASSERT_EQ(event.header.messageType, ConferencedEvent_PDU);
    EXPECT_STREQ(event.as<ConferencedEvent>().addedParty.deviceID, "203");
    expectParties(event.as<ConferencedEvent>().conferenceConnections, held.callID,
                  {"201", "202", "203"});

    // Three parties: one leaving does not end the call.
    const CSTAClearConnection clear{party(held.callID, "201")};
    ASSERT_TRUE(control->call(CSTAClearConnection_PDU, &clear, conf));
    expectEvents(held.callID, {{ConnectionClearedEvent_PDU, m, "201", kConnect}});
}

TEST_F(SimCstaMoves, AlternateAndReconnectSwapTheCalls) {
    const auto [first, second] = consulted();
    // Reads 201's calls from a device snapshot as pairs of call and state. A failed request gives
    // an empty list, which matches none of the states expected below.
    auto statesAt201 = [&] {
        const CSTASnapshotDevice snapshot{"201"};
        CstaMessage conf;
        std::vector<std::pair<int32_t, int32_t>> states;  // call, state
        if (!control->call(CSTASnapshotDevice_PDU, &snapshot, conf)) return states;
        const auto& data = conf.as<CSTASnapshotDeviceConfEvent>().snapshotData;
        for (uint32_t i = 0; i < data.count; ++i) {
            // The states of a call are themselves a list; exactly one is expected for each call,
            // and only that one is kept.
            EXPECT_EQ(data.list[i].localCallState.count, 1u);
            states.emplace_back(data.list[i].callIdentifier.callID,
                                data.list[i].localCallState.list[0]);
        }
        return states;
    };
    using States = std::vector<std::pair<int32_t, int32_t>>;
    // The pairs are compared in order. The older call stays first after the alternate too, where
    // only the states change places.
    EXPECT_EQ(statesAt201(), (States{{first.callID, kHold}, {second.callID, kConnect}}));

    // The active call goes first and the held one second, here second and then first.
    const CSTAAlternateCall alternate{second, first};
    CstaMessage conf;
    ASSERT_TRUE(control->call(CSTAAlternateCall_PDU, &alternate, conf));
    EXPECT_EQ(statesAt201(), (States{{first.callID, kConnect}, {second.callID, kHold}}));
    // Sent again unchanged, it names second as the active call, but the first alternate has put
    // that call on hold.
    EXPECT_EQ(control->refusal(CSTAAlternateCall_PDU, &alternate), CSTAERR_NO_ACTIVE_CALL);

    // Reconnect drops the active call and takes the held one back.
    const CSTAReconnectCall reconnect{first, second};
    ASSERT_TRUE(control->call(CSTAReconnectCall_PDU, &reconnect, conf));
    EXPECT_EQ(statesAt201(), (States{{second.callID, kConnect}}));
}

TEST_F(SimCstaMoves, AlertingCallsAreDeflectedOrPickedUp) {
    // 202 is not monitored, so its own alerting raises no events here and watch sees only what
    // happens at the two targets.
    const int32_t at203 = watch->monitor("203"), at204 = watch->monitor("204");
    CstaMessage conf;

    const ConnectionID deflected = alerting("201", "202");
    // A deflected call goes on alerting, now at 204, whereas the pickup below connects 203 at
    // once.
    const CSTADeflectCall deflect{party(deflected.callID, "202"), "204"};
    ASSERT_TRUE(control->call(CSTADeflectCall_PDU, &deflect, conf));
    expectEvents(deflected.callID, {{DeliveredEvent_PDU, at204, "204", kAlerting}});

    const ConnectionID picked = alerting("201", "202");
    const CSTAPickupCall pickup{party(picked.callID, "202"), "203"};
    ASSERT_TRUE(control->call(CSTAPickupCall_PDU, &pickup, conf));
    expectEvents(picked.callID, {{EstablishedEvent_PDU, at203, "203", kConnect}});
    // The pickup took the call away from 202, so the connection it names no longer exists.
    EXPECT_EQ(control->refusal(CSTAPickupCall_PDU, &pickup), CSTAERR_INVALID_CONNECTION_IDENTIFIER);

    // 202 and 203 form a pickup group; 204 is in none.
    const ConnectionID grouped = alerting("201", "202");
    // A group pickup names no call: the switch looks for one alerting in the device's group. For
    // 203 that is the new call at 202, as the earlier one was already picked up.
    const CSTAGroupPickupCall outsider{{}, "204"}, member{{}, "203"};
    EXPECT_EQ(control->refusal(CSTAGroupPickupCall_PDU, &outsider), CSTAERR_NO_CALL_TO_ANSWER);
    ASSERT_TRUE(control->call(CSTAGroupPickupCall_PDU, &member, conf));
    expectEvents(grouped.callID, {{EstablishedEvent_PDU, at203, "203", kConnect}});
}

TEST_F(SimCstaMoves, ImmediateForwardingSendsTheCallOn) {
    const int32_t at203 = watch->monitor("203"), at204 = watch->monitor("204");
    CstaMessage conf;
    const CSTASetFwd to204{"202", {0, 1, "204"}};
    ASSERT_TRUE(control->call(CSTASetFwd_PDU, &to204, conf));
    const ConnectionID forwarded = alerting("201", "202");
    CstaMessage delivered;
    // 202 has no monitor, so setting its forwarding queued nothing and the first message is the
    // delivery at 204.
    ASSERT_TRUE(watch->receive(delivered));
    ASSERT_EQ(delivered.header.messageType, DeliveredEvent_PDU);
    EXPECT_EQ(delivered.header.crossRefID, static_cast<uint32_t>(at204));
    const auto& d = delivered.as<DeliveredEvent>();
    EXPECT_EQ(d.connection.callID, forwarded.callID);
    EXPECT_STREQ(d.connection.deviceID, "204");
    // The dialled device stays 202 although 204 alerts, and 202 is also the last device that
    // redirected the call.
    EXPECT_STREQ(d.calledDevice.deviceID, "202");
    EXPECT_STREQ(d.lastRedirectionDevice.deviceID, "202");

    // A ring of forwarding stops at the last device before it closes.
    const CSTASetFwd to203{"202", {0, 1, "203"}}, back{"203", {0, 1, "202"}};
    ASSERT_TRUE(control->call(CSTASetFwd_PDU, &to203, conf));
    ASSERT_TRUE(control->call(CSTASetFwd_PDU, &back, conf));
    CstaMessage setting;  // 203's own forwarding is reported to its monitor
    // This event must be read first, or the check of the delivery would meet it instead.
    ASSERT_TRUE(watch->receive(setting));
    EXPECT_EQ(setting.header.messageType, ForwardingEvent_PDU);
    const ConnectionID ring = alerting("201", "202");
    expectEvents(ring.callID, {{DeliveredEvent_PDU, at203, "203", kAlerting}});
}

}  // namespace
}  // namespace simtest
