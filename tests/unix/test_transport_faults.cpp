// The transport and the discovery where the network misbehaves: a provider
// that takes part of a message at a time, descriptors above 1023, name
// server replies that name no reachable address; and the trace file of a
// whole stream's life.
#include "unix_fixture.h"

#include <tli/tli.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

// At most this many bytes are taken by each send (0: all); the rest of the
// message stays open, as a provider that accepted only part of it has it.
unsigned sendLimit = 0;

}  // namespace

// Stands in front of the provider's t_snd for the library linked into this
// program.
extern "C" int t_snd(int fd, char* buf, unsigned int nbytes, int flags) {
    using Send = int (*)(int, char*, unsigned int, int);
    static const Send real = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "t_snd"));
    if (sendLimit == 0 || nbytes <= sendLimit) return real(fd, buf, nbytes, flags);
    return real(fd, buf, sendLimit, flags | T_MORE);
}

namespace unixtest {
namespace {

std::string tracePath;

class TransportFaults : public UnixTest {
protected:
    static void SetUpTestSuite() {
        char path[] = "/tmp/qlunixtraceXXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        tracePath = path;
        setenv("CSTATRACE", path, 1);  // read at the first connection of the process
        UnixTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        UnixTest::TearDownTestSuite();
        unlink(tracePath.c_str());
    }
};

TEST_F(TransportFaults, AShortSendGoesOnWhereItStoppedSoEveryMessageArrivesOnceAndWhole) {
    sendLimit = 5;
    const StreamHandle h = openConfirmed();
    ASSERT_GT(cstaMakeCall(h, 0, "201", "202", nullptr), 0);
    const Event e = next(h);
    sendLimit = 0;
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.header().messageType, CSTAMakeCallConfEvent_PDU);
    const auto received = sim->received();
    ASSERT_FALSE(received.empty());
    for (const auto& m : received) {
        if (m.source != qlsim::Source::sap) {
            EXPECT_TRUE(m.wellFormed) << m.raw.size() << " bytes from " << m.service;
        }
    }
    EXPECT_NE(lastRequest(received, cstaRequest, CSTAMakeCall_PDU), nullptr);
    closeAndConfirm(h);
}

TEST_F(TransportFaults, StreamsWhoseDescriptorsLieAbove1023AreWaitedOnAsAnyOther) {
    // Every descriptor below 1100 is taken. The simulator runs in this
    // process and may close a descriptor of an earlier connection meanwhile:
    // a stream that still got a low one is aborted and the gap filled.
    std::vector<int> filler;
    StreamHandle h = 0;
    for (int attempt = 0; attempt < 50 && !h; ++attempt) {
        for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) {
            filler.push_back(fd);
            if (fd >= 1100) break;
        }
        h = openConfirmed();
        if (acsGetFile(h) < 1024) {
            acsAbortStream(h, nullptr);
            h = 0;
        }
    }
    ASSERT_NE(h, 0u);
    ASSERT_GT(acsGetFile(h), 1023);
    ASSERT_GT(cstaMakeCall(h, 0, "201", "202", nullptr), 0);
    ASSERT_GT(cstaMakeCall(h, 0, "201", "202", nullptr), 0);
    ASSERT_TRUE(acstest::eventually([&] { return readable(acsGetFile(h), 0); }));
    // Both answers are queued: the first read says another is pending.
    ASSERT_TRUE(acstest::eventually([&] {
        return lastRequest(sim->received(), cstaRequest, CSTAMakeCall_PDU) != nullptr;
    }));
    Event first = next(h);
    ASSERT_EQ(first.rc, 0);
    Event second = next(h);
    ASSERT_EQ(second.rc, 0);
    EXPECT_EQ(second.pending, 0);
    // Waiting on all streams polls the high descriptor too.
    EXPECT_EQ(poll(0).rc, noMessage);
    closeAndConfirm(h);
    for (int fd : filler) close(fd);
}

TEST_F(TransportFaults, ANameServerReplyWithoutAWholeEntryOrBeyondReachNamesNoServer) {
    qlsim::SapFaults cut;
    cut.cutTo = 60;  // the address ends at byte 64
    sim->setSapFaults(cut);
    StreamHandle h = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, "demo", "demo", "t", 1, "QL1", 0,
                            0, 0, 0, nullptr),
              serverNotFound);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the short reply was not taken";
    sim->setSapFaults({});

    std::string error;
    auto config = qlsim::Config::parse("name-server socket=0x4000 hops=16\nuser demo demo\n"
                                       "service csta PELMORA#CSTA#CSTA#QSIM socket=0x4001\n",
                                       error);
    ASSERT_TRUE(config) << error;
    auto far = qlsim::Simulator::startOnFreeOffset(*config, error);
    ASSERT_TRUE(far) << error;
    setenv("QL_IPX_PORT_OFFSET", std::to_string(far->portOffset()).c_str(), 1);
    EXPECT_EQ(acsOpenStream(&h, libraryAssigned, 0, cstaStream, acstest::kCsta, "demo", "demo", "t", 1, "QL1", 0,
                            0, 0, 0, nullptr),
              serverNotFound);
    EXPECT_TRUE(far->received().empty() || lastRequest(far->received(), acsRequest, ACSNameSrvRequest_PDU) == nullptr);
    setenv("QL_IPX_PORT_OFFSET", std::to_string(sim->portOffset()).c_str(), 1);
}

TEST_F(TransportFaults, TheTraceFileFollowsAStreamFromItsOpenToItsClose) {
    const StreamHandle h = openConfirmed(kTwo);
    ASSERT_GT(cstaMakeCall(h, 0, "201", "202", nullptr), 0);
    ASSERT_EQ(next(h).rc, 0);
    closeAndConfirm(h);

    std::ifstream in(tracePath);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    char handle[16];
    std::snprintf(handle, sizeof handle, "%.8x: ", h);
    const std::string p = handle;
    size_t at = text.find(p + "ESTABLISHED CONNECTION TO QSERVER:");
    ASSERT_NE(at, std::string::npos) << text;
    // The entries in the order the stream lived them.
    for (const std::string& step : {p + "PELMORA#CSTA#CSTA#QTWO\n", p + "Login: demo Application Name: tests",
                                    p + "FROM LIBRARY:\n" + p + "InvokeID 00000001\n" + p + "ACSKeyRequest ::=",
                                    p + "FOR LIBRARY:\n", p + "ACSAuthReplyTwo ::=",
                                    p + "RECEIVED FROM APPLICATION:\n", p + "ACSOpenStream ::=",
                                    p + "DELIVERED TO APPLICATION:\n", p + "ACSOpenStreamConfEvent ::=",
                                    p + "CSTAMakeCall ::=", p + "CSTAMakeCallConfEvent ::=", p + "ACSCloseStream ::=",
                                    p + "ACSCloseStreamConfEvent ::=", p + "CONNECTION TO QSERVER ENDED\n\n"}) {
        at = text.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n---\n" << text;
    }
    // The name server's dialogue is traced without a stream.
    EXPECT_NE(text.find("00000000: FOR LIBRARY:\n00000000: InvokeID 00000000\n00000000: ACSNameSrvReply ::="),
              std::string::npos);
}

}  // namespace
}  // namespace unixtest
