// End-to-end fixture of the stream calls: the client library as applications
// link it, and one simulator for the whole test program on a network of its
// own.
#pragma once

#include <quillon/qlclient.h>

#include "sim/simulator.h"

#include <win32/windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace acstest {

// Starts a simulator from a text configuration, points the client library at it through an
// environment variable, and gives tests short calls to open, read, poll and close streams. The
// simulator lives for a whole suite, while SetUp puts name-server and service faults back to their
// defaults and clears the received messages before each test. Streams are not closed by the
// fixture, so a test ends its own. Reads return an Event that carries the result code beside the
// bytes, and rc has to be checked before the header means anything.
inline const char* kCsta = "PELMORA#CSTA#CSTA#QSIM";
inline const char* kInfo = "PELMORA#CSTA#CSTA#QINFO";
inline const char* kOam = "PELMORA#QSRV_OAM#OAM#QSIM";

inline const char* kConfig =
    "name-server socket=0x4000 page=16\n"
    "service csta PELMORA#CSTA#CSTA#QSIM socket=0x4001 versions=1-2 auth=key\n"
    "service csta PELMORA#CSTA#CSTA#QINFO socket=0x4003 versions=1-2 auth=info auth-type=2 auth-login=carol\n"
    "service oam PELMORA#QSRV_OAM#OAM#QSIM socket=0x4002 versions=1-5 auth=key\n"
    "user demo demo\n"
    "user carol Secret9\n"
    "user longpw pppppppppppppppppppppppppppppppppppppppppppppppp\n";  // 48 characters

// The condition is tested before the deadline, so it runs at least once even with ms = 0. It may
// run many times, so a condition that takes messages must stop at its first success.
inline bool eventually(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// One decoded event.
struct Event {
    ResultCode rc = 0;
    uint16_t size = 0;
    uint16_t pending = 0;
    // Zeroed so that a test can tell which bytes a call wrote. With this alignment a body at
    // offset 12 is aligned to 4 bytes, one at offset 8 to 8.
    alignas(8) uint8_t buf[2048] = {};
    EventHeader header() const {
        EventHeader h;
        std::memcpy(&h, buf, sizeof h);
        return h;
    }
    // The reference points into buf and dies with the Event. Confirmation bodies start at 12, the
    // default; a universal failure is read at 8.
    template <class T>
    const T& body(unsigned offset = 12) const { return *reinterpret_cast<const T*>(buf + offset); }
};

class AcsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startSimulator(kConfig); }
    // One simulator for the test program, on a network of its own.
    static void startSimulator(const char* text) {
        std::string error;
        auto config = qlsim::Config::parse(text, error);
        ASSERT_TRUE(config) << error;
        sim = qlsim::Simulator::startOnFreeOffset(*config, error);
        ASSERT_TRUE(sim) << error;
        // The final 1 overwrites the offset that an earlier suite's simulator left in the
        // environment.
        setenv("QL_IPX_PORT_OFFSET", std::to_string(sim->portOffset()).c_str(), 1);
    }
    static void TearDownTestSuite() { sim.reset(); }

    void SetUp() override {
        sim->setNameServerFaults({});
        for (const char* s : {kCsta, kInfo, kOam}) sim->setServiceFaults(s, {});
        sim->clearReceived();
    }

    // Opens a stream and waits for its confirmation.
    static StreamHandle openConfirmed(const char* serverID = kCsta, const char* login = "demo",
                                      const char* password = "demo", StreamType type = cstaStream) {
        StreamHandle h = 0;
        const ResultCode rc = acsOpenStream(&h, libraryAssigned, 0, type, serverID, login, password, "tests", 1,
                                            "QL1-5", 0, 0, 4, 2, nullptr);
        // Success may be any non-negative number, not just 0. EXPECT is used because ASSERT cannot
        // return from a function with a result.
        EXPECT_GE(rc, 0);
        Event e = next(h);
        EXPECT_EQ(e.rc, 0);
        EXPECT_EQ(e.header().messageType, ACSOpenStreamConfEvent_PDU);
        return h;
    }

    // The size passes in as the buffer's capacity and comes back as the event's size, or the size
    // needed if it was too small. It must not exceed buf.
    static Event next(StreamHandle h, uint16_t size = sizeof(Event::buf), PrivateData* pd = nullptr) {
        Event e;
        e.size = size;
        e.rc = acsGetEventBlock(h, e.buf, &e.size, pd, &e.pending);
        return e;
    }
    static Event poll(StreamHandle h, uint16_t size = sizeof(Event::buf)) {
        Event e;
        e.size = size;
        e.rc = acsGetEventPoll(h, e.buf, &e.size, nullptr, &e.pending);
        return e;
    }

    // The simulator's connection of the newest open stream to `serverID`.
    static uint16_t newestConnection(const char* serverID = kCsta) {
        // Stays 0 if no connection matches. With 3 and 5 open and 7 closed the result is 5, so
        // call this right after opening the stream you mean.
        uint16_t id = 0;
        for (const auto& c : sim->connections())
            if (c.service == serverID && c.open && c.live && c.id > id) id = c.id;
        return id;
    }

    // The confirmation must be the next event, so drain the queue first.
    static void closeAndConfirm(StreamHandle h) {
        ASSERT_GE(acsCloseStream(h, 0, nullptr), 0);
        Event e = next(h);
        ASSERT_EQ(e.rc, 0);
        EXPECT_EQ(e.header().messageType, ACSCloseStreamConfEvent_PDU);
    }

public:
    static inline std::unique_ptr<qlsim::Simulator> sim;
};

}  // namespace acstest
