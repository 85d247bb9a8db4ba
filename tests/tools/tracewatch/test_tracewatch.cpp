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

// A record longer than tracewatch's buffer, written by any process of the
// user: it is skipped with a note and the next record is printed.
TEST_F(TracewatchTest, SkipsARecordLongerThanItsBuffer) {
    Peer watch({"-n", "-c", "1"}, QL_TRACEWATCH);
    ASSERT_EQ(watch.line(), "tracewatch: registered");
    const HANDLE slot = CreateFileA(QL_TRACE_MAILSLOT, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    std::vector<uint8_t> record(100000, 'x');
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(slot, record.data(), static_cast<DWORD>(record.size()), &written, nullptr));
    const uint8_t close[QL_TRACE_HEAD_SIZE] = {1, 0, 0, 0, 0xC9, 0x04, 0, 0, 0x44, 0x33, 0x22, 0x11};
    ASSERT_TRUE(WriteFile(slot, close, sizeof close, &written, nullptr));
    CloseHandle(slot);
    EXPECT_EQ(watch.line().rfind("tracewatch: skipped a record of 100000 bytes", 0), 0u);
    EXPECT_EQ(watch.line(), "1225 stream 0x11223344 info 0x00000000 length 0");
    EXPECT_EQ(watch.finish(), 0);
}

}  // namespace
