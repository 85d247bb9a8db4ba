// What the administration and security-database calls put on the wire, as
// octets written out by hand (BIT STRINGs, pointer lists, the NULL-only
// record, driver octets), the records they refuse to encode, and what a
// received answer's counts do not decide on the client.
#include <quillon/csrv.h>
#include <quillon/drvr.h>
#include <quillon/oam_api.h>
#include <quillon/qoam.h>
#include <quillon/sdb_api.h>

#include "tests/client/api/admin_fixture.h"

#include "client/asn1/modules.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace admintest;
using Octets = std::vector<uint8_t>;

// The attribute header holds a plain char pointer, so the const of a literal is cast away. The
// text must never be written through it.
char* text(const char* t) { return const_cast<char*>(t); }

// `pdu` holds the body alone, as tag, length and contents; class and type are compared with the
// message header. `call` takes the stream as an argument because the table is built before any
// test has opened one.
struct OctetsCase {
    const char* name;
    std::function<ResultCode(StreamHandle)> call;
    uint16_t messageClass;
    uint16_t messageType;
    Octets pdu;
};

// Attribute 300 needs two content octets and appears below as 0A 02 01 2C, followed by the text as
// 16 02 'd' '1'. The attribute lists hold only a pointer to these arrays, which therefore live as
// long as the program.
SDBAttrHdr gDevice[] = {{300, text("d1")}};
INTEGER32 gWanted[] = {100, 101};
const QsrvSetHighWaterMark kHighMark{300};
// The count 2 decides what is encoded: 02 01 01 and 02 01 03, six octets inside the inner
// SEQUENCE.
const QsrvSetErrLevelMask kTwoDestinations{{2, {1, 3}}};
const CsrvSetMsgTrace kTrace{1, 2, 1, 0};
const uint8_t kDriverOctets[] = {1, 2, 3};

