#include "transport_fixture.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new cxitest::TransportEnvironment(21000));
    return RUN_ALL_TESTS();
}
