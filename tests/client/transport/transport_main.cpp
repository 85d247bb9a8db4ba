#include "transport_fixture.h"

#include <cerrno>
#include <random>

namespace {

// An offset at which the listener's socket is free now. Other test programs,
// of this build and of others on the machine, run at the same time: a fixed
// offset would collide with theirs. Listener ports stay above those of the
// simulators' usual sockets.
uint16_t freeOffset() {
    std::mt19937 pick{std::random_device{}()};
    for (int attempt = 0; attempt < 64; ++attempt) {
        const auto offset = static_cast<uint16_t>(13400 + pick() % 18600);
        spxserver::Settings settings;
        settings.port_offset = offset;
        int error = 0;
        if (spxserver::SpxListener::open(settings, cxitest::TransportTest::listenSocket, error) ||
            error != EADDRINUSE)
            return offset;
    }
    return 21000;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new cxitest::TransportEnvironment(freeOffset()));
    return RUN_ALL_TESTS();
}
