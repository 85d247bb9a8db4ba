// The trace's records, texts and registration words, against a receiver
// of the test's own and a shared section no other program uses.
#include "client/trace/trace.h"

#include "client/api/acs_stream.h"
#include "client/api/dllmain.h"
#include "client/asn1/modules.h"
#include "client/session/frame.h"

#include "trace_receiver.h"

#include <gmock/gmock.h>

#include <sys/wait.h>

#include <memory>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using tracetest::Record;
using namespace tracetest;

// Each test attaches the trace to a section of its own and reads the records back through
// receiver. Nothing is registered at the start: a test calls registerAndEnable or traceClaim
// itself.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs running side by side from sharing
        // registration words.
        const std::string name = "qltrace-test-" + std::to_string(getpid());
        section = OpenSharedSection(name.c_str(), sharedWordCount);
        ASSERT_NE(section, nullptr);
        traceAttach(section);
    }
    // The trace clears its registration words in the section, so the cleanup has to come before
    // the section is closed.
    void TearDown() override {
        traceCleanup();
        CloseSharedSection(section);
    }

    // Claims the registration under identifier 42, which the records then carry. A flag of 0 gives
    // a receiver that is registered while the trace stays disabled.
    void registerAndEnable(uint32_t flag) {
        ASSERT_TRUE(traceClaim(42));
        traceSetEnable(flag);
    }
    // Reads the word straight from the section, so a test sees what other processes would see.
    uint32_t word(SharedWord w) const { return SharedSectionLoad(section, w); }

    // One PDU text block through the receiver.
    Record tracedPDU(unsigned type, const void* value, const PrivateData* pd = nullptr,
                     const char* text = nullptr) {
        // The header values and stream 7 are fixed, so a test can rebuild the expected header
        // bytes by itself.
        MessageHeader h{};
        h.headerMark = 1;
        h.invokeID = 5;
        h.messageClass = acsRequest;
        h.messageType = static_cast<uint16_t>(type);
        tracePDU(7, QL_TRACE_SENT, h, value, ql::asn1::acs_asn_tbl, pd, text);
        auto records = receiver.drain();
        EXPECT_EQ(records.size(), 1u);
        // If nothing was recorded the caller gets a blank record, and its checks fail one by one
        // without reading past an empty list.
        return records.empty() ? Record{} : records[0];
    }

    tracetest::Receiver receiver;
    SharedSection* section = nullptr;
};

// A private-data block with `length` data bytes 0, 1, 2, ...
std::unique_ptr<uint8_t[]> privateData(const char* vendor, size_t vendorLength, uint16_t length) {
    // Lays out the vendor at offset 0, the length at 32 and the data at 34. vendorLength may be at
    // most 32, and a vendor of just that length has no NUL behind it.
    auto block = std::make_unique<uint8_t[]>(QL_PRIVATE_HEAD_SIZE + length);
    std::memset(block.get(), 0, QL_PRIVATE_HEAD_SIZE);
    std::memcpy(block.get(), vendor, vendorLength);
    std::memcpy(block.get() + 32, &length, 2);
    for (unsigned i = 0; i < length; ++i) block[QL_PRIVATE_HEAD_SIZE + i] = static_cast<uint8_t>(i);
    return block;
}
const PrivateData* asPrivate(const std::unique_ptr<uint8_t[]>& b) {
    return reinterpret_cast<const PrivateData*>(b.get());
}

TEST_F(TraceTest, PduBlockIsHeaderCopyTextValueAndEnding) {
    registerAndEnable(1);
    ACSKeyRequest request{};
    std::strcpy(request.loginID, "demo");
    const Record r = tracedPDU(ACSKeyRequest_PDU, &request, nullptr, "note\n");
    EXPECT_EQ(r.identifier, 42u);
    EXPECT_EQ(r.code, uint32_t{QL_TRACE_SENT});
    EXPECT_EQ(r.stream, 7u);
    ASSERT_GE(r.data.size(), 20u);
    MessageHeader h{};
    h.headerMark = 1;
    h.invokeID = 5;
    // The expected header is built separately and packed with packHeader, so the record is
    // compared with the wire form and not with the structure in memory.
    h.messageType = ACSKeyRequest_PDU;
    uint8_t wire[QL_HEADER_SIZE];
    ql::frame::packHeader(h, wire);
    EXPECT_EQ(std::memcmp(r.data.data(), wire, QL_HEADER_SIZE), 0);
    // The caller's note comes first, then the printed value, and one more newline ends the block.
    EXPECT_EQ(r.text(), "note\nvalue ACSKeyRequest ::= {\n  loginID \"demo\"\n}\n\n");
    EXPECT_EQ(r.data.back(), 0);  // the NUL is counted in the length
}

