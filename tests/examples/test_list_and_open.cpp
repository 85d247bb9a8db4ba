// list_and_open against the simulator: a whole open and close, and a service
// that ends the connection instead of confirming the open.
#include "tests/client/trace/trace_fixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using tracetest::Peer;

using ListAndOpenTest = acstest::AcsTest;

TEST_F(ListAndOpenTest, OpensAndCloses) {
    Peer run({}, LIST_AND_OPEN);
    const std::string out = run.rest();
    EXPECT_EQ(run.finish(), 0) << out;
    EXPECT_THAT(out, HasSubstr("opened: apiVer QL2"));
    EXPECT_THAT(out, HasSubstr("close: class 2, type 4\nclosed\n"));
}

TEST_F(ListAndOpenTest, StopsAfterTheLostConnection) {
    qlsim::Faults f;
    f.onRequest = ACSOpenStream_PDU;
    f.drop = qlsim::Faults::Drop::instead;
    sim->setServiceFaults(acstest::kCsta, f);
    Peer run({}, LIST_AND_OPEN);
    const std::string out = run.rest();
    EXPECT_EQ(run.finish(), 1) << out;
    EXPECT_THAT(out, HasSubstr("open: class 1, type 7\nopen: the connection to the service was lost; the stream has ended\n"));
    EXPECT_THAT(out, Not(HasSubstr("acsCloseStream")));
}

}  // namespace
