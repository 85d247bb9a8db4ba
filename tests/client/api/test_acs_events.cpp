// Event delivery against the simulator: buffers too small, lost
// connections, announcements by window message and callback, dropping and
// polling all streams.
#include "acs_fixture.h"

#include <sys/mman.h>

#include <atomic>

namespace acstest {
namespace {

// Checks how messages leave a stream's queue: an ordinary one stays until a large enough buffer
// takes it, or a null buffer or a flush drops it, while a lost connection is queued as an event
// that flushing keeps. Tests make the simulator flood, drop or corrupt the newest connection, then
// read with next, which waits, or poll, which does not. Arrival is asynchronous, so a test waits
// with eventually or a sleep before it relies on a call that returns at once. Window messages and
// callbacks are checked by counting them, apart from reading the queue.
TEST_F(AcsTest, BufferTooSmallKeepsTheEventForTheNextCall) {
    StreamHandle h = 0;
    ASSERT_GE(acsOpenStream(&h, libraryAssigned, 0, cstaStream, kCsta, "demo", "demo", "tests", 1, "QL1", 0, 0, 0,
                            0, nullptr),
              0);
    const uint16_t needed = 12 + sizeof(ACSOpenStreamConfEvent);
    // No room at all, part of the event, and one byte short. Each failed call must leave the event
    // queued, so pending stays 1 throughout.
    for (uint16_t size : {uint16_t{0}, uint16_t{8}, uint16_t{50}, static_cast<uint16_t>(needed - 1)}) {
        Event small = next(h, size);
        EXPECT_EQ(small.rc, bufferTooSmall) << size;
        EXPECT_EQ(small.size, needed) << size;
        EXPECT_EQ(small.pending, 1) << size;
        // The buffer began as zeros, so a non-zero byte at or past size means the call wrote
        // beyond the room it was given.
        for (uint16_t i = size; i < sizeof small.buf; ++i) ASSERT_EQ(small.buf[i], 0) << "written at " << i;
    }
    Event e = next(h, needed);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.size, needed);
    EXPECT_EQ(e.header().messageType, ACSOpenStreamConfEvent_PDU);
    closeAndConfirm(h);
}

TEST_F(AcsTest, LostConnectionIsDeliveredOnceAsAnEvent) {
    StreamHandle h = openConfirmed();
    ASSERT_TRUE(sim->dropConnection(newestConnection(), false));
    // A buffer that cannot hold the event: the size needed, the loss kept.
    Event small = next(h, 11);
    EXPECT_EQ(small.rc, bufferTooSmall);
    EXPECT_EQ(small.size, 12);
    // Starts at 1 so that the 0 checked below must have been written by the call.
    PrivateData pd{};
    pd.length = 1;
    Event e = next(h, sizeof(Event::buf), &pd);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.size, 12);
    EXPECT_EQ(e.header().streamHandle, h);
    EXPECT_EQ(e.header().messageClass, acsEvent);
    EXPECT_EQ(e.header().messageType, ACSUniversalFailureEvent_PDU);
    EXPECT_EQ(e.body<ACSUniversalFailureEvent>(8).error, 0);
    EXPECT_EQ(e.pending, 0);
    EXPECT_EQ(pd.length, 0);
    // Taking the loss ends the stream: its handle is now unknown, not merely empty.
    EXPECT_EQ(acsGetEventPoll(h, e.buf, &e.size, nullptr, nullptr), badHandle);
}

TEST_F(AcsTest, DroppingNeverDropsTheLostConnection) {
    StreamHandle h = openConfirmed();
    ASSERT_TRUE(sim->dropConnection(newestConnection(), false));
    uint16_t pending = 9;
    // With a null buffer a loss reports streamFailed and stays queued, unlike an ordinary message,
    // which would be dropped. That makes it harmless to repeat while waiting.
    ASSERT_TRUE(eventually([&] { return acsGetEventPoll(h, nullptr, nullptr, nullptr, &pending) == streamFailed; }));
    EXPECT_EQ(acsFlushEventQueue(h), 0);
    Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, ACSUniversalFailureEvent_PDU);
}