// The vendor is a string with its own length, so that a case can fill all 32 bytes without a NUL.
struct PrivateCase {
    const char* name;
    std::string vendor;
    uint16_t length;
    const char* expected;  // the block, or nullptr for none
};

TEST_F(TraceTest, PrivateDataBlock) {
    const std::string v32(32, 'V');
    const PrivateCase cases[] = {
        {"empty vendor prints nothing", "", 5, nullptr},
        {"no data", "ACME", 0, "Private Data ::=\n{\n  vendor \"ACME\"\n  length 0\n  data\n  {\n  }\n}\n"},
        {"33 bytes as lines of 16, 16 and 1", "ACME", 33,
         "  length 33\n  data\n  {\n"
         "    00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
         "    10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f\n"
         "    20\n  }\n}\n"},
        // The length field follows the vendor: an unbounded read would
        // show its bytes inside the quotes.
        {"32-byte vendor without NUL", v32, 3, ""},
    };
    registerAndEnable(1);
    // The full-length vendor case has an empty expected text, which matches anything. What tests
    // it is the vendor check below, with the closing quote required right after the 32nd
    // character.
    for (const PrivateCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pd = privateData(c.vendor.data(), c.vendor.size(), c.length);
        const ACSCloseStream close{};
        const std::string text = tracedPDU(ACSCloseStream_PDU, &close, asPrivate(pd)).text();
        if (!c.expected) {
            EXPECT_THAT(text, Not(HasSubstr("Private Data")));
            continue;
        }
        EXPECT_THAT(text, HasSubstr(c.expected));
        EXPECT_THAT(text, HasSubstr("  vendor \"" + c.vendor + "\"\n"));
        // The two braces close the data and the block, and the extra newline is the ending of the
        // whole record.
        EXPECT_TRUE(text.ends_with("}\n}\n\n")) << text;
    }
}

