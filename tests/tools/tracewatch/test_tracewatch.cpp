// tracewatch as a person runs it: it registers, and prints the records of
// another process's stream.
#include "tests/client/trace/trace_fixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using tracetest::Peer;

class TracewatchTest : public acstest::AcsTest {
protected:
    // The mailslot tracewatch creates, and the peers write to, lies in a
    // directory of this test's own.
    void SetUp() override {
        AcsTest::SetUp();
        char pattern[] = "/tmp/qltracewatch-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    // tracewatch's output for one stream of a peer opened and closed.
    static std::string watchOneStream(std::vector<std::string> options) {
        Peer watch(std::move(options), QL_TRACEWATCH);
        EXPECT_EQ(watch.line(), "tracewatch: registered");
        Peer peer({"open", acstest::kCsta});
        EXPECT_EQ(peer.line().rfind("open ", 0), 0u);
        EXPECT_EQ(peer.finish(), 0);
        std::string out = watch.rest();
        EXPECT_EQ(watch.finish(), 0);
        return out;
    }

    std::string dir;
};

TEST_F(TracewatchTest, PrintsOpenAndCloseRecords) {
    const std::string out = watchOneStream({"-n", "-c", "2"});
    EXPECT_THAT(out, HasSubstr("1231 stream 0x"));
    EXPECT_THAT(out, HasSubstr("  server \"PELMORA#CSTA#CSTA#QSIM\"\n  application \"peer\"\n  login \"demo\"\n"));
    EXPECT_THAT(out, HasSubstr("1225 stream 0x"));
}

TEST_F(TracewatchTest, PrintsThePduText) {
    // The first record is the name-server request of the peer's lookup.
    const std::string out = watchOneStream({"-c", "1"});
    EXPECT_THAT(out, HasSubstr("1226 stream 0x00000000"));
    EXPECT_THAT(out, HasSubstr("  header 01 00"));
    EXPECT_THAT(out, HasSubstr("value ACSNameSrvRequest ::= {\n  streamType 1\n}\n"));
}

}  // namespace