// How many messages are queued on a stream, found without taking one: a
// one-byte buffer leaves the message queued and reports the count.
uint16_t queuedOn(StreamHandle h) {
    uint8_t byte;
    uint16_t size = 1, pending = 0;
    // The count includes the message that did not fit, so one queued message gives 1. Every other
    // result gives 0, so a bad handle looks like an empty queue.
    return acsGetEventPoll(h, &byte, &size, nullptr, &pending) == bufferTooSmall ? pending : 0;
}

TEST_F(AcsTest, FlushingAllStreamsKeepsEachLossAndDropsEveryOtherMessage) {
    StreamHandle lost = openConfirmed();
    ASSERT_TRUE(sim->dropConnection(newestConnection(), false));
    // The loss must be queued before the other streams open, or it would not be the oldest
    // message.
    ASSERT_TRUE(eventually([&] { return acsGetEventPoll(lost, nullptr, nullptr, nullptr, nullptr) == streamFailed; }));
    // The loss is the oldest message of the process; two streams' messages
    // queue behind it.
    StreamHandle a = openConfirmed();
    ASSERT_TRUE(sim->flood(newestConnection(), 2, ACSERR_UNDEFINED_ERROR));
    StreamHandle b = openConfirmed();
    ASSERT_TRUE(sim->flood(newestConnection(), 3, ACSERR_UNDEFINED_ERROR));
    // Both floods must have arrived in full, or a late message would show up after the flush and
    // fail the polls.
    ASSERT_TRUE(eventually([&] { return queuedOn(a) == 2 && queuedOn(b) == 3; }));

    // Handle 0 addresses all streams at once.
    EXPECT_EQ(acsFlushEventQueue(0), 0);
    EXPECT_EQ(poll(a).rc, noMessage);
    EXPECT_EQ(poll(b).rc, noMessage);
    Event e = poll(lost);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, ACSUniversalFailureEvent_PDU);
    closeAndConfirm(a);
    closeAndConfirm(b);
}

// Atomic because the routine runs on another thread: the test only sleeps and rereads the count
// while it waits.
std::atomic<int> gArrivals{0};
void countArrival(uint32_t) { ++gArrivals; }

