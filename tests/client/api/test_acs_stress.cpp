// Many threads opening, using and closing streams at once against one
// simulator: every open is confirmed, every request answered, every close
// confirmed, and the simulator lives on.
#include "csta_fixture.h"

#include <atomic>
#include <string>
#include <vector>

namespace {

using acstest::Event;

class StreamStress : public cstatest::CstaTest {};

TEST_F(StreamStress, ThirtyTwoThreadsOpenRequestAndClose) {
    constexpr int kThreads = 32;
    constexpr int kRounds = 10;
    std::atomic<int> failures{0};
    std::vector<std::string> firstFailure(kThreads);
    auto fail = [&](int thread, const std::string& what) {
        if (firstFailure[thread].empty()) firstFailure[thread] = what;
        ++failures;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                StreamHandle h = 0;
                ResultCode rc = acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, "demo", "demo",
                                              "tests", 1, "QL1-5", 0, 0, 4, 2, nullptr);
                if (rc < 0) {
                    fail(t, "open " + std::to_string(rc));
                    continue;
                }
                Event e = next(h);
                if (e.rc != 0 || e.header().messageType != ACSOpenStreamConfEvent_PDU) {
                    fail(t, "open confirmation " + std::to_string(e.rc));
                    acsAbortStream(h, nullptr);
                    continue;
                }
                // A call to a device the switch lacks: refused, but answered.
                if (cstaMakeCall(h, 7, "201", "999", nullptr) < 0 || next(h).rc != 0)
                    fail(t, "make call");
                if (acsCloseStream(h, 0, nullptr) < 0 || next(h).rc != 0) {
                    fail(t, "close");
                    acsAbortStream(h, nullptr);
                }
            }
        });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(firstFailure[t], "") << "thread " << t;
    EXPECT_EQ(failures.load(), 0);
    // The simulator still serves.
    StreamHandle h = openConfirmed();
    closeAndConfirm(h);
}

}  // namespace
