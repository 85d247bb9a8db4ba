// On i386 the compiler's layout of the csta value records is the layout
// applications keep and hand back: pin the sizes and offsets they rely on.
#include <quillon/csta.h>

#include <gtest/gtest.h>

#include <cstddef>

TEST(CstaLayout, CallAndDeviceRecords) {
    EXPECT_EQ(sizeof(ConnectionID), 72u);
    EXPECT_EQ(offsetof(ConnectionID, deviceID), 4u);
    EXPECT_EQ(offsetof(ConnectionID, devIDType), 68u);
    // The five device-record names share one form.
    EXPECT_EQ(sizeof(SubjectDeviceID), 72u);
    EXPECT_EQ(offsetof(ExtendedDeviceID, deviceIDType), 64u);
    EXPECT_EQ(offsetof(ExtendedDeviceID, deviceIDStatus), 68u);
    EXPECT_EQ(sizeof(Connection), 144u);
    EXPECT_EQ(sizeof(ConnectionList), 8u);
    EXPECT_EQ(sizeof(CSTAMakeCallConfEvent), 72u);
    EXPECT_EQ(sizeof(CSTAMakeCall), 128u);
}

TEST(CstaLayout, FiltersListsAndEvents) {
    EXPECT_EQ(sizeof(MonitorFilter), 12u);
    EXPECT_EQ(offsetof(MonitorFilter, feature), 2u);
    EXPECT_EQ(offsetof(MonitorFilter, maintenance), 4u);
    EXPECT_EQ(offsetof(MonitorFilter, privateFilter), 8u);
    EXPECT_EQ(sizeof(ForwardParameter), 72u);
    EXPECT_EQ(offsetof(ForwardParameter, forwardDN), 5u);
    EXPECT_EQ(sizeof(ListForwardParameters), 4u + 7 * 72u);
    EXPECT_EQ(sizeof(DeviceList), 2u + 20 * 64u);
    EXPECT_EQ(offsetof(CSTAGetDeviceListConfEvent, devList), 12u);
    EXPECT_EQ(sizeof(SetUpValues), 8u);
    EXPECT_EQ(offsetof(CSTARouteRequest, setupInformation), 216u);
    EXPECT_EQ(offsetof(QueuedEvent, numberQueued), 360u);
    EXPECT_EQ(sizeof(CSTAGetAPICapsConfEvent), 79 * 2u);
    EXPECT_EQ(sizeof(CSTAClearConnectionConfEvent), 1u);
}