// Nothing a password could be recovered from leaves the process: the
// password answer and the challenge keys are shown empty, the rest as is,
// and the caller's value is not touched.
TEST_F(TraceTest, SecretsArePrintedHidden) {
    registerAndEnable(1);
    const uint8_t secret[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    ACSOpenStream open{};
    // Each value mixes a secret with an ordinary field, so a trace that simply left out the whole
    // value would fail too.
    std::strcpy(open.loginID, "demo");
    open.cryptPass.length = 8;
    std::memcpy(open.cryptPass.value, secret, 8);
    ACSKeyReply key{};
    key.objectID = 77;
    key.key.length = 8;
    std::memcpy(key.key.value, secret, 8);
    ACSAuthReply auth{};
    auth.key = key.key;
    std::strcpy(auth.authInfo.authLoginID, "carol");
    const struct {
        unsigned type;
        const void* value;
        const char* hidden;
        const char* shown;
    } cases[] = {
        {ACSOpenStream_PDU, &open, "cryptPass ''H", "loginID \"demo\""},
        {ACSKeyReply_PDU, &key, "key ''H", "objectID 77"},
        {ACSAuthReply_PDU, &auth, "key ''H", "authLoginID \"carol\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string text = tracedPDU(c.type, c.value).text();
        EXPECT_THAT(text, HasSubstr(c.hidden));
        EXPECT_THAT(text, HasSubstr(c.shown));
        // Looks for the secret as the hex digits it would have if printed, anywhere in the text
        // and not just in its own field.
        EXPECT_THAT(text, Not(HasSubstr("1122334455667788")));
    }
    // The caller still needs the real bytes after tracing, so hiding them must not be done in the
    // caller's structure.
    EXPECT_EQ(std::memcmp(open.cryptPass.value, secret, 8), 0);
    EXPECT_EQ(open.cryptPass.length, 8);
}

// A text longer than the buffer is cut; the block still ends with its
// newline and NUL, inside the 65536 bytes.
TEST_F(TraceTest, TextThatDoesNotFitIsCut) {
    registerAndEnable(1);
    // At three characters a byte, 30000 bytes need about 90000 characters, well over the 65536
    // available.
    auto pd = privateData("ACME", 4, 30000);  // three characters a byte
    const ACSCloseStream close{};
    const Record r = tracedPDU(ACSCloseStream_PDU, &close, asPrivate(pd));
    ASSERT_EQ(r.data.size(), size_t{QL_TRACE_TEXT_SIZE});
    EXPECT_EQ(r.data[QL_TRACE_TEXT_SIZE - 2], '\n');
    EXPECT_EQ(r.data[QL_TRACE_TEXT_SIZE - 1], 0);
    EXPECT_THAT(r.text(), HasSubstr("Private Data ::="));
    // The next block starts afresh.
    EXPECT_EQ(tracedPDU(ACSCloseStream_PDU, &close).text(), "value ACSCloseStream ::= {\n  null NULL\n}\n\n");
}

// The session's owner points at the record in the same object, so a copy would still refer to the
// original's record. The texts are not copied either: the arrays passed in must outlive the
// object, and each may be null.
struct FakeStream {
    AcsStream record{};
    ScStream session{};
    FakeStream(StreamHandle h, char* server, char* app, char* login) {
        record.handle = h;
        record.serverID = server;
        record.appName = app;
        record.loginID = login;
        session.owner = &record;
    }
};

// Registered but not enabled: the open and close records only.
TEST_F(TraceTest, DisabledTraceWritesOnlyOpenAndClose) {
    char server[] = "PELMORA#CSTA#CSTA#QSIM";
    FakeStream s(0x1001, server, nullptr, nullptr);
    const uint8_t message[QL_HEADER_SIZE] = {};
    const ACSCloseStream close{};
    // Makes one call of each kind, so the codes drained afterwards show which kinds get through in
    // the current state.
    const auto traceEverything = [&] {
        traceOpenNotify(&s.record);
        tracePDU(0x1001, QL_TRACE_RECEIVED, MessageHeader{}, &close, ql::asn1::acs_asn_tbl, nullptr, nullptr);
        traceReceive(&s.session, message, sizeof message, 0);
        traceLoss(&s.session, 1, 0);
        traceCloseNotify(&s.record);
    };
    // Three states in turn: no receiver gives no records, registered but disabled gives open and
    // close, and enabled gives all five in the order of the calls.
    traceEverything();
    EXPECT_TRUE(receiver.drain().empty()) << "no receiver registered";
    registerAndEnable(0);
    traceEverything();
    EXPECT_THAT(tracetest::codes(receiver.drain()), ElementsAre(kOpen, kClose));
    traceSetEnable(1);
    traceEverything();
    EXPECT_THAT(tracetest::codes(receiver.drain()),
                ElementsAre(kOpen, kReceived, kRaw, kLoss, kClose));
}

TEST_F(TraceTest, OpenBlockCutsEachTextToItsField) {
    // Enabling is not needed here, because the open record is written for a receiver that is
    // merely registered.
    registerAndEnable(0);
    char server[] = "PELMORA#CSTA#CSTA#QSIM";
    char app[] = "an application name longer than its field";
    FakeStream s(0x2002, server, app, nullptr);  // no copy of the login
    traceOpenNotify(&s.record);
    const auto records = receiver.drain();
    ASSERT_EQ(records.size(), 1u);
    const Record& r = records[0];
    EXPECT_EQ(r.stream, 0x2002u);
    ASSERT_EQ(r.data.size(), size_t{QL_TRACE_OPEN_BLOCK_SIZE});
    EXPECT_EQ(r.openField(QL_TRACE_OPEN_SERVER), server);
    // Only the first 20 characters remain, which is "an application name " with its trailing
    // space. The server text fits its field and stays whole.
    EXPECT_EQ(r.openField(QL_TRACE_OPEN_APP), std::string(app, 20));
    EXPECT_EQ(r.openField(QL_TRACE_OPEN_LOGIN), "");
    EXPECT_EQ(r.data[119] | r.data[120] | r.data[121], 0);
}

TEST_F(TraceTest, ReceiveAndLossInfo) {
    registerAndEnable(1);
    char server[] = "S";
    FakeStream s(0x3003, server, server, server);
    // The owner stays null, and the record is then expected to carry stream 0.
    ScStream lookup{};  // the name-server dialogue has no stream record
    uint8_t message[QL_HEADER_SIZE] = {};
    message[10] = 5;   // class 5
    message[12] = 24;  // type 24
    // The info word is put together as 0x03 from the low byte of 0x0103, then class 0x05, then
    // type 24 as 0x0018, giving 0x03050018.
    traceReceive(&s.session, message, sizeof message, 0x0103);
    // Four bytes do not reach the class at offset 10, so class and type count as 0 and only the 2
    // in the top byte remains.
    traceReceive(&lookup, message, 4, 2);  // too short for a class and type
    // For a loss the first number goes into the upper half and the second into the lower: 1
    // becomes 0x00010000, and 10054 is added to it.
    traceLoss(&s.session, 1, 10054);
    const auto records = receiver.drain();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].stream, 0x3003u);
    EXPECT_EQ(records[0].info, 0x03050018u);
    EXPECT_EQ(records[1].stream, 0u);
    EXPECT_EQ(records[1].info, 0x02000000u);
    EXPECT_EQ(records[2].code, uint32_t{QL_TRACE_LOSS});
    EXPECT_EQ(records[2].info, 0x00010000u | 10054u);
}

