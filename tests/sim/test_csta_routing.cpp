// Routing: a registered application is asked for the route of a call to a
// route device, may be asked again, learns the route used, and may end the
// dialogue; a call to a route device nobody routes is refused.
#include "csta_fixture.h"

namespace simtest {
namespace {

class SimCstaRouting : public SimCsta {
protected:
    void SetUp() override {
        SimCsta::SetUp();
        router = std::make_unique<CstaStream>(*sim);
        ASSERT_TRUE(router->open());
    }

    int32_t registerFor(const char* device) {
        CSTARouteRegister request{};
        std::strcpy(request.routingDevice, device);
        CstaMessage conf;
        if (!router->call(CSTARouteRegister_PDU, &request, conf)) return 0;
        return conf.as<CSTARouteRegisterConfEvent>().registerReqID;
    }

    ConnectionID callRouteDevice() {
        const CSTAMakeCall make{"201", "400"};
        CstaMessage conf;
        EXPECT_TRUE(control->call(CSTAMakeCall_PDU, &make, conf));
        return conf.as<CSTAMakeCallConfEvent>().newCall;
    }

    // The next message the switch addresses to the router.
    void expectAtRouter(CstaMessage& m, uint16_t messageClass, uint16_t type) {
        ASSERT_TRUE(router->receive(m));
        EXPECT_EQ(m.header.messageClass, messageClass);
        ASSERT_EQ(m.header.messageType, type);
    }

    void select(uint16_t type, int32_t registration, int32_t crossRefID, const char* route,
                bool routeUsedReq) {
        CSTARouteSelectRequest s{};  // the Inv form is alike
        s.routeRegisterReqID = registration;
        s.routingCrossRefID = crossRefID;
        std::strcpy(s.routeSelected, route);
        s.routeUsedReq = routeUsedReq;
        ASSERT_TRUE(router->send(type, &s, type == CSTARouteSelectRequest_PDU ? 0 : 12));
    }

    std::unique_ptr<CstaStream> router;
};

TEST_F(SimCstaRouting, TheRegisteredApplicationChoosesTheRoute) {
    const int32_t at203 = watch->monitor("203");
    const int32_t registration = registerFor("400");
    const ConnectionID call = callRouteDevice();

    CstaMessage ask;
    expectAtRouter(ask, cstaRequest, CSTARouteRequest_PDU);
    const auto& request = ask.as<CSTARouteRequest>();
    EXPECT_EQ(request.routeRegisterReqID, registration);
    const int32_t dialogue = request.routingCrossRefID;
    EXPECT_STREQ(request.currentRoute, "400");
    EXPECT_STREQ(request.callingDevice, "201");
    EXPECT_EQ(request.routedCall.callID, call.callID);

    // A route to nowhere is asked again; a station alerts.
    select(CSTARouteSelectRequest_PDU, registration, dialogue, "999", false);
    CstaMessage again;
    expectAtRouter(again, cstaRequest, CSTAReRouteRequest_PDU);
    EXPECT_EQ(again.as<CSTAReRouteRequest>().routingCrossRefID, dialogue);
    select(CSTARouteSelectInvRequest_PDU, registration, dialogue, "203", true);
    CstaMessage used;
    expectAtRouter(used, cstaRequest, CSTARouteUsedRequest_PDU);
    EXPECT_STREQ(used.as<CSTARouteUsedRequest>().routeUsed, "203");
    EXPECT_STREQ(used.as<CSTARouteUsedRequest>().callingDevice, "201");
    CstaMessage delivered;
    ASSERT_TRUE(watch->receive(delivered));
    ASSERT_EQ(delivered.header.messageType, DeliveredEvent_PDU);
    EXPECT_EQ(delivered.header.crossRefID, static_cast<uint32_t>(at203));
    EXPECT_EQ(delivered.as<DeliveredEvent>().connection.callID, call.callID);
    EXPECT_STREQ(delivered.as<DeliveredEvent>().lastRedirectionDevice.deviceID, "400");

    // The dialogue is over: a second answer to it is told so.
    select(CSTARouteSelectRequest_PDU, registration, dialogue, "204", false);
    CstaMessage end;
    expectAtRouter(end, cstaEvent, CSTARouteEndEvent_PDU);
    EXPECT_EQ(end.as<CSTARouteEndEvent>().errorValue, CSTAERR_INVALID_CROSS_REF_ID);
    EXPECT_TRUE(router->quiet());
}

TEST_F(SimCstaRouting, RouteEndClearsTheWaitingCallAndCancelEndsTheRegistration) {
    const CSTARouteRegister station{"201"};
    EXPECT_EQ(router->refusal(CSTARouteRegister_PDU, &station), CSTAERR_INVALID_DEVICE_IDENTIFIER);
    const int32_t registration = registerFor("");  // every route device
    const ConnectionID call = callRouteDevice();
    CstaMessage ask;
    expectAtRouter(ask, cstaRequest, CSTARouteRequest_PDU);
    const CSTARouteEndRequest end{registration, ask.as<CSTARouteRequest>().routingCrossRefID, 0};
    ASSERT_TRUE(router->send(CSTARouteEndRequest_PDU, &end, 0));
    const CSTASnapshotCall snapshot{call};
    // Asked on the same stream, so after the route end was handled.
    EXPECT_EQ(router->refusal(CSTASnapshotCall_PDU, &snapshot), CSTAERR_INVALID_CALL_IDENTIFIER);

    const RouteRegisterCancel cancel{registration};
    CstaMessage conf;
    ASSERT_TRUE(router->call(RouteRegisterCancel_PDU, &cancel, conf));
    EXPECT_EQ(conf.as<RouteRegisterCancelConfEvent>().routeRegisterReqID, registration);
    EXPECT_EQ(router->refusal(RouteRegisterCancel_PDU, &cancel), CSTAERR_INVALID_CROSS_REF_ID);
    const CSTAMakeCall make{"201", "400"};
    EXPECT_EQ(control->refusal(CSTAMakeCall_PDU, &make), CSTAERR_INVALID_CALLED_DEVICE);
}

}  // namespace
}  // namespace simtest
