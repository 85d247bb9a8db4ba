// Every connection sends through a bounded queue of its own: a client that
// stops reading holds up no other stream and is dropped past the bound; a
// monitor flood goes as fast as its client reads, however long it is.
#include "csta_fixture.h"

#include <chrono>
#include <future>
#include <thread>

namespace simtest {
namespace {

using Clock = std::chrono::steady_clock;

TEST(SimSendQueue, AClientThatStopsReadingStallsNoOtherStream) {
    auto sim = startSim(switchConfig());
    ASSERT_TRUE(sim);
    CstaStream sleeper(*sim), control(*sim);
    ASSERT_TRUE(sleeper.open() && control.open());
    // The sleeper watches the devices the control stream calls with, then
    // never reads again while far more is sent to it than any buffer holds.
    ASSERT_NE(sleeper.monitor("201"), 0);
    const uint16_t sleeperId = sleeper.raw().id();
    testing::internal::CaptureStderr();
    auto flood = std::async(std::launch::async, [&] { return sim->flood(sleeperId, 2000000, 0); });
    // Calls go on meanwhile, each reported to the sleeper's monitor too.
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) makeAndClear(control);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(flood.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(flood.get()) << "the flood ends with the sleeper's connection";
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("connection " + std::to_string(sleeperId) + " does not read"), std::string::npos) << log;
    // The sleeper finds its connection gone once it reads again.
    Bytes message;
    SpxClient::Got got = SpxClient::Got::message;
    while (got == SpxClient::Got::message) got = sleeper.raw().receive(message, 5000);
    EXPECT_EQ(got, SpxClient::Got::closed);
    makeAndClear(control);
}

TEST(SimSendQueue, MonitorFloodGoesAsFastAsTheClientReads) {
    // More than the queue holds: a flood waits for the client, never drops it.
    constexpr unsigned kCount = 40000;
    auto sim = startSim(switchConfig() + "monitor-flood " + std::to_string(kCount) + "\n");
    ASSERT_TRUE(sim);
    CstaStream watch(*sim);
    ASSERT_TRUE(watch.open());
    const int32_t monitor = watch.monitor("203");
    ASSERT_NE(monitor, 0);
    for (unsigned i = 0; i < kCount; ++i) {
        CstaMessage m;
        ASSERT_TRUE(watch.receive(m)) << "event " << i;
        ASSERT_EQ(m.header.messageType, ServiceInitiatedEvent_PDU);
        ASSERT_EQ(m.header.crossRefID, static_cast<uint32_t>(monitor));
        if (i == 0) {
            EXPECT_STREQ(m.as<ServiceInitiatedEvent>().initiatedConnection.deviceID, "203");
        }
    }
    // The stream goes on: the next request is answered, and nothing more
    // of the flood comes.
    CSTAMonitorStop stop{monitor};
    CstaMessage conf;
    ASSERT_TRUE(watch.call(CSTAMonitorStop_PDU, &stop, conf));
}

}  // namespace
}  // namespace simtest