// Lengths count the octets after them: 300 is 02 02 01 2C, four octets, hence 30 04. In a BIT
// STRING the first content octet is the number of unused bits, so the five option bits of 0x88
// become 03 02 03 88, with 8 - 5 = 3 unused.
const OctetsCase kOctetsCases[] = {
    {"QsrvGetQsrvInfo from a one-byte record",
     [](StreamHandle h) { static const unsigned char null = 0; return qOamRequest(h, 0, QsrvGetQsrvInfo_PDU, &null); },
     qoamRequest, QsrvGetQsrvInfo_PDU, {0x30, 0x02, 0x05, 0x00}},
    {"QsrvSetHighWaterMark 300", [](StreamHandle h) { return qOamRequest(h, 0, QsrvSetHighWaterMark_PDU, &kHighMark); },
     qoamRequest, QsrvSetHighWaterMark_PDU, {0x30, 0x04, 0x02, 0x02, 0x01, 0x2C}},
    {"QsrvSetErrLevelMask of two destinations",
     [](StreamHandle h) { return qOamRequest(h, 0, QsrvSetErrLevelMask_PDU, &kTwoDestinations); }, qoamRequest,
     QsrvSetErrLevelMask_PDU, {0x30, 0x08, 0x30, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x03}},
    {"CsrvSetMsgTrace", [](StreamHandle h) { return cOamRequest(h, 0, CsrvSetMsgTrace_PDU, &kTrace); }, csrvRequest,
     CsrvSetMsgTrace_PDU, {0x30, 0x0C, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x01, 0x01, 0xFF, 0x01, 0x01, 0x00}},
    {"driver octets", [](StreamHandle h) { return qsrvDriverRequest(h, 0, kDriverOctets, 3); }, drvrRequest,
     QSRVDriverOAMReq_PDU, {0x04, 0x03, 0x01, 0x02, 0x03}},
    {"no driver octets, whatever the pointer",
     [](StreamHandle h) { return qsrvDriverRequest(h, 0, unreadable(), 0); }, drvrRequest, QSRVDriverOAMReq_PDU,
     {0x04, 0x00}},
    {"sdbOpenConnection without context and login",
     [](StreamHandle h) { return sdbOpenConnection(h, 0, nullptr, nullptr); }, sdbRequest, SDBOpenConnection_PDU,
     {0x30, 0x04, 0x16, 0x00, 0x16, 0x00}},
    {"sdbInsertObject: a device mask and a list of one attribute",
     [](StreamHandle h) {
         // The list lives on the lambda's stack, so the call has to encode it before it returns.
         // The body adds up to 3 octets for the connection, 7 for the mask and 12 for the list,
         // which is 22 or 0x16.
         const SDBAttributeList attrs{1, gDevice};
         return sdbInsertObject(h, 0, 1, deviceFile, &attrs);
     },
     sdbRequest, SDBInsertObject_PDU,
     {0x30, 0x16, 0x02, 0x01, 0x01, 0x03, 0x05, 0x00, 0x00, 0x00, 0x00, 0x04,
      0x30, 0x0A, 0x30, 0x08, 0x0A, 0x02, 0x01, 0x2C, 0x16, 0x02, 'd', '1'}},
    {"sdbInsertObject: an empty list",
     [](StreamHandle h) {
         // With a count of 0 the null pointer is accepted, and the list is still sent as the empty
         // SEQUENCE 30 00 instead of being left out.
         const SDBAttributeList none{0, nullptr};
         return sdbInsertObject(h, 0, 1, deviceFile, &none);
     },
     sdbRequest, SDBInsertObject_PDU,
     {0x30, 0x0C, 0x02, 0x01, 0x01, 0x03, 0x05, 0x00, 0x00, 0x00, 0x00, 0x04, 0x30, 0x00}},
    {"sdbSelectObject: largest connection, no keys, two attributes, retrnCnt -1",
     [](StreamHandle h) {
         // The last two arguments reach the wire in the opposite order: 4096 goes first as 02 02
         // 10 00, then -1 as 02 01 FF. The empty key list keeps its place as 30 00.
         const SDBKeyList keys{0, nullptr};
         const SDBSelectAttrList wanted{2, gWanted};
         return sdbSelectObject(h, 0, 32767, userFile, 2, &keys, &wanted, -1, 4096);
     },
     sdbRequest, SDBSelectObject_PDU,
     {0x30, 0x1F, 0x02, 0x02, 0x7F, 0xFF, 0x03, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x30, 0x00,
      0x0A, 0x01, 0x02, 0x30, 0x06, 0x02, 0x01, 0x64, 0x02, 0x01, 0x65, 0x02, 0x02, 0x10, 0x00,
      0x02, 0x01, 0xFF}},
    {"sdbSelectKey without a filter",
     [](StreamHandle h) { return sdbSelectKey(h, 0, 3, qlistFile, 500, nullptr, 100); }, sdbRequest,
     SDBSelectKey_PDU,
     {0x30, 0x18, 0x02, 0x01, 0x03, 0x03, 0x05, 0x00, 0x00, 0x00, 0x00, 0x20, 0x0A, 0x02, 0x01, 0xF4,
      0x30, 0x05, 0x0A, 0x01, 0x00, 0x16, 0x00, 0x02, 0x01, 0x64}},
    {"sdbUpdateDataBase: five option bits",
     [](StreamHandle h) { return sdbUpdateDataBase(h, 0, "a", "b", "c", 0x88); }, sdbRequest,
     SDBUpdateDataBase_PDU,
     {0x30, 0x0D, 0x16, 0x01, 'a', 0x16, 0x01, 'b', 0x16, 0x01, 'c', 0x03, 0x02, 0x03, 0x88}},
};

using AdminOctetsTest = AdminTest;

// Each call on a libraryAssigned stream returns the invoke identifier its
// message went out with.
TEST_F(AdminOctetsTest, SendsTheseOctets) {
    for (const OctetsCase& c : kOctetsCases) {
        const ResultCode id = c.call(stream);
        // Failures are negative and a libraryAssigned identifier is above 0. The assertion ends
        // the test at a failed call, since there would be no message for the lines below to look
        // at.
        ASSERT_GT(id, 0) << c.name;
        const qlsim::ReceivedMessage m = sentOne();
        EXPECT_EQ(m.header.messageClass, c.messageClass) << c.name;
        EXPECT_EQ(m.header.messageType, c.messageType) << c.name;
        EXPECT_EQ(m.header.invokeID, static_cast<uint32_t>(id)) << c.name;
        EXPECT_EQ(m.header.privateLength, 0) << c.name;
        EXPECT_EQ(m.pdu, c.pdu) << c.name;
    }
}

