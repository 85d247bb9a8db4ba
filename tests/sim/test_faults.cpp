// Fault injection: each way of disturbing an answer, where faults apply,
// the on-demand actions, and a clean stop under a peer that does not read.
#include "raw_client.h"

#include "client/login/encrypt.h"

#include <quillon/acs.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace simtest {
namespace {

using Clock = std::chrono::steady_clock;
using qlsim::Faults;
constexpr const char* kCsta = "S#CSTA";

// Every test gets its own simulator with one service and one login. Faults are set on the running
// simulator and a client connects afterwards, so a test decides which stage of the exchange is
// disturbed.
class SimFaults : public ::testing::Test {
protected:
    void SetUp() override {
        sim = startSim("service csta S#CSTA versions=1-2\nuser demo demo\n");
        // A fatal failure in SetUp keeps the test body from running, so the tests use sim without
        // checking it.
        ASSERT_TRUE(sim);
    }
    // The result can be null. A function that returns a value cannot use ASSERT, so the callers
    // assert on the client themselves.
    std::unique_ptr<SpxClient> connect() {
        auto c = SpxClient::connect(sim->settings(), *sim->serviceAddress(kCsta));
        EXPECT_TRUE(c);
        return c;
    }
    void askKey(SpxClient& c) {
        const ACSKeyRequest request{};
        ASSERT_TRUE(c.request(ACSKeyRequest_PDU, &request));
    }
    // A key exchange, then an open with the demo login.
    void keyAndOpen(SpxClient& c) {
        askKey(c);
        Reply key;
        // The reply has to arrive first, because the password is scrambled with the object ID and
        // the key it carries. An open cannot be prepared ahead of it.
        ASSERT_TRUE(receiveReply(c, key));
        ASSERT_TRUE(key.value);
        ACSOpenStream open{};
        open.streamType = cstaStream;
        std::strcpy(open.serverID, kCsta);
        std::strcpy(open.loginID, "demo");
        open.cryptPass.length = 8;
        const auto& k = key.as<ACSKeyReply>();
        ql::login::scramblePassword(static_cast<uint32_t>(k.objectID), "demo", k.key.value,
                                    open.cryptPass.value);
        std::strcpy(open.apiVer, "QL1");
        ASSERT_TRUE(c.request(ACSOpenStream_PDU, &open, 8));
    }
    std::unique_ptr<qlsim::Simulator> sim;
};

// Starts from default faults and changes only what set touches. A lambda without captures converts
// to the function pointer, which lets each table row state its faults in place.
Faults make(void (*set)(Faults&)) {
    Faults f;
    set(f);
    return f;
}

// Each row gives the faults, what receive must report and a check of the raw bytes. The key
// request is enough, as it needs no login before it.
TEST_F(SimFaults, EachFaultBendsTheKeyAnswer) {
    using Got = SpxClient::Got;
    const struct {
        const char* what;
        Faults faults;
        Got got;
        void (*check)(const Bytes& message);
    } cases[] = {
        {"no answer", make([](Faults& f) { f.noAnswer = true; }), Got::timedOut,
         [](const Bytes&) {}},
        {"wrong class and type", make([](Faults& f) { f.answerClass = 2, f.answerType = 11; }),
         Got::message,
         [](const Bytes& m) {
             Reply r;
             ASSERT_TRUE(parseReply(m, r));
             // Only the header's class and type are replaced; the message still parses.
             EXPECT_EQ(r.header.messageClass, 2);
             EXPECT_EQ(r.header.messageType, 11);
         }},
        {"undecodable", make([](Faults& f) { f.undecodable = true; }), Got::message,
         [](const Bytes& m) {
             Reply r;
             ASSERT_TRUE(parseReply(m, r));
             EXPECT_EQ(r.header.messageType, ACSKeyReply_PDU);
             // The header is intact and names the usual reply, but the body does not decode, which
             // parseReply reports as a null value and not as a failure.
             EXPECT_EQ(r.value, nullptr);
         }},
        {"extra bytes", make([](Faults& f) { f.extraBytes = 5; }), Got::message,
         [](const Bytes& m) {
             Reply r;
             ASSERT_TRUE(parseReply(m, r));
             // The five bytes lie beyond the lengths the header announces, so the size exceeds
             // their sum by 5 while the body still decodes.
             EXPECT_EQ(m.size(), QL_HEADER_SIZE + r.header.pduLength + r.header.privateLength + 5u);
             EXPECT_NE(r.value, nullptr);
         }},
        {"cut short", make([](Faults& f) { f.cutBytes = 3; }), Got::message,
         [](const Bytes& m) {
             Reply r;
             // With three bytes missing the message is shorter than its header says, and parsing
             // fails as a whole.
             EXPECT_FALSE(parseReply(m, r));
         }},
        {"dropped instead", make([](Faults& f) { f.drop = Faults::Drop::instead; }), Got::closed,
         [](const Bytes& m) { EXPECT_TRUE(m.empty()); }},
        {"dropped in the middle", make([](Faults& f) { f.drop = Faults::Drop::midMessage; }),
         Got::closed, [](const Bytes& m) { EXPECT_GT(m.size(), QL_HEADER_SIZE / 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the faults replaces those of the row before. Each row also needs its own client,
        // because some faults close the connection.
        ASSERT_TRUE(sim->setServiceFaults(kCsta, c.faults));
        auto client = connect();
        ASSERT_TRUE(client);
        askKey(*client);
        Bytes message;
        // A wait for silence lasts its full time, so that row gets only 300 ms. The others return
        // as soon as something happens, and 5000 ms is just their limit.
        EXPECT_EQ(client->receive(message, c.got == Got::timedOut ? 300 : 5000), c.got);
        // After a close, message still holds the bytes that came before it: none when the drop
        // replaces the answer, part of a message when it falls in the middle.
        c.check(message);
    }
}

TEST_F(SimFaults, LateAnswer) {
    sim->setServiceFaults(kCsta, make([](Faults& f) { f.delayMs = 300; }));
    auto client = connect();
    ASSERT_TRUE(client);
    // Taken before the request goes out, so the time measured covers the whole delay and cannot
    // fall short of it.
    const auto asked = Clock::now();
    askKey(*client);
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(300));
    EXPECT_EQ(r.header.messageType, ACSKeyReply_PDU);
}

TEST_F(SimFaults, FaultsAimedAtOneRequestLeaveOthersAlone) {
    // The fault is tied to the open request, so the key reply that keyAndOpen waits for still
    // comes and only the open goes unanswered.
    sim->setServiceFaults(kCsta, make([](Faults& f) { f.onRequest = ACSOpenStream_PDU, f.noAnswer = true; }));
    auto client = connect();
    ASSERT_TRUE(client);
    keyAndOpen(*client);  // the key reply came
    Bytes none;
    EXPECT_EQ(client->receive(none, 300), SpxClient::Got::timedOut);
}

TEST_F(SimFaults, ConnectionFaultsOverrideTheService) {
    sim->setServiceFaults(kCsta, make([](Faults& f) { f.noAnswer = true; }));
    auto client = connect();
    ASSERT_TRUE(client);
    // Default faults set on the connection take the place of the service's and are not merged with
    // them: noAnswer is lifted for this client alone.
    ASSERT_TRUE(sim->setConnectionFaults(client->id(), Faults{}));
    askKey(*client);
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    EXPECT_EQ(r.header.messageType, ACSKeyReply_PDU);
    // No connection has this ID, so the call returns false.
    EXPECT_FALSE(sim->setConnectionFaults(0xFFFF, Faults{}));
}

TEST_F(SimFaults, FloodAfterTheOpenAndOnDemand) {
    sim->setServiceFaults(kCsta, make([](Faults& f) { f.flood = 5; }));
    auto client = connect();
    ASSERT_TRUE(client);
    keyAndOpen(*client);
    Reply conf;
    // The confirmation comes ahead of the flood and has to be read first, or the count below would
    // start one message early.
    ASSERT_TRUE(receiveReply(*client, conf));
    EXPECT_EQ(conf.header.messageType, ACSOpenStreamConfEvent_PDU);
    // The five that follow the confirmation, then three asked for.
    auto expectEvents = [&](uint32_t count, int32_t error) {
        // The number expected in the header starts at 1 for each flood: the second one runs from 1
        // to 3 and does not continue with 6.
        for (uint32_t i = 1; i <= count; ++i) {
            Reply r;
            ASSERT_TRUE(receiveReply(*client, r));
            expectHeader(r, acsEvent, ACSUniversalFailureEvent_PDU, i);  // in sending order
            ASSERT_TRUE(r.value);
            EXPECT_EQ(r.as<ACSUniversalFailureEvent>().error, error);
        }
    };
    expectEvents(5, ACSERR_UNDEFINED_ERROR);
    ASSERT_TRUE(sim->flood(client->id(), 3, ACSERR_LINK_UNAVAILABLE));
    expectEvents(3, ACSERR_LINK_UNAVAILABLE);
}

TEST_F(SimFaults, DropOnDemand) {
    for (bool midMessage : {false, true}) {
        auto client = connect();
        ASSERT_TRUE(client);
        ASSERT_TRUE(sim->dropConnection(client->id(), midMessage));
        Bytes partial;
        EXPECT_EQ(client->receive(partial, 2000), SpxClient::Got::closed);
        // A drop in the middle of a message leaves some bytes behind, a plain drop leaves none.
        EXPECT_EQ(partial.empty(), !midMessage);
    }
    EXPECT_FALSE(sim->dropConnection(0xFFFF, false));
}

TEST_F(SimFaults, NameServerFaultsToo) {
    // The name server has faults of its own, set apart from those of the services. Only the type
    // is changed here, so the reply still parses.
    sim->setNameServerFaults(make([](Faults& f) { f.answerType = 9; }));
    auto client = SpxClient::connect(sim->settings(), sim->nameServerAddress());
    ASSERT_TRUE(client);
    const ACSNameSrvRequest request{cstaStream};
    ASSERT_TRUE(client->request(ACSNameSrvRequest_PDU, &request));
    Reply r;
    ASSERT_TRUE(receiveReply(*client, r));
    EXPECT_EQ(r.header.messageType, 9);
}

// A name server that answers without end to a client that never reads fills
// the socket and blocks in its send; stopping must still end at once, and an
// idle stream sees its connection end.
TEST_F(SimFaults, StopIsPromptWithStuckAndIdlePeers) {
    // Set before the request, so that the answer to it is the endless one.
    sim->setNameServerFaults(make([](Faults& f) { f.endlessMore = true; }));
    auto stuck = SpxClient::connect(sim->settings(), sim->nameServerAddress());
    ASSERT_TRUE(stuck);
    const ACSNameSrvRequest request{cstaStream};
    ASSERT_TRUE(stuck->request(ACSNameSrvRequest_PDU, &request));
    auto idle = connect();
    ASSERT_TRUE(idle);
    // Gives the name server time to fill the socket and block in its send before stop is called;
    // without the wait, stop might meet a sender that is not stuck yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto stopping = Clock::now();
    sim->stop();
    EXPECT_LT(Clock::now() - stopping, std::chrono::seconds(2));
    Bytes none;
    EXPECT_EQ(idle->receive(none, 2000), SpxClient::Got::closed);
    sim->stop();  // a second stop does nothing
}

}  // namespace
}  // namespace simtest
