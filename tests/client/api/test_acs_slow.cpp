// The one open that waits out its whole time-out: a server that never
// answers the key request.
#include "acs_fixture.h"

namespace acstest {
namespace {

TEST_F(AcsTest, NoKeyReplyGivesNoMessageAfterTenSeconds) {
    qlsim::Faults f;
    f.onRequest = ACSKeyRequest_PDU;
    f.noAnswer = true;
    sim->setServiceFaults(kCsta, f);
    StreamHandle h = 0;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, "demo", "demo", "tests", 1, "QL1", 0, 0, 0,
                            0, nullptr),
              noMessage);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(9900));
    // The stream was closed: the simulator sees its connection end.
    EXPECT_TRUE(eventually([] {
        for (const auto& c : sim->connections())
            if (c.service == kCsta && c.live) return false;
        return true;
    }));
}

}  // namespace
}  // namespace acstest
