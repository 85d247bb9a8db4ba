// The switch's devices: features set and queried with their events, the
// device list in pages of 20, capabilities, call monitoring, escape and
// system status.
#include "csta_fixture.h"

namespace simtest {
namespace {

// Sends a request and returns its confirmation's value (a copy of T).
template <class T>
T confirmed(CstaStream& s, uint16_t type, const void* request) {
    // Returned as it stands when call fails, so a failed request reads as zeros. value outlives
    // conf, which ends with this function.
    CstaMessage conf;
    T value{};
    if (s.call(type, request, conf)) value = conf.as<T>();
    return value;
}

// control sends the requests while watch holds the monitor on 201, so the events are read apart
// from the confirmations. Each change is followed by reading its one event; a step added here must
// read its event too, or the next nextEvent meets the wrong type.
TEST_F(SimCsta, FeaturesAreKeptAndReportedToTheDeviceMonitors) {
    const int32_t m = watch->monitor("201");
    // Takes exactly one message off watch and checks that it is a monitor event of the given type
    // carrying the cross reference m.
    auto nextEvent = [&](uint16_t type) {
        CstaMessage e;
        EXPECT_TRUE(watch->receive(e));
        EXPECT_EQ(e.header.messageClass, cstaMonitorEvent);
        EXPECT_EQ(e.header.messageType, type);
        EXPECT_EQ(e.header.crossRefID, static_cast<uint32_t>(m));
    };
    const CSTAQueryDnd queryDnd{"201"};
    // Asked before anything is set: do not disturb starts off, so the true answer further down
    // comes from the set request in between.
    EXPECT_FALSE(confirmed<CSTAQueryDndConfEvent>(*control, CSTAQueryDnd_PDU, &queryDnd).doNotDisturb);
    const CSTASetDnd dnd{"201", 1};
    confirmed<unsigned char>(*control, CSTASetDnd_PDU, &dnd);
    nextEvent(DoNotDisturbEvent_PDU);
    EXPECT_TRUE(confirmed<CSTAQueryDndConfEvent>(*control, CSTAQueryDnd_PDU, &queryDnd).doNotDisturb);

    const CSTASetMwi mwi{"201", 1};
    confirmed<unsigned char>(*control, CSTASetMwi_PDU, &mwi);
    nextEvent(MessageWaitingEvent_PDU);
    const CSTAQueryMwi queryMwi{"201"};
    EXPECT_TRUE(confirmed<CSTAQueryMwiConfEvent>(*control, CSTAQueryMwi_PDU, &queryMwi).messages);

    // One setting per forwarding type, 7 types: a later one replaces its type's.
    for (int32_t type = 0; type <= 6; ++type) {
        // The forwarding fields are type, on and destination. Seven rounds, types 0 to 6, leave
        // seven settings and bring seven events.
        const CSTASetFwd fwd{"201", {type, 1, "202"}};
        confirmed<unsigned char>(*control, CSTASetFwd_PDU, &fwd);
        nextEvent(ForwardingEvent_PDU);
    }
    // Switching type 3 off is itself a setting that replaces the earlier one, and it is reported
    // like the others.
    const CSTASetFwd off{"201", {3, 0, ""}};
    confirmed<unsigned char>(*control, CSTASetFwd_PDU, &off);
    nextEvent(ForwardingEvent_PDU);
    const CSTAQueryFwd queryFwd{"201"};
    const auto forward = confirmed<CSTAQueryFwdConfEvent>(*control, CSTAQueryFwd_PDU, &queryFwd).forward;
    // Fatal on a mismatch, because list[6] is read next. The types went in as 0 to 6, yet the last
    // entry is now 3 and not 6: a replaced setting moves to the end while the count stays 7.
    ASSERT_EQ(forward.count, 7);
    EXPECT_EQ(forward.list[6].forwardingType, 3);
    EXPECT_FALSE(forward.list[6].forwardingOn);
    // Each request has one fault only. Type 7 is just past the range 0 to 6 but names a valid
    // destination; type 0 is valid but 999 is no device.
    const CSTASetFwd eighthType{"201", {7, 1, "202"}}, nowhere{"201", {0, 1, "999"}};
    EXPECT_EQ(control->refusal(CSTASetFwd_PDU, &eighthType), CSTAERR_VALUE_OUT_OF_RANGE);
    EXPECT_EQ(control->refusal(CSTASetFwd_PDU, &nowhere), CSTAERR_INVALID_FORWARDING_DESTINATION);

    // The agent logs on before anything else, and only once.
    CSTASetAgentState agent{"201", 3, "A7", "G1", "pw"};
    // Mode 3 is asked for while the agent is not yet logged on, so the state of the agent is what
    // refuses it, not the mode: the same mode is accepted after the logon.
    EXPECT_EQ(control->refusal(CSTASetAgentState_PDU, &agent), CSTAERR_INVALID_OBJECT_STATE);
    // Mode 0 is the logon, as its event shows. Sent a second time unchanged, it is refused.
    agent.agentMode = 0;
    confirmed<unsigned char>(*control, CSTASetAgentState_PDU, &agent);
    nextEvent(LoggedOnEvent_PDU);
    EXPECT_EQ(control->refusal(CSTASetAgentState_PDU, &agent), CSTAERR_INVALID_OBJECT_STATE);
    agent.agentMode = 3;
    confirmed<unsigned char>(*control, CSTASetAgentState_PDU, &agent);
    nextEvent(ReadyEvent_PDU);
    const CSTAQueryAgentState queryAgent{"201"};
    // The mode requested and the state reported are different scales: setting mode 3 is answered
    // here as state 2.
    EXPECT_EQ(confirmed<CSTAQueryAgentStateConfEvent>(*control, CSTAQueryAgentState_PDU, &queryAgent)
                  .agentState,
              2);
    // Nothing is left over, so neither the queries nor the refused settings raised an event at the
    // monitor.
    EXPECT_TRUE(watch->quiet());
}

// The call from 201 to 203 comes first because the last number and the snapshot at the end both
// depend on it.
TEST_F(SimCsta, DeviceQueries) {
    const CSTAMakeCall make{"201", "203"};
    CstaMessage conf;
    ASSERT_TRUE(control->call(CSTAMakeCall_PDU, &make, conf));
    const CSTAQueryLastNumber last{"201"};
    EXPECT_STREQ(
        confirmed<CSTAQueryLastNumberConfEvent>(*control, CSTAQueryLastNumber_PDU, &last).lastNumber,
        "203");
    const CSTAQueryDeviceInfo station{"202"}, group{"290"}, unknown{"999"};
    const auto info =
        confirmed<CSTAQueryDeviceInfoConfEvent>(*control, CSTAQueryDeviceInfo_PDU, &station);
    // The device name is checked along with the type, since a station's type is 0, the same value
    // confirmed gives for a failed request.
    EXPECT_STREQ(info.device, "202");
    EXPECT_EQ(info.deviceType, 0);
    EXPECT_EQ(confirmed<CSTAQueryDeviceInfoConfEvent>(*control, CSTAQueryDeviceInfo_PDU, &group)
                  .deviceType,
              16);
    EXPECT_EQ(control->refusal(CSTAQueryDeviceInfo_PDU, &unknown), CSTAERR_INVALID_DEVICE_IDENTIFIER);
    // A feature query checks the device as well, with the same error as the device query.
    EXPECT_EQ(control->refusal(CSTAQueryDnd_PDU, &unknown), CSTAERR_INVALID_DEVICE_IDENTIFIER);

    // A snapshot of the call: its parties and their states.
    const CSTASnapshotCall snapshot{conf.as<CSTAMakeCallConfEvent>().newCall};
    CstaMessage shot;
    ASSERT_TRUE(control->call(CSTASnapshotCall_PDU, &snapshot, shot));
    const auto& data = shot.as<CSTASnapshotCallConfEvent>().snapshotData;
    // Fatal, because both entries are read below. The caller comes first and is connected; 203 has
    // not answered, so it still alerts.
    ASSERT_EQ(data.count, 2u);
    EXPECT_STREQ(data.list[0].deviceOnCall.deviceID, "201");
    EXPECT_EQ(data.list[0].localConnectionState, kConnect);
    EXPECT_STREQ(data.list[1].callIdentifier.deviceID, "203");
    EXPECT_EQ(data.list[1].localConnectionState, kAlerting);
}

// A snapshot too long for one message is refused, never left unanswered.
TEST_F(SimCsta, SnapshotBeyondAMessageIsRefused) {
    const CSTAMakeCall make{"201", "202"};
    CstaMessage conf;
    // None of these calls is cleared, so 201 ends up in 400 of them and its snapshot has to list
    // them all.
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(control->call(CSTAMakeCall_PDU, &make, conf));
    const CSTASnapshotDevice snapshot{"201"};
    EXPECT_EQ(control->refusal(CSTASnapshotDevice_PDU, &snapshot),
              CSTAERR_RESOURCE_LIMITATION_REJECTION);
}

class SimCstaManyDevices : public SimCsta {
protected:
    // The count is set before the base SetUp runs, so that it is in place when the simulator is
    // set up. The base supplies the other 6: 6 + 24 = 30.
    void SetUp() override {
        extraDevices = 24;  // 30 devices in all
        SimCsta::SetUp();
    }
};

// The index of each answer is the start of the next request. From 0 the first page covers
// positions 0 to 19, the second 20 to 29, and an index of -1 marks the end.
TEST_F(SimCstaManyDevices, DeviceListComesInPagesOf20) {
    std::vector<std::string> all;
    int32_t index = 0;
    for (int page = 0; page < 2; ++page) {
        const CSTAGetDeviceList ask{index, 1};
        const auto answer =
            confirmed<CSTAGetDeviceListConfEvent>(*control, CSTAGetDeviceList_PDU, &ask);
        EXPECT_EQ(answer.devList.count, page == 0 ? 20 : 10);
        EXPECT_EQ(answer.level, 1);
        for (uint16_t i = 0; i < answer.devList.count; ++i) all.push_back(answer.devList.list[i]);
        index = answer.index;
    }
    EXPECT_EQ(index, -1);
    ASSERT_EQ(all.size(), 30u);
    EXPECT_EQ(all[0], "201");
    // These values fit extra devices numbered from 500 at position 6: position 20 gives 500 + 14 =
    // 514 and position 29 gives 500 + 23 = 523.
    EXPECT_EQ(all[20], "514");
    EXPECT_EQ(all[29], "523");
    // An index past the end is a valid question with an empty page for an answer, while a negative
    // one is refused.
    const CSTAGetDeviceList beyond{100, 1}, negative{-1, 1};
    EXPECT_EQ(confirmed<CSTAGetDeviceListConfEvent>(*control, CSTAGetDeviceList_PDU, &beyond)
                  .devList.count,
              0);
    EXPECT_EQ(control->refusal(CSTAGetDeviceList_PDU, &negative), CSTAERR_VALUE_OUT_OF_RANGE);
}

TEST_F(SimCsta, CapabilitiesCallMonitoringEscapeAndSystemStatus) {
    // One zero byte serves as the body of the requests below that carry no parameters.
    const unsigned char null = 0;
    const auto caps = confirmed<CSTAGetAPICapsConfEvent>(*control, CSTAGetAPICaps_PDU, &null);
    EXPECT_EQ(caps.makeCall, 1);
    EXPECT_EQ(caps.transferCall, 1);
    EXPECT_EQ(caps.failedEvent, 0);
    EXPECT_TRUE(confirmed<CSTAQueryCallMonitorConfEvent>(*control, CSTAQueryCallMonitor_PDU, &null)
                    .callMonitor);
    confirmed<unsigned char>(*control, CSTAEscapeService_PDU, &null);
    EXPECT_EQ(confirmed<CSTASysStatReqConfEvent>(*control, CSTAReqSysStat_PDU, &null).systemStatus, 2);

    // The filter can be changed only once status monitoring has been started, so the same request
    // is refused here and accepted after the start.
    const CSTAChangeSysStatFilter change{0x40};
    EXPECT_EQ(control->refusal(CSTAChangeSysStatFilter_PDU, &change),
              CSTAERR_GENERIC_STATE_INCOMPATIBILITY);
    const CSTASysStatStart start{0x80};
    EXPECT_EQ(confirmed<CSTASysStatStartConfEvent>(*control, CSTASysStatStart_PDU, &start)
                  .statusFilter,
              0x80);
    const auto changed = confirmed<CSTAChangeSysStatFilterConfEvent>(
        *control, CSTAChangeSysStatFilter_PDU, &change);
    // The new filter replaces the old one and is not added to it: 0x80 followed by 0x40 gives
    // 0x40, not 0xC0.
    EXPECT_EQ(changed.statusFilterSelected, 0x40);
    EXPECT_EQ(changed.statusFilterActive, 0x40);

    // A change of status reaches the watching stream unless its filter has
    // the status's bit (0x40: status 1).
    EXPECT_EQ(sim->setSystemStatus(1), 0u);
    EXPECT_EQ(sim->setSystemStatus(5), 1u);
    CstaMessage event;
    // Status 5 is the first message to arrive, which also shows that the filtered status 1 was not
    // sent to this stream.
    ASSERT_TRUE(control->receive(event));
    EXPECT_EQ(event.header.messageClass, cstaEvent);
    ASSERT_EQ(event.header.messageType, CSTASysStatEvent_PDU);
    EXPECT_EQ(event.as<CSTASysStatEvent>().systemStatus, 5);
    EXPECT_EQ(confirmed<CSTASysStatReqConfEvent>(*control, CSTAReqSysStat_PDU, &null).systemStatus, 5);
    confirmed<unsigned char>(*control, CSTASysStatStop_PDU, &null);
    // With monitoring stopped, the change is reported to no stream.
    EXPECT_EQ(sim->setSystemStatus(2), 0u);

    // The switch's own requests and events on demand; the application's
    // answers need none back.
    ASSERT_TRUE(
        sim->sendSwitchMessage(control->raw().id(), cstaRequest, CSTASysStatReqEvent_PDU, 21));
    CstaMessage ask;
    ASSERT_TRUE(control->receive(ask));
    EXPECT_EQ(ask.header.messageClass, cstaRequest);
    EXPECT_EQ(ask.header.messageType, CSTASysStatReqEvent_PDU);
    EXPECT_EQ(ask.header.invokeID, 21u);
    const CSTAReqSysStatConf answer{2};
    // The answer carries the invoke ID 21 of the switch's request. It is sent with send and not
    // call, because no confirmation follows to wait for.
    ASSERT_TRUE(control->send(CSTAReqSysStatConf_PDU, &answer, 21));
    ASSERT_TRUE(sim->sendSwitchMessage(control->raw().id(), cstaEvent, PrivateEvent_PDU));
    CstaMessage privateEvent;
    ASSERT_TRUE(control->receive(privateEvent));
    EXPECT_EQ(privateEvent.header.messageType, PrivateEvent_PDU);
    // A request type cannot go out as an event; the call returns false and the quiet check after
    // it shows that nothing was sent.
    EXPECT_FALSE(sim->sendSwitchMessage(control->raw().id(), cstaEvent, CSTAMakeCall_PDU));
    EXPECT_TRUE(control->quiet());
}

}  // namespace
}  // namespace simtest
