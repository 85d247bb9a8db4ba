#include "transport_fixture.h"

namespace {

// An offset at which the listener's socket is free now. Other test programs,
// of this build and of others on the machine, run at the same time: a fixed
// offset would collide with theirs.
uint16_t freeOffset() {
    spxserver::Settings settings;
    return spxserver::SpxListener::open_at_free_offset(settings, cxitest::TransportTest::listenSocket)
               ? settings.port_offset
               : 21000;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new cxitest::TransportEnvironment(freeOffset()));
    return RUN_ALL_TESTS();
}