TEST_F(AdminOctetsTest, ContextOfItsLongestLengthIsSent) {
    // 511 characters and the NUL fill the 512 octets of the context field exactly.
    const std::string context(511, 'c');
    ASSERT_GT(sdbOpenConnection(stream, 0, context.c_str(), "admin"), 0);
    const qlsim::ReceivedMessage m = sentOne();
    SDBOpenConnection expected{};
    // Both copies include the NUL: 512 octets for the context and 6 for the five letters of
    // "admin".
    std::memcpy(expected.context, context.c_str(), 512);
    std::memcpy(expected.login, "admin", 6);
    // Both sides are compared in printed form: the octets that were sent, and the record built
    // here by hand.
    EXPECT_EQ(printedOctets(ql::asn1::sdb_asn_tbl, SDBOpenConnection_PDU, m.pdu),
              printed(ql::asn1::sdb_asn_tbl, SDBOpenConnection_PDU, &expected));
}

// A record the caller built is read only within its bounds: a text without
// its NUL in its field, a list beyond its bound, a null pointer where a count
// says there is data, a count no message could hold, an unreadable or
// missing record and PDU numbers outside the module all end in streamError
// with nothing sent.
TEST_F(AdminOctetsTest, RecordsThatCannotBeEncodedAreNotSent) {
    // The records are static so that the lambdas below, which capture nothing, can use them.
    static QsrvDeleteDriverResource unterminated;
    // Filling the whole field leaves no NUL inside it, so an encoder looking for the end of the
    // text has to stop at the field's size.
    std::memset(unterminated.drvrAdvName, 'x', sizeof unterminated.drvrAdvName);
    static CsrvDeleteDriverResource csrvUnterminated;
    std::memset(csrvUnterminated.drvrAdvName, 'x', sizeof csrvUnterminated.drvrAdvName);
    // The count says 7 while the array is given only 6 values, so trusting the count would read
    // past its end.
    static const QsrvSetErrLevelMask sevenDestinations{{7, {1, 2, 3, 4, 5, 6}}};
    static const QsrvGetDriverResConfEvent noResources{0, {2, nullptr}};
    static QsrvGetAbout oneAbout{};
    // The count claims 0x10000000 elements, about 268 million, where a single one exists. It has
    // to be refused before the encoder walks beyond that one.
    static const QsrvGetAboutConfEvent endlessAbout{0, {0x10000000, &oneAbout}};
    // The same trap for the security database: 100000 attributes are claimed and gDevice has one.
    static const SDBAttributeList endlessAttrs{100000, gDevice};
    const std::pair<const char*, std::function<ResultCode()>> calls[] = {
        {"qoam text fills its field", [] { return qOamRequest(stream, 0, QsrvDeleteDriverResource_PDU, &unterminated); }},
        {"csrv text fills its field",
         [] { return cOamRequest(stream, 0, CsrvDeleteDriverResource_PDU, &csrvUnterminated); }},
        {"list beyond its bound", [] { return qOamRequest(stream, 0, QsrvSetErrLevelMask_PDU, &sevenDestinations); }},
        {"counted list without elements",
         [] { return qOamRequest(stream, 0, QsrvGetDriverResConfEvent_PDU, &noResources); }},
        {"count no message holds", [] { return qOamRequest(stream, 0, QsrvGetAboutConfEvent_PDU, &endlessAbout); }},
        {"sdb count no message holds", [] { return sdbInsertObject(stream, 0, 1, userFile, &endlessAttrs); }},
        {"null body", [] { return qOamRequest(stream, 0, QsrvGetQsrvInfo_PDU, nullptr); }},
        {"unreadable body", [] { return qOamRequest(stream, 0, QsrvSetHighWaterMark_PDU, unreadable()); }},
        {"csrv null body", [] { return cOamRequest(stream, 0, CsrvGetCsrvInfo_PDU, nullptr); }},
        {"qoam 0", [] { return qOamRequest(stream, 0, 0, &kHighMark); }},
        {"qoam 45 on this library", [] { return qOamRequest(stream, 0, 45, &kHighMark); }},
        {"csrv 12", [] { return cOamRequest(stream, 0, 12, &kTrace); }},
    };
    for (const auto& [what, call] : calls) EXPECT_EQ(call(), streamError) << what;
    // One check after the whole table is enough, because a message sent by any of the calls would
    // still be in the list.
    EXPECT_TRUE(sent().empty());
}

