// Registering as the trace receiver while another receiver runs, and the
// streams announced to a receiver when it registers. A program of its own:
// once registered, a process stays the receiver until it ends.
#include "trace_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace tracetest;
using ::testing::UnorderedElementsAre;

TEST_F(TraceStreamsTest, RegistrationWaitsForTheFirstReceiverAndAnnouncesOwnStreams) {
    const StreamHandle first = openConfirmed();
    const StreamHandle second = openConfirmed();
    Peer other({"open", acstest::kCsta});  // a stream of another process
    ASSERT_EQ(other.line().rfind("open ", 0), 0u);

    Peer receiverBefore({"register"});
    ASSERT_EQ(receiverBefore.line(), "registered 1");
    EXPECT_EQ(acsTraceRegister(5), 0);
    EXPECT_TRUE(receiver->drain().empty());

    ASSERT_EQ(receiverBefore.finish(), 0);
    ASSERT_EQ(acsTraceRegister(5), 1);
    const auto records = receiver->drain();
    std::vector<uint32_t> streams;
    for (const Record& r : records) {
        EXPECT_EQ(r.code, kOpen);
        EXPECT_EQ(r.identifier, 5u);
        streams.push_back(r.stream);
    }
    EXPECT_THAT(streams, UnorderedElementsAre(first, second));
    EXPECT_EQ(acsTraceRegister(6), 0) << "registered already";

    ASSERT_EQ(other.finish(), 0);
    closeAndConfirm(first);
    closeAndConfirm(second);
}

}  // namespace
