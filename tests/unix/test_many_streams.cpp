// One simulator holds every stream libqlclient's handle table takes, and as
// many connections again beside them; all of them end cleanly.
#include "unix_fixture.h"

#include "raw_client.h"
#include "sim/resources.h"
#include "unix/acs_stream.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace unixtest {
namespace {

constexpr int kOpens = 1100;        // the table takes 1024 of them
constexpr int kBareStreams = 1100;  // opened beside the library's, raw
// Both ends of every connection live in this process, with some to spare.
constexpr rlim_t kDescriptorsNeeded = 2 * (kHandleSlots + kBareStreams) + 256;

size_t liveConnections() {
    size_t n = 0;
    for (const auto& c : acstest::AcsTest::sim->connections()) n += c.live;
    return n;
}

class ManyStreams : public UnixTest {
protected:
    static void SetUpTestSuite() {
        limit = qlsim::raiseOpenFileLimit();
        UnixTest::SetUpTestSuite();
    }
    static inline rlim_t limit = 0;
};

TEST_F(ManyStreams, EveryStreamTheTableTakesAndAsManyMoreAreServedAndEndCleanly) {
    ASSERT_GE(limit, kDescriptorsNeeded) << "this test needs " << kDescriptorsNeeded
                                         << " descriptors, but the hard limit of open files is " << limit
                                         << ": raise it (ulimit -Hn) to run it";
    const auto start = std::chrono::steady_clock::now();
    std::vector<StreamHandle> streams;
    for (int i = 1; i <= kOpens; ++i) {
        StreamHandle h = 0;
        const ResultCode rc = acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, "demo", "demo",
                                            "tests", 1, "QL1", 0, 0, 0, 0, nullptr);
        if (i <= kHandleSlots) {
            ASSERT_GE(rc, 0) << "open " << i;
            streams.push_back(h);
        } else {
            ASSERT_EQ(rc, noResources) << "open " << i << ": the table is full";
        }
    }
    for (StreamHandle h : streams) {
        const Event e = next(h);
        ASSERT_EQ(e.rc, 0);
        ASSERT_EQ(e.header().messageType, ACSOpenStreamConfEvent_PDU);
    }

    std::vector<std::unique_ptr<simtest::SpxClient>> bare;
    for (int i = 1; i <= kBareStreams; ++i) {
        bare.push_back(simtest::openStream(*sim, acstest::kCsta, cstaStream));
        ASSERT_TRUE(bare.back()) << "bare stream " << i << " beside " << streams.size();
    }
    EXPECT_EQ(liveConnections(), streams.size() + bare.size());
    // The first stream is still served.
    ASSERT_GT(cstaMakeCall(streams.front(), 0, "201", "202", nullptr), 0);
    const Event call = next(streams.front());
    ASSERT_EQ(call.rc, 0);
    EXPECT_EQ(call.header().messageType, CSTAMakeCallConfEvent_PDU);

    bare.clear();
    for (StreamHandle h : streams) closeAndConfirm(h);
    EXPECT_TRUE(acstest::eventually([] { return liveConnections() == 0; }, 10000));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d opens, %zu connections at once, all ended: %lld ms\n", kOpens,
                size_t{kHandleSlots} + kBareStreams, static_cast<long long>(ms));
}

}  // namespace
}  // namespace unixtest