// A child process that takes the registration and then either ends
// properly (its detach clears the words) or dies without a word.
enum class Ending { detach, crash };

// Forks a child that claims the registration, reports the result through the ready pipe and then
// waits on the go pipe. The write end of go is handed out in release, and the child lives until
// that is closed. Returns -1 if a pipe or the fork fails.
pid_t registeringChild(Ending ending, int& release) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        // The child must drop its own copy of the write end, or its read would never see the end
        // of the pipe when the parent closes release.
        close(go[1]);
        const char ok = traceClaim(7) ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(go[0], &c, 1);
        if (ending == Ending::detach) traceCleanup();
        // _exit skips destructors and exit handlers, so the child does not run the parent's test
        // teardown, and in the crash case nothing clears the words.
        _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    char ok = 0;
    // Blocks until the child has made its claim, so the caller's own claim cannot come first.
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    close(ready[0]);
    release = go[1];
    return pid;
}

// Closing release lets the child's read return, so this has to come before the wait. Waiting also
// reaps the child; until then its process id would still exist as a zombie.
void endChild(pid_t pid, int release) {
    close(release);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
}

TEST_F(TraceTest, OneReceiverAtATime) {
    for (Ending ending : {Ending::detach, Ending::crash}) {
        SCOPED_TRACE(ending == Ending::detach ? "detach" : "crash");
        int release = -1;
        const pid_t child = registeringChild(ending, release);
        ASSERT_GT(child, 0);
        EXPECT_FALSE(traceClaim(42)) << "the first receiver still runs";
        EXPECT_EQ(word(sharedTraceRegistrant), static_cast<uint32_t>(child));
        EXPECT_EQ(word(sharedTraceIdentifier), 7u);
        // Leaves a nonzero enable word behind under the child's registration, so that the zero
        // expected after the next claim has to come from a reset.
        traceSetEnable(1);
        endChild(child, release);
        ASSERT_TRUE(traceClaim(42)) << "the first receiver has ended";
        EXPECT_EQ(word(sharedTraceRegistrant), static_cast<uint32_t>(getpid()));
        EXPECT_EQ(word(sharedTraceIdentifier), 42u);
        EXPECT_EQ(word(sharedTraceEnable), 0u) << "the old receiver's choice is gone";
        // Even the process that holds the registration cannot claim it again, with another
        // identifier or otherwise.
        EXPECT_FALSE(traceClaim(43)) << "registered already";
        // Give the registration back as a detach would.
        traceCleanup();
        EXPECT_EQ(word(sharedTraceRegistrant), 0u);
        // The cleanup ended the attachment, so it is renewed for the next round and for the
        // cleanup in TearDown.
        traceAttach(section);
    }
}

}  // namespace
