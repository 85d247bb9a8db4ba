// libqlclient's flush against the simulator: what is queued on a stream (or
// on every stream) is dropped, however much it is, and a lost connection
// stays to be reported.
#include "unix_fixture.h"

#include <quillon/csta_api.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

namespace unixtest {
namespace {

// The flush runs on a thread of its own (the application's thread is only
// waiting meanwhile), so that one that never returns fails the test at once
// instead of hanging it.
ResultCode flushWithin(StreamHandle h) {
    auto flushed = std::async(std::launch::async, [h] { return acsFlushEventQueue(h); });
    if (flushed.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "acsFlushEventQueue(%s) did not return within 10 s\n", h ? "stream" : "0");
        std::_Exit(1);
    }
    return flushed.get();
}

class Flush : public UnixTest {
protected:
    // Opens a stream whose confirmation is followed by `flood` events, and
    // waits until every one of them has reached the stream's descriptor
    // unread. The simulator's connection sends what the open queued before it
    // reads the next request, so once a request sent after the open is
    // recorded, all of it has been written to the loopback connection.
    static StreamHandle openWithQueued(unsigned flood) {
        qlsim::Faults f;
        f.flood = flood;
        sim->setServiceFaults(acstest::kCsta, f);
        StreamHandle h = 0;
        EXPECT_GE(acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, "demo", "demo", "tests", 1,
                                "QL1", 0, 0, 0, 0, nullptr),
                  0);
        sim->clearReceived();
        EXPECT_GT(cstaSendPrivateEvent(h, nullptr), 0);  // recorded, never answered
        EXPECT_TRUE(acstest::eventually(
            [] { return lastRequest(sim->received(), cstaRequest, SendPrivateEvent_PDU) != nullptr; }));
        sim->setServiceFaults(acstest::kCsta, {});
        EXPECT_TRUE(readable(acsGetFile(h)));
        return h;
    }
};

TEST_F(Flush, DropsEveryQueuedMessageOfOneStreamOrOfAllAndThenFindsNone) {
    for (const unsigned queued : {1u, 3u, 400u}) {
        // One stream by its handle; then three, all by the handle 0.
        for (const size_t streams : {size_t{1}, size_t{3}}) {
            SCOPED_TRACE(testing::Message() << queued << " queued on each of " << streams << " streams");
            std::vector<StreamHandle> open;
            for (size_t i = 0; i < streams; ++i) open.push_back(openWithQueued(queued - 1));
            EXPECT_EQ(flushWithin(streams == 1 ? open[0] : 0), 0);
            for (StreamHandle h : open) EXPECT_EQ(poll(h).rc, noMessage);
            EXPECT_EQ(poll(0).rc, noMessage);
            EXPECT_EQ(flushWithin(streams == 1 ? open[0] : 0), 0) << "nothing left to flush";
            for (StreamHandle h : open) closeAndConfirm(h);
        }
    }
}

TEST_F(Flush, KeepsTheLostConnectionBehindTheMessagesItDrops) {
    for (const bool byHandle : {true, false}) {
        SCOPED_TRACE(byHandle ? "by its handle" : "with the handle 0");
        const StreamHandle h = openWithQueued(5);
        ASSERT_TRUE(sim->dropConnection(newestConnection(), false));
        ASSERT_TRUE(acstest::eventually([] { return newestConnection() == 0; }));
        EXPECT_EQ(flushWithin(byHandle ? h : 0), 0);
        EXPECT_EQ(flushWithin(byHandle ? h : 0), 0) << "and again: the loss still stays";
        const Event e = poll(h);
        ASSERT_EQ(e.rc, 0);
        EXPECT_EQ(e.header().messageClass, acsEvent);
        EXPECT_EQ(e.header().messageType, ACSUniversalFailureEvent_PDU);
        EXPECT_EQ(e.body<int32_t>(8), 0);
        EXPECT_EQ(acsGetFile(h), badHandle);
    }
}

}  // namespace
}  // namespace unixtest