TEST_F(AdminOctetsTest, BadHandleOrUnreadableDriverOctetsAreRefused) {
    // The null body would give streamError on a good stream, as the table above shows. Getting
    // badHandle means the handle is tested first, and the next call shows the same for PDU number
    // 0.
    EXPECT_EQ(qOamRequest(kNoStream, 0, QsrvGetQsrvInfo_PDU, nullptr), badHandle);
    EXPECT_EQ(cOamRequest(kNoStream, 0, 0, nullptr), badHandle);
    EXPECT_EQ(qsrvDriverRequest(kNoStream, 0, unreadable(), 4), badHandle);
    // On a valid stream, driver octets that cannot be read give badParameter, where the record
    // calls give streamError. The pointer matters only when the length is not 0: the octets table
    // sends an empty OCTET STRING from the same unreadable address.
    EXPECT_EQ(qsrvDriverRequest(stream, 0, unreadable(), 4), badParameter);
    EXPECT_EQ(qsrvDriverRequest(stream, 0, nullptr, 1), badParameter);
    EXPECT_TRUE(sent().empty());
}

// Decoding answers: a connection number above 32767 arrives as a negative
// INTEGER and comes back as the same 16 bits; a numLeft of any size is only
// a number in the record and sizes nothing.
TEST(AdminAnswerDecoding, ConnectionNumberAboveInt16DecodesWhole) {
    // 40000 is 0x9C40. Its top bit is set, so as a two-octet INTEGER it reads as 40000 - 65536 =
    // -25536, and the 16-bit connID has to give 40000 back.
    const Octets ber = {0x30, 0x06, 0x02, 0x02, 0x9C, 0x40, 0x16, 0x00};
    // The decoder builds the record in this buffer and the test reads it through a cast, so the
    // buffer needs the alignment of a record.
    alignas(8) uint8_t buf[1024];
    size_t needed = 0;
    ASSERT_EQ(ql::asn1::decodePDU(ql::asn1::sdb_asn_tbl, SDBOpenConnConfEvent_PDU, ber.data(), ber.size(), buf,
                                  sizeof buf, &needed),
              ql::asn1::CodecStatus::ok);
    EXPECT_EQ(reinterpret_cast<const SDBOpenConnConfEvent*>(buf)->connID, 40000);
}

TEST(AdminAnswerDecoding, NumLeftSizesNothing) {
    // The first field claims 0x7FFFFFFF resources left, while the list that follows is empty (30
    // 00).
    const Octets ber = {0x30, 0x08, 0x02, 0x04, 0x7F, 0xFF, 0xFF, 0xFF, 0x30, 0x00};
    alignas(8) uint8_t buf[256];
    size_t needed = 0;
    ASSERT_EQ(ql::asn1::decodePDU(ql::asn1::qoam_asn_tbl, QsrvGetDriverResConfEvent_PDU, ber.data(), ber.size(), buf,
                                  sizeof buf, &needed),
              ql::asn1::CodecStatus::ok);
    const auto* answer = reinterpret_cast<const QsrvGetDriverResConfEvent*>(buf);
    EXPECT_EQ(answer->numLeft, INT32_MAX);
    EXPECT_EQ(answer->drvInfo.count, 0u);
    // The space needed is that of the bare record, so neither numLeft nor the empty list added
    // room for elements.
    EXPECT_EQ(needed, sizeof(QsrvGetDriverResConfEvent));
}

}  // namespace