TEST_F(AcsTest, NullEventBufferDropsAMalformedMessageWithTheReleasesResult) {
    const struct {
        const char* what;
        qlsim::Faults faults;
    } cases[] = {
        {"undecodable PDU", [] { qlsim::Faults f; f.undecodable = true; return f; }()},
        {"shorter than its header says", [] { qlsim::Faults f; f.cutBytes = 3; return f; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StreamHandle h = openConfirmed();
        qlsim::Faults f = c.faults;
        // Ties the fault to the close request, so that only its confirmation is malformed. It is
        // set on the connection, which goes away with this stream.
        f.onRequest = ACSCloseStream_PDU;
        ASSERT_TRUE(sim->setConnectionFaults(newestConnection(), f));
        gArrivals = 0;
        ASSERT_EQ(acsSetESR(h, countArrival, 0, FALSE), 0);
        ASSERT_GE(acsCloseStream(h, 0, nullptr), 0);  // its confirmation comes malformed
        // Waits on the callback rather than the queue, because a poll with a null buffer would
        // already drop the message under test.
        ASSERT_TRUE(eventually([&] { return gArrivals == 1; }));
        uint16_t pending = 9;
        EXPECT_EQ(acsGetEventPoll(h, nullptr, nullptr, nullptr, &pending), 0);
        EXPECT_EQ(pending, 0);
        // The result is noMessage, not badHandle: dropping the malformed confirmation did not
        // finish the close, so the stream still has to be aborted.
        EXPECT_EQ(acsGetEventPoll(h, nullptr, nullptr, nullptr, &pending), noMessage);
        EXPECT_EQ(acsAbortStream(h, nullptr), 0);
    }
}

TEST_F(AcsTest, AbortOfALostStreamFreesIt) {
    StreamHandle h = openConfirmed();
    ASSERT_TRUE(sim->dropConnection(newestConnection(), false));
    // Gives the loss time to reach the library before the abort.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(acsAbortStream(h, nullptr), 0);
    EXPECT_EQ(acsAbortStream(h, nullptr), badHandle);
}

TEST_F(AcsTest, CloseTwiceAndEventsAfterTheClose) {
    StreamHandle h = openConfirmed();
    ASSERT_TRUE(sim->flood(newestConnection(), 2, ACSERR_UNDEFINED_ERROR));
    ASSERT_GE(acsCloseStream(h, 0, nullptr), 0);
    // Once a close is accepted the handle takes no further close or notify request, but events can
    // still be read from it.
    EXPECT_EQ(acsCloseStream(h, 0, nullptr), badHandle);
    EXPECT_EQ(acsEventNotify(h, nullptr, 0, FALSE), badHandle);
    // The closing stream still delivers what is queued, then its confirmation.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(next(h).header().messageType, ACSUniversalFailureEvent_PDU);
    Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().streamHandle, h);
    EXPECT_EQ(e.header().messageType, ACSCloseStreamConfEvent_PDU);
    EXPECT_EQ(e.pending, 0);
    // Reading the confirmation is what frees the handle.
    EXPECT_EQ(poll(h).rc, badHandle);
}

TEST_F(AcsTest, NullEventBufferDropsOneMessage) {
    StreamHandle h = openConfirmed();
    ASSERT_TRUE(sim->flood(newestConnection(), 2, ACSERR_UNDEFINED_ERROR));
    uint16_t pending = 0;
    // An empty queue gives noMessage and the wait goes on; the first 0 means one message was
    // dropped and ends it. Of the two sent, exactly one is left for next.
    ASSERT_TRUE(eventually([&] { return acsGetEventPoll(h, nullptr, nullptr, nullptr, &pending) == 0; }));
    EXPECT_EQ(next(h).header().messageType, ACSUniversalFailureEvent_PDU);
    EXPECT_EQ(acsGetEventPoll(h, nullptr, nullptr, nullptr, &pending), noMessage);
    EXPECT_EQ(pending, 0);
    closeAndConfirm(h);
}

TEST_F(AcsTest, PollingAllStreamsReturnsTheOldestMessage) {
    StreamHandle a = openConfirmed();
    // Read before b opens, since newestConnection would then return b's connection.
    const uint16_t ca = newestConnection();
    StreamHandle b = openConfirmed();
    const uint16_t cb = newestConnection();
    // b's message arrives first, a's after it.
    ASSERT_TRUE(sim->flood(cb, 1, ACSERR_UNDEFINED_ERROR));
    // The two connections have no order between them, so the pause makes sure b's message is
    // queued first.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(sim->flood(ca, 1, ACSERR_UNDEFINED_ERROR));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Event first = poll(0);
    ASSERT_EQ(first.rc, 0);
    EXPECT_EQ(first.header().streamHandle, b);
    Event second = poll(0);
    ASSERT_EQ(second.rc, 0);
    EXPECT_EQ(second.header().streamHandle, a);
    EXPECT_EQ(poll(0).rc, noMessage);
    closeAndConfirm(a);
    closeAndConfirm(b);
}

// A hidden window on the test thread that counts the notification messages.
struct Window {
    // Static because the window procedure has no object to reach. Each new Window clears it, so
    // only one should be in use at a time.
    static inline std::vector<std::pair<WPARAM, LPARAM>> posted;
    static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_APP + 7) {
            posted.emplace_back(wp, lp);
            return 0;
        }
        return DefWindowProc(w, m, wp, lp);
    }
    HWND hwnd = nullptr;
    Window() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "AcsTestWindow";
        // The result is ignored: for a second Window the class is already registered, and creation
        // uses the existing one.
        RegisterClass(&wc);
        hwnd = CreateWindowEx(0, "AcsTestWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        posted.clear();
    }
    ~Window() { DestroyWindow(hwnd); }
    // Dispatches what has been posted so far.
    size_t pump(size_t atLeast = 0) {
        // Waits up to 2 s for the total to reach atLeast; with 0 it drains the queue once and
        // returns. The result counts everything since construction, so a test that has seen 1 and
        // expects 2 more passes 3.
        eventually([&] {
            MSG m;
            while (PeekMessage(&m, hwnd, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            return posted.size() >= atLeast;
        }, 2000);
        return posted.size();
    }
};

TEST_F(AcsTest, WindowMessagesWithAndWithoutNotifyAll) {
    Window w;
    StreamHandle h = openConfirmed();
    ASSERT_EQ(acsEventNotify(h, w.hwnd, WM_APP + 7, FALSE), 0);
    ASSERT_TRUE(sim->flood(newestConnection(), 3, ACSERR_UNDEFINED_ERROR));
    ASSERT_EQ(w.pump(1), 1u);
    // Leaves time for an unwanted second announcement to show up before the count is checked
    // again.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(w.pump(), 1u);  // the two that found the queue busy are not announced
    EXPECT_EQ(Window::posted[0].first, h);
    // The message class is in the high word and the type in the low word, so class 1 with type 7
    // is 0x00010007.
    EXPECT_EQ(Window::posted[0].second, LPARAM{acsEvent << 16 | ACSUniversalFailureEvent_PDU});
    // notify-all: the two not yet posted follow, the first is not posted again.
    ASSERT_EQ(acsEventNotify(h, w.hwnd, WM_APP + 7, TRUE), 0);
    EXPECT_EQ(w.pump(3), 3u);
    // Empties the queue so that the loss is the next event read below.
    acsFlushEventQueue(h);
    // A lost connection is announced as class 1, type 7.
    ASSERT_TRUE(sim->dropConnection(newestConnection(), false));
    ASSERT_EQ(w.pump(4), 4u);
    EXPECT_EQ(Window::posted[3].second, LPARAM{0x00010007});
    EXPECT_EQ(next(h).header().messageType, ACSUniversalFailureEvent_PDU);
    EXPECT_EQ(acsEventNotify(h, reinterpret_cast<HWND>(0x7777), 1, FALSE), badHandle);
}

std::atomic<int> esrCalls{0};
// Adds the parameter instead of 1, so the total proves both the number of calls and the value
// passed: two messages with 10 give 20.
void countingEsr(uint32_t param) { esrCalls += static_cast<int>(param); }

TEST_F(AcsTest, EsrIsCalledAndSkippedOnceItIsNoLongerCode) {
    StreamHandle h = openConfirmed();
    esrCalls = 0;
    // TRUE asks for a call per message; with FALSE the second could find the queue busy and go
    // unannounced.
    ASSERT_EQ(acsSetESR(h, countingEsr, 10, TRUE), 0);
    ASSERT_TRUE(sim->flood(newestConnection(), 2, ACSERR_UNDEFINED_ERROR));
    ASSERT_TRUE(eventually([] { return esrCalls.load() == 20; }));
    acsFlushEventQueue(h);

    // A routine whose page goes away: the window message is still posted.
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    // A lone x86 return instruction makes the page a valid routine that does nothing.
    static_cast<uint8_t*>(page)[0] = 0xC3;  // return
    auto esr = reinterpret_cast<EsrRoutine>(page);
    // Must come before the munmap, because a routine that is not executable is refused, as the
    // badParameter check below shows.
    ASSERT_EQ(acsSetESR(h, esr, 1, TRUE), 0);
    munmap(page, 4096);
    Window w;
    ASSERT_EQ(acsEventNotify(h, w.hwnd, WM_APP + 7, TRUE), 0);
    ASSERT_TRUE(sim->flood(newestConnection(), 1, ACSERR_UNDEFINED_ERROR));
    // The vanished routine is skipped without a crash, and the window is still told of the
    // message.
    EXPECT_EQ(w.pump(1), 1u);
    EXPECT_EQ(acsSetESR(h, esr, 1, TRUE), badParameter);
    EXPECT_EQ(acsFlushEventQueue(h), 0);
    closeAndConfirm(h);
}

}  // namespace
}  // namespace acstest
