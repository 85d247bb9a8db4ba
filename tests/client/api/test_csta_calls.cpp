// A call through the simulator's switch: made, confirmed, and cleared with
// the ConnectionID the confirmation gave.
#include "csta_fixture.h"

#include <cstring>

namespace cstatest {
namespace {

using acstest::Event;

uint32_t identifierOf(const Event& e) { return e.body<uint32_t>(8); }

class CstaCallTest : public CstaTest {
protected:
    // The next event of this type and identifier (invoke or cross-reference
    // identifier); answers to earlier requests are passed over.
    // Polls, so that a missing event fails the test instead of hanging it.
    static Event nextOf(StreamHandle h, uint16_t type, uint32_t identifier) {
        Event found;
        found.rc = noMessage;
        acstest::eventually([&] {
            Event e = poll(h);
            if (e.rc == 0 && e.header().messageType == type && identifierOf(e) == identifier) found = e;
            return found.rc == 0 || (e.rc != 0 && e.rc != noMessage);
        });
        return found;
    }
};

TEST_F(CstaCallTest, MakeCallRoundTrip) {
    ASSERT_EQ(cstaMakeCall(handle, 31, "201", "202", nullptr), 0);
    Event made = nextOf(handle, CSTAMakeCallConfEvent_PDU, 31);
    ASSERT_EQ(made.rc, 0);
    EXPECT_EQ(made.header().messageClass, cstaConf);
    const ConnectionID newCall = made.body<CSTAMakeCallConfEvent>().newCall;
    EXPECT_STREQ(newCall.deviceID, "201");

    // The confirmation's ConnectionID, handed back as it came, names the call.
    ASSERT_EQ(cstaClearConnection(handle, 32, &newCall, nullptr), 0);
    Event cleared = nextOf(handle, CSTAClearConnectionConfEvent_PDU, 32);
    ASSERT_EQ(cleared.rc, 0);
    // ...and the call is gone.
    ASSERT_EQ(cstaClearConnection(handle, 34, &newCall, nullptr), 0);
    Event gone = nextOf(handle, UniversalFailureConfEvent_PDU, 34);
    ASSERT_EQ(gone.rc, 0);
    EXPECT_EQ(gone.body<UniversalFailureConfEvent>().error, CSTAERR_INVALID_CALL_IDENTIFIER);

    // A device the switch does not have.
    ASSERT_EQ(cstaMakeCall(handle, 33, "201", "999", nullptr), 0);
    Event refused = nextOf(handle, UniversalFailureConfEvent_PDU, 33);
    ASSERT_EQ(refused.rc, 0);
    EXPECT_EQ(refused.body<UniversalFailureConfEvent>().error, CSTAERR_INVALID_CALLED_DEVICE);
}

}  // namespace
}  // namespace cstatest
