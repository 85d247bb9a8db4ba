// The trace of whole streams, as the library writes it against the
// simulator: this program is the registered receiver throughout.
#include "trace_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using namespace tracetest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Registers this process once for the suite and brings every test to the same start: PDU tracing
// off and the mailslot empty, so the exact record lists checked below hold only what the test
// itself caused.
class TraceRecordsTest : public TraceStreamsTest {
protected:
    static void SetUpTestSuite() {
        TraceStreamsTest::SetUpTestSuite();
        // Comes after the base set-up, which creates the mailslot and points XDG_RUNTIME_DIR at
        // its directory. The 0x51 passed here comes back as the identifier of the records.
        ASSERT_EQ(acsTraceRegister(0x51), 1);
    }
    void SetUp() override {
        TraceStreamsTest::SetUp();
        // Tracing goes off before the drain, so what an earlier test or the registration left
        // behind is discarded last.
        acsTraceEnable(0);
        receiver->drain();
    }
    void TearDown() override { acsTraceEnable(0); }
};

TEST_F(TraceRecordsTest, RegisteredButNotEnabledGivesOpenAndCloseOnly) {
    const StreamHandle h = openConfirmed();
    closeAndConfirm(h);
    const auto records = receiver->drain();
    // ElementsAre fixes number and order, so a single PDU or raw record would fail here; it also
    // makes records[0] below valid.
    ASSERT_THAT(codes(records), ElementsAre(kOpen, kClose));
    for (const Record& r : records) {
        EXPECT_EQ(r.identifier, 0x51u);
        EXPECT_EQ(r.stream, h);
    }
    EXPECT_EQ(records[0].openField(QL_TRACE_OPEN_SERVER), acstest::kCsta);
    EXPECT_EQ(records[0].openField(QL_TRACE_OPEN_APP), "tests");
    EXPECT_EQ(records[0].openField(QL_TRACE_OPEN_LOGIN), "demo");
}

TEST_F(TraceRecordsTest, EnabledTraceShowsEveryPduAndHidesTheSecrets) {
    // Enabled before the open, because the name-server and key exchanges are part of opening.
    EXPECT_EQ(acsTraceEnable(1), 1u);
    const StreamHandle h = openConfirmed();
    closeAndConfirm(h);
    const auto records = receiver->drain();
    // The socket-window thread may record a reply's arrival (1228) before the
    // sending thread has recorded its request, so order is checked among the
    // PDU records, which the application's thread writes one after another.
    const auto firstPdu = std::find_if(records.begin(), records.end(), [](const Record& r) {
        return r.code == kSent || r.code == kReceived;
    });
    ASSERT_NE(firstPdu, records.end());
    EXPECT_EQ(firstPdu->code, kSent) << "the name-server request comes first";
    // Compares addresses: pduOf returns a pointer into the same vector, so this holds only if the
    // first PDU record is itself the name-server request.
    EXPECT_EQ(&*firstPdu, pduOf(records, "ACSNameSrvRequest"));
    EXPECT_EQ(records.back().code, kClose);

    // The name-server pair is expected under stream 0, the rest under the handle. The key and
    // cryptPass rows match only if nothing stands between the quotes.
    const struct {
        const char* type;
        uint32_t code;
        StreamHandle stream;
        const char* shows;
    } pdus[] = {
        {"ACSNameSrvRequest", kSent, 0, "streamType 1"},
        {"ACSNameSrvReply", kReceived, 0, acstest::kCsta},
        {"ACSKeyRequest", kSent, h, "vendor \"BINDERY\""},
        {"ACSKeyReply", kReceived, h, "key ''H"},
        {"ACSOpenStream", kSent, h, "cryptPass ''H"},
        {"ACSOpenStreamConfEvent", kReceived, h, "apiVer"},
        {"ACSCloseStream", kSent, h, "NULL"},
        {"ACSCloseStreamConfEvent", kReceived, h, "NULL"},
    };
    for (const auto& p : pdus) {
        SCOPED_TRACE(p.type);
        const Record* r = pduOf(records, p.type);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->code, p.code);
        EXPECT_EQ(r->stream, p.stream);
        EXPECT_THAT(r->text(), HasSubstr(p.shows));
    }
    // Each message that reached the stream's receive ring, with its class
    // and type: the key reply (2, 9), the confirmations (2, 2) and (2, 4).
    std::vector<uint32_t> raw;
    // The mask drops the top byte of info and keeps class and type: 0x020009 is class 2, type 9.
    for (const Record& r : withCode(records, kRaw))
        if (r.stream == h) raw.push_back(r.info & 0xFFFFFF);
    EXPECT_THAT(raw, ElementsAre(0x020009u, 0x020002u, 0x020004u));
}

TEST_F(TraceRecordsTest, LostConnectionIsTraced) {
    const StreamHandle h = openConfirmed();
    // Enabled only after the open is confirmed, so the PDU records start with what follows the
    // loss.
    acsTraceEnable(1);
    ASSERT_TRUE(sim->dropConnection(newestConnection(), false));
    const acstest::Event e = next(h);
    ASSERT_EQ(e.rc, 0);
    ASSERT_EQ(e.header().messageType, ACSUniversalFailureEvent_PDU);
    const auto records = receiver->drain();
    const auto losses = withCode(records, kLoss);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].stream, h);
    EXPECT_EQ(losses[0].info >> 16, 1u);
    const Record* failure = pduOf(records, "ACSUniversalFailureEvent");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->code, kReceived);
    // The test makes no close call, yet the stream's trace must still end with a close record.
    EXPECT_EQ(records.back().code, kClose);
    EXPECT_EQ(records.back().stream, h);
}

TEST_F(TraceRecordsTest, RecordsOfTwoProcessesReachOneReceiver) {
    // Reading the peer's line waits until its stream is open, which puts its open record ahead of
    // this program's.
    Peer peer({"open", acstest::kCsta});
    const std::string opened = peer.line();
    ASSERT_EQ(opened.rfind("open ", 0), 0u) << opened;
    const StreamHandle h = openConfirmed();
    closeAndConfirm(h);
    // The peer closes its stream only once finish() ends its input, hence after the close above.
    // finish() also waits for its exit, so its records are in the mailslot before a drain that
    // does not wait.
    ASSERT_EQ(peer.finish(), 0);
    const auto records = receiver->drain();
    std::vector<std::string> apps;
    for (const Record& r : withCode(records, kOpen)) apps.push_back(r.openField(QL_TRACE_OPEN_APP));
    EXPECT_THAT(apps, ElementsAre("peer", "tests"));
    const auto closes = withCode(records, kClose);
    ASSERT_EQ(closes.size(), 2u);
    // Skips the five characters of "open ", so "open 12" gives 12.
    EXPECT_EQ(closes[1].stream, std::stoul(opened.substr(5))) << "the peer closed last";
    for (const Record& r : records) EXPECT_EQ(r.identifier, 0x51u);
}

}  // namespace
