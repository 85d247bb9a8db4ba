// Every call-control request, from one table: what it sends (header, PDU
// octets, private data) and what it refuses (a bad handle before anything
// else; texts without their NUL inside the field, null and unreadable
// pointers, connection types other than 0 and 1), sending nothing then.
#include "csta_fixture.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

namespace cstatest {
namespace {

// The arguments one call is made with. Numbers are fixed per position (see
// the constants), pointers vary per case.
struct Args {
    // Zero belongs to no open stream: BadHandleComesBeforeBadArguments passes it on purpose and
    // expects badHandle, so a case must set a handle before it can send anything.
    StreamHandle h = 0;
    InvokeID id = 0;
    // Four texts because cstaSetAgentState takes four; rows with fewer use the low positions and
    // leave the others unread.
    const char* text[4] = {};
    const ConnectionID* call[2] = {};
    const MonitorFilter* filter = nullptr;
    const SetUpValues* setUp = nullptr;
    const PrivateData* priv = nullptr;
};

// Distinct values, so that an argument landing in another field shows.
constexpr int32_t kFirst = 0x01020304, kSecond = -7, kThird = 3;
// Rows with a flag pass either this or a literal 0, so that both values of a Boolean travel in
// some row.
constexpr Boolean kYes = 1;
// Negative like kSecond, so a field that loses its sign on the way changes the octets.
constexpr RetryValue kRetry = -2;
constexpr SystemStatusFilter kStatusFilter = 0x5A;

// The form decides which test spoils an argument and how: device and agent are texts with fields
// of 64 and 32 bytes, call is a connection, filter and setUp are records of which Args holds one
// each.
enum class Form { device, agent, call, filter, setUp };
// Names one pointer argument of a row, so that a refusal test can replace that pointer in Args and
// leave the others good.
struct Slot {
    Form form;
    int index;  // into Args::text or Args::call
};
constexpr Slot dev(int i) { return {Form::device, i}; }
constexpr Slot agent(int i) { return {Form::agent, i}; }  // a 32-byte field
constexpr Slot call(int i) { return {Form::call, i}; }
// The index is not read for filters and set-up records, so 0 is a filler here and in kSetUp.
constexpr Slot kFilter{Form::filter, 0};
constexpr Slot kSetUp{Form::setUp, 0};

using Encode = std::function<Bytes(const void*)>;

// One request under test. send and expected are given the same Args, so a changed argument changes
// both sides of the comparison. A pointer argument missing from slots is still sent by the row,
// but no refusal test spoils it.
struct Row {
    // Also the last part of the test's name, which GoogleTest requires to be unique and made of
    // letters, digits and underscores.
    const char* name;
    uint16_t pdu;
    std::vector<Slot> slots;  // the pointer arguments in argument order
    // When this is false the header is expected to carry identifier 0, as for RouteSelect, whose
    // function has no identifier parameter.
    bool invokeID;            // the header carries the caller's identifier
    // When this is false the message must arrive with an empty private block, and the step with
    // unreadable private data is left out.
    bool privateData;         // the call takes private data
    std::function<ResultCode(const Args&)> send;
    // The row builds the typed record and hands its address to the Encode it is given, which adds
    // the row's PDU number. The record is a local of the lambda, so the encoding has to happen
    // before the lambda returns.
    std::function<Bytes(const Args&, const Encode&)> expected;  // the record it should send
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// N is taken from the array itself, so the same call fits 64-byte and 32-byte fields.
template <size_t N>
void put(char (&field)[N], const char* text) {
    // At most N - 1 characters and a NUL are written. The texts the tests expect to be sent are no
    // longer than that, for instance 63 in a field of 64, so nothing is cut off in an expected
    // record.
    std::snprintf(field, N, "%s", text);
}
void put(SetUpValues& field, const SetUpValues* setUp) {
    // A null pointer leaves the field as the row initialised it, all zero, which is the record
    // expected when no set-up information is given. Otherwise the structure is copied but its
    // octet pointer still refers to the caller's octets.
    if (setUp) field = *setUp;
}

// Rows of requests that share a shape: the function csta<name> sends a
// <Record> made of its arguments in order.
#define ROW_ID_PRIV(name, Record, ...) #name, Record##_PDU, std::vector<Slot>{__VA_ARGS__}, true, true
// ROW_ID_PRIV fills the first five members of Row, and the two lambdas fill the rest. The pasted
// names must exist: AnswerCall with CSTAAnswerCall gives the function cstaAnswerCall, the record
// CSTAAnswerCall and the number CSTAAnswerCall_PDU.
#define ONE_CALL_ROW(name, Record)                                          \
    {ROW_ID_PRIV(name, Record, call(0)),                                    \
     [](const Args& a) { return csta##name(a.h, a.id, a.call[0], a.priv); }, \
     [](const Args& a, const Encode& e) { Record r{*a.call[0]}; return e(&r); }}
// The two connections differ in all their values, so a function that swaps them produces other
// octets than the record built here.
#define TWO_CALL_ROW(name, Record)                                                     \
    {ROW_ID_PRIV(name, Record, call(0), call(1)),                                      \
     [](const Args& a) { return csta##name(a.h, a.id, a.call[0], a.call[1], a.priv); }, \
     [](const Args& a, const Encode& e) { Record r{*a.call[0], *a.call[1]}; return e(&r); }}
// Needs a record whose first two members are the connection and calledDevice: the braces set the
// connection, then put fills the empty text.
#define CALL_TO_DEVICE_ROW(name, Record)                                               \
    {ROW_ID_PRIV(name, Record, call(0), dev(0)),                                       \
     [](const Args& a) { return csta##name(a.h, a.id, a.call[0], a.text[0], a.priv); }, \
     [](const Args& a, const Encode& e) {                                              \
         Record r{*a.call[0], {}};                                                     \
         put(r.calledDevice, a.text[0]);                                               \
         return e(&r);                                                                 \
     }}
// The member is a parameter because the records name their text differently: device, routingDevice
// or snapshotObject.
#define ONE_DEVICE_ROW(name, Record, member)                                \
    {ROW_ID_PRIV(name, Record, dev(0)),                                     \
     [](const Args& a) { return csta##name(a.h, a.id, a.text[0], a.priv); }, \
     [](const Args& a, const Encode& e) {                                   \
         Record r{};                                                        \
         put(r.member, a.text[0]);                                          \
         return e(&r);                                                      \
     }}
// No slots, so the refusal tests for texts, connections, filters and set-up have nothing to spoil
// in these rows and end without sending.
#define EMPTY_ROW(name, Record)                                   \
    {ROW_ID_PRIV(name, Record),                                   \
     [](const Args& a) { return csta##name(a.h, a.id, a.priv); }, \
     [](const Args&, const Encode& e) { Record r{}; return e(&r); }}
// The record starts with deviceID and goes on with the filter. The empty braces hold the place of
// the text, which cannot be copied into an array from a pointer and is put in afterwards.
#define DEVICE_MONITOR_ROW(name, Record)                                                \
    {ROW_ID_PRIV(name, Record, dev(0), kFilter),                                        \
     [](const Args& a) { return csta##name(a.h, a.id, a.text[0], a.filter, a.priv); }, \
     [](const Args& a, const Encode& e) {                                               \
         Record r{{}, *a.filter};                                                       \
         put(r.deviceID, a.text[0]);                                                    \
         return e(&r);                                                                  \
     }}
// The value is passed as the argument's type, so that it cannot narrow.
#define ONE_VALUE_ROW(name, Record, Type, value)                               \
    {ROW_ID_PRIV(name, Record),                                                \
     [](const Args& a) { return csta##name(a.h, a.id, Type{value}, a.priv); }, \
     [](const Args&, const Encode& e) { Record r{value}; return e(&r); }}

// The table is built on the first call, so it does not depend on the order in which static objects
// are initialised. To add a request, take the macro of its shape or write the row out; slots must
// list its pointer arguments with the indexes that send uses, or the tests would spoil an argument
// the call does not take.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        ONE_CALL_ROW(AnswerCall, CSTAAnswerCall),
        ONE_CALL_ROW(ClearCall, CSTAClearCall),
        ONE_CALL_ROW(ClearConnection, CSTAClearConnection),
        ONE_CALL_ROW(RetrieveCall, CSTARetrieveCall),
        ONE_CALL_ROW(SnapshotCallReq, CSTASnapshotCall),
        ONE_DEVICE_ROW(QueryMsgWaitingInd, CSTAQueryMwi, device),
        ONE_DEVICE_ROW(QueryDoNotDisturb, CSTAQueryDnd, device),
        ONE_DEVICE_ROW(QueryForwarding, CSTAQueryFwd, device),
        ONE_DEVICE_ROW(QueryAgentState, CSTAQueryAgentState, device),
        ONE_DEVICE_ROW(QueryLastNumber, CSTAQueryLastNumber, device),
        ONE_DEVICE_ROW(QueryDeviceInfo, CSTAQueryDeviceInfo, device),
        ONE_DEVICE_ROW(RouteRegisterReq, CSTARouteRegister, routingDevice),
        ONE_DEVICE_ROW(SnapshotDeviceReq, CSTASnapshotDevice, snapshotObject),
        TWO_CALL_ROW(AlternateCall, CSTAAlternateCall),
        TWO_CALL_ROW(ConferenceCall, CSTAConferenceCall),
        TWO_CALL_ROW(ReconnectCall, CSTAReconnectCall),
        TWO_CALL_ROW(TransferCall, CSTATransferCall),
        ONE_VALUE_ROW(RouteRegisterCancel, RouteRegisterCancel, RouteRegisterReqID, kFirst),
        ONE_VALUE_ROW(EscapeServiceConf, CSTAEscapeServiceConf, UniversalFailure, kThird),
        ONE_VALUE_ROW(SysStatStart, CSTASysStatStart, SystemStatusFilter, kStatusFilter),
        ONE_VALUE_ROW(ChangeSysStatFilter, CSTAChangeSysStatFilter, SystemStatusFilter, kStatusFilter),
        ONE_VALUE_ROW(SysStatReqConf, CSTAReqSysStatConf, SystemStatus, kThird),
        ONE_VALUE_ROW(MonitorStop, CSTAMonitorStop, MonitorCrossRefID, kFirst),
        CALL_TO_DEVICE_ROW(ConsultationCall, CSTAConsultationCall),
        CALL_TO_DEVICE_ROW(DeflectCall, CSTADeflectCall),
        CALL_TO_DEVICE_ROW(PickupCall, CSTAPickupCall),
        EMPTY_ROW(EscapeService, CSTAEscapeService),
        EMPTY_ROW(SysStatReq, CSTAReqSysStat),
        EMPTY_ROW(SysStatStop, CSTASysStatStop),

        // Requests of a shape of their own.
        {ROW_ID_PRIV(CallCompletion, CSTACallCompletion, call(0)),
         [](const Args& a) { return cstaCallCompletion(a.h, a.id, kThird, a.call[0], a.priv); },
         [](const Args& a, const Encode& e) { CSTACallCompletion r{kThird, *a.call[0]}; return e(&r); }},
        // The third argument is never read, so an unreadable one is fine.
        {ROW_ID_PRIV(GroupPickupCall, CSTAGroupPickupCall, dev(0)),
         [](const Args& a) {
             // The bad pointer goes into each call of this row, the accepted ones too, so a
             // function that began to read it would fail SendsItsRecord already. It has no slot,
             // since no value of it is refused.
             auto* junk = reinterpret_cast<const ConnectionID*>(unreadablePage());
             return cstaGroupPickupCall(a.h, a.id, junk, a.text[0], a.priv);
         },
         [](const Args& a, const Encode& e) {
             // The record has no place for the third argument; only the text ends up in the
             // message.
             CSTAGroupPickupCall r{};
             put(r.pickupDevice, a.text[0]);
             return e(&r);
         }},
        {ROW_ID_PRIV(HoldCall, CSTAHoldCall, call(0)),
         [](const Args& a) { return cstaHoldCall(a.h, a.id, a.call[0], kYes, a.priv); },
         [](const Args& a, const Encode& e) { CSTAHoldCall r{*a.call[0], kYes}; return e(&r); }},
        {ROW_ID_PRIV(MakeCall, CSTAMakeCall, dev(0), dev(1)),
         [](const Args& a) { return cstaMakeCall(a.h, a.id, a.text[0], a.text[1], a.priv); },
         [](const Args& a, const Encode& e) {
             // text[0] is 1001 and text[1] is 2002, so exchanged calling and called devices would
             // show in the octets.
             CSTAMakeCall r{};
             put(r.callingDevice, a.text[0]);
             put(r.calledDevice, a.text[1]);
             return e(&r);
         }},
        {ROW_ID_PRIV(MakePredictiveCall, CSTAMakePredictiveCall, dev(0), dev(1)),
         [](const Args& a) { return cstaMakePredictiveCall(a.h, a.id, a.text[0], a.text[1], kThird, a.priv); },
         [](const Args& a, const Encode& e) {
             CSTAMakePredictiveCall r{};
             put(r.callingDevice, a.text[0]);
             put(r.calledDevice, a.text[1]);
             // The state is the last argument before the private data but is set by name here, so
             // the row does not rely on its position in the record.
             r.allocationState = kThird;
             return e(&r);
         }},
        {ROW_ID_PRIV(SetMsgWaitingInd, CSTASetMwi, dev(0)),
         [](const Args& a) { return cstaSetMsgWaitingInd(a.h, a.id, a.text[0], kYes, a.priv); },
         [](const Args& a, const Encode& e) {
             // The flag is 1 here, while SetDoNotDisturb below passes 0.
             CSTASetMwi r{{}, kYes};
             put(r.device, a.text[0]);
             return e(&r);
         }},
        {ROW_ID_PRIV(SetDoNotDisturb, CSTASetDnd, dev(0)),
         [](const Args& a) { return cstaSetDoNotDisturb(a.h, a.id, a.text[0], 0, a.priv); },
         [](const Args& a, const Encode& e) {
             // Zero initialisation already gives the flag the value 0 that the call passes. If the
             // argument changes, the record needs the flag set as well.
             CSTASetDnd r{};
             put(r.device, a.text[0]);
             return e(&r);
         }},
        {ROW_ID_PRIV(SetForwarding, CSTASetFwd, dev(0), dev(1)),
         [](const Args& a) { return cstaSetForwarding(a.h, a.id, a.text[0], kThird, kYes, a.text[1], a.priv); },
         [](const Args& a, const Encode& e) {
             // The call takes type, flag and number as separate arguments, whereas the record
             // keeps them together in its forward member.
             CSTASetFwd r{};
             put(r.device, a.text[0]);
             r.forward.forwardingType = kThird;
             r.forward.forwardingOn = kYes;
             put(r.forward.forwardDN, a.text[1]);
             return e(&r);
         }},
        {ROW_ID_PRIV(SetAgentState, CSTASetAgentState, dev(0), agent(1), dev(2), agent(3)),
         [](const Args& a) {
             // The texts alternate in size: device and group have fields of 64 bytes, identifier
             // and password fields of 32. The slots above must follow that, as
             // TextsMustEndInsideTheirFields takes its limits from them.
             return cstaSetAgentState(a.h, a.id, a.text[0], kThird, a.text[1], a.text[2], a.text[3], a.priv);
         },
         [](const Args& a, const Encode& e) {
             CSTASetAgentState r{};
             put(r.device, a.text[0]);
             // The mode sits between the texts in the argument list, so a shifted argument would
             // not go unnoticed.
             r.agentMode = kThird;
             put(r.agentID, a.text[1]);
             put(r.agentGroup, a.text[2]);
             put(r.agentPassword, a.text[3]);
             return e(&r);
         }},
        {"RouteSelect", CSTARouteSelectRequest_PDU, {dev(0), kSetUp}, false, true,
         [](const Args& a) { return cstaRouteSelect(a.h, kFirst, kSecond, a.text[0], kRetry, a.setUp, kYes, a.priv); },
         [](const Args& a, const Encode& e) {
             // The two empty braces stand for the route text and the set-up information, which are
             // put in below. The second of them stays zero when a.setUp is null.
             CSTARouteSelectRequest r{kFirst, kSecond, {}, kRetry, {}, kYes};
             put(r.routeSelected, a.text[0]);
             put(r.setupInformation, a.setUp);
             return e(&r);
         }},
        {ROW_ID_PRIV(RouteSelectInv, CSTARouteSelectInvRequest, dev(0), kSetUp),
         [](const Args& a) {
             // Same arguments as RouteSelect after the identifier, except that the last flag is 0,
             // so the two rows cover both values of it.
             return cstaRouteSelectInv(a.h, a.id, kFirst, kSecond, a.text[0], kRetry, a.setUp, 0, a.priv);
         },
         [](const Args& a, const Encode& e) {
             CSTARouteSelectInvRequest r{kFirst, kSecond, {}, kRetry, {}, 0};
             put(r.routeSelected, a.text[0]);
             put(r.setupInformation, a.setUp);
             return e(&r);
         }},
        {"RouteEnd", CSTARouteEndRequest_PDU, {}, false, true,
         [](const Args& a) { return cstaRouteEnd(a.h, kFirst, kSecond, kThird, a.priv); },
         [](const Args&, const Encode& e) { CSTARouteEndRequest r{kFirst, kSecond, kThird}; return e(&r); }},
        {ROW_ID_PRIV(RouteEndInv, CSTARouteEndInvRequest),
         [](const Args& a) { return cstaRouteEndInv(a.h, a.id, kSecond, kFirst, kThird, a.priv); },
         [](const Args&, const Encode& e) { CSTARouteEndInvRequest r{kSecond, kFirst, kThird}; return e(&r); }},
        {"SendPrivateEvent", SendPrivateEvent_PDU, {}, false, true,
         [](const Args& a) { return cstaSendPrivateEvent(a.h, a.priv); },
         [](const Args&, const Encode& e) { SendPrivateEvent r{}; return e(&r); }},
        {"SysStatEvent", CSTASysStatEventSend_PDU, {}, false, true,
         [](const Args& a) { return cstaSysStatEvent(a.h, kThird, a.priv); },
         [](const Args&, const Encode& e) { CSTASysStatEventSend r{kThird}; return e(&r); }},
        DEVICE_MONITOR_ROW(MonitorDevice, CSTAMonitorDevice),
        DEVICE_MONITOR_ROW(MonitorCallsViaDevice, CSTAMonitorCallsViaDevice),
        {ROW_ID_PRIV(MonitorCall, CSTAMonitorCall, call(0), kFilter),
         [](const Args& a) { return cstaMonitorCall(a.h, a.id, a.call[0], a.filter, a.priv); },
         [](const Args& a, const Encode& e) { CSTAMonitorCall r{*a.call[0], *a.filter}; return e(&r); }},
        {ROW_ID_PRIV(ChangeMonitorFilter, CSTAChangeMonitorFilter, kFilter),
         [](const Args& a) { return cstaChangeMonitorFilter(a.h, a.id, kFirst, a.filter, a.priv); },
         [](const Args& a, const Encode& e) { CSTAChangeMonitorFilter r{kFirst, *a.filter}; return e(&r); }},
        // No private data.
        {"GetAPICaps", CSTAGetAPICaps_PDU, {}, true, false,
         [](const Args& a) { return cstaGetAPICaps(a.h, a.id); },
         [](const Args&, const Encode& e) { CSTAGetAPICaps r{}; return e(&r); }},
        {"GetDeviceList", CSTAGetDeviceList_PDU, {}, true, false,
         [](const Args& a) { return cstaGetDeviceList(a.h, a.id, kFirst, kThird); },
         [](const Args&, const Encode& e) { CSTAGetDeviceList r{kFirst, kThird}; return e(&r); }},
        {"QueryCallMonitor", CSTAQueryCallMonitor_PDU, {}, true, false,
         [](const Args& a) { return cstaQueryCallMonitor(a.h, a.id); },
         [](const Args&, const Encode& e) { CSTAQueryCallMonitor r{}; return e(&r); }},
    };
    // The reference stays valid until the program ends.
    return table;
}
#undef ONE_VALUE_ROW
#undef DEVICE_MONITOR_ROW
#undef EMPTY_ROW
#undef ONE_DEVICE_ROW
#undef CALL_TO_DEVICE_ROW
#undef TWO_CALL_ROW
#undef ONE_CALL_ROW
#undef ROW_ID_PRIV

// The arguments of the cases, with a readable value for every pointer.
struct Values {
    std::string text[4] = {"1001", "2002", "3003", "4004"};
    // The last values are the two accepted connection types, 0 and 1, so the rows with two calls
    // show that both are sent.
    ConnectionID call[2] = {{17, "1001", 0}, {42, "2002", 1}};
    // Five different values, so that exchanged members of the filter change the octets.
    MonitorFilter filter{0xFFFC, 0xF0, 0xFC, 0xC0, 77};
    unsigned char octets[3] = {0xA1, 0xB2, 0xC3};
    // Points into this same object. A copy of Values would still refer to the octets of the
    // original, so the fixture holds one and does not copy it.
    SetUpValues setUp{3, octets};
    // The bytes after head give the private data room beyond the declared end of PrivateData. The
    // braces zero everything, which matters because privBlock compares the whole header, including
    // the part of vendor behind the name.
    struct {
        PrivateData head;
        char rest[7];
    } priv{};

    Values() {
        std::snprintf(priv.head.vendor, sizeof priv.head.vendor, "QUILLON");
        // Counts the four octets of the data without a NUL, as the copy below takes four.
        priv.head.length = 4;
        std::memcpy(priv.head.data, "data", 4);
    }
    // The block as it should arrive: the fixed header followed by exactly length octets, here
    // QL_PRIVATE_HEAD_SIZE + 4. The spare bytes of rest are not part of it.
    Bytes privBlock() const {
        auto* p = reinterpret_cast<const uint8_t*>(&priv);
        return Bytes(p, p + QL_PRIVATE_HEAD_SIZE + priv.head.length);
    }
    // Arguments that each row accepts. The pointers lead into this object and hold only as long as
    // it lives; a test takes a fresh set and replaces the one it wants to be bad.
    Args args(StreamHandle h) const {
        Args a;
        a.h = h;
        // Not zero, so it cannot be confused with the 0 expected from rows that carry no
        // identifier.
        a.id = 4711;
        for (int i = 0; i < 4; ++i) a.text[i] = text[i].c_str();
        a.call[0] = &call[0];
        a.call[1] = &call[1];
        a.filter = &filter;
        a.setUp = &setUp;
        a.priv = &priv.head;
        return a;
    }
};

// GoogleTest makes a new object for each test, so the counters below start afresh for every pair
// of test and row.
class CstaRequests : public CstaTest, public ::testing::WithParamInterface<Row> {
protected:
    // Sends and checks the message that arrives against the row's record.
    void expectSent(const Args& a, const std::string& what) {
        SCOPED_TRACE(what);
        const Row& row = GetParam();
        // A failed ASSERT here leaves only this helper; the calling test goes on with its next
        // step.
        ASSERT_EQ(row.send(a), 0);
        // requests is asked for the running total and not for one message, so the newest is the
        // last of the list. The exact size on the next line also exposes a message that an earlier
        // refused call let through.
        auto got = requests(++sent);
        ASSERT_EQ(got.size(), sent);
        const auto& m = got.back();
        EXPECT_EQ(m.header.messageType, row.pdu);
        EXPECT_EQ(m.header.invokeID, row.invokeID ? a.id : 0u);
        EXPECT_EQ(m.privateData, row.privateData ? values.privBlock() : Bytes{});
        // The record is encoded under the row's own number, after the header has been compared
        // with the same number above.
        EXPECT_EQ(m.pdu, row.expected(a, [&](const void* r) { return encoded(row.pdu, r); }));
        // The octets decode into a record that encodes to the same octets.
        alignas(8) uint8_t decoded[1024];
        // Written by the decoder but not tested; the status is what counts here.
        size_t needed = 0;
        ASSERT_EQ(ql::asn1::decodePDU(ql::asn1::csta_asn_tbl, row.pdu, m.pdu.data(), m.pdu.size(), decoded,
                                      sizeof decoded, &needed),
                  ql::asn1::CodecStatus::ok);
        // The comparison above covers encoding alone. This one fails when the decoder loses or
        // changes a member, since the second encoding would then differ.
        EXPECT_EQ(encoded(row.pdu, decoded), m.pdu);
    }
    void expectRefused(const Args& a, const std::string& what) {
        // Looks only at the result. Whether something went out is settled once, after a group of
        // refusals, by expectNothingMoreSent.
        EXPECT_EQ(GetParam().send(a), badParameter) << what;
        refused = true;
    }
    // After refusals: the next request is the first to arrive after them.
    void expectNothingMoreSent() {
        // A request that is known to be accepted serves as a marker. Had a refused call sent
        // something, that message would have arrived before it, and the count or the identifier
        // 9999 would not match. It also raises sent, so later calls of expectSent still count
        // correctly.
        ASSERT_EQ(cstaSysStatStop(handle, 9999, nullptr), 0);
        auto got = requests(++sent);
        ASSERT_EQ(got.size(), sent);
        EXPECT_EQ(got.back().header.invokeID, 9999u);
        EXPECT_EQ(got.back().header.messageType, CSTASysStatStop_PDU);
    }

    Values values;
    // Requests accepted so far in this test. A test that sends successfully without these helpers
    // has to raise it too, or the next size comparison fails.
    size_t sent = 0;
    // Lets rows without a fitting slot skip the marker request, which would prove nothing for
    // them.
    bool refused = false;
};

TEST_P(CstaRequests, SendsItsRecord) {
    expectSent(values.args(handle), "all arguments readable");
    // Rows without private data are done here; their functions have no parameter the unreadable
    // page could be passed in.
    if (!GetParam().privateData) return;
    Args a = values.args(handle);
    a.priv = reinterpret_cast<const PrivateData*>(unreadablePage());
    expectRefused(a, "unreadable private data");
    expectNothingMoreSent();
}

TEST_P(CstaRequests, BadHandleComesBeforeBadArguments) {
    // Handle 0 first. The null pointers below are bad for whichever of them the row takes, so a
    // function that tests arguments first would answer badParameter.
    Args a = values.args(0);
    a.text[0] = nullptr;
    a.call[0] = nullptr;
    a.filter = nullptr;
    EXPECT_EQ(GetParam().send(a), badHandle);
    // Not zero, but different from the open handle because the mask flips bits of it. The low 16
    // bits stay the same, so a lookup that used them alone would wrongly find the stream.
    a.h = handle ^ 0x5A5A0000;
    EXPECT_EQ(GetParam().send(a), badHandle);
    expectNothingMoreSent();
}

TEST_P(CstaRequests, TextsMustEndInsideTheirFields) {
    for (const Slot& s : GetParam().slots) {
        if (s.form != Form::device && s.form != Form::agent) continue;
        const size_t field = s.form == Form::device ? 64 : 32;
        // For a device these are 63 and 64 characters, for an agent field 31 and 32. The shorter
        // one just leaves room for the NUL and must be sent, the longer one must be refused.
        const std::string longest(field - 1, '7'), tooLong(field, '7');
        // Made anew for each slot, so that only one text is bad at a time.
        Args a = values.args(handle);
        const std::string where = "text " + std::to_string(s.index);
        a.text[s.index] = longest.c_str();
        expectSent(a, where + " of " + std::to_string(field - 1));
        a.text[s.index] = tooLong.c_str();
        expectRefused(a, where + " of " + std::to_string(field));
        a.text[s.index] = nullptr;
        expectRefused(a, where + " null");
        a.text[s.index] = unreadablePage();
        expectRefused(a, where + " unreadable");
        // A text that would end beyond its readable bytes.
        a.text[s.index] = unreadablePage() - 5;
        // The first bytes can be read, so a test of the start address alone would accept this
        // text.
        expectRefused(a, where + " running into an unreadable page");
    }
    if (refused) expectNothingMoreSent();
}

TEST_P(CstaRequests, ConnectionsMustBeReadableAndOfType0Or1) {
    for (const Slot& s : GetParam().slots) {
        if (s.form != Form::call) continue;
        const std::string where = "call " + std::to_string(s.index);
        Args a = values.args(handle);
        // A good connection to begin with. a.call points at this copy, so each change below takes
        // effect without setting the pointer again.
        ConnectionID changed = values.call[s.index];
        a.call[s.index] = &changed;
        changed.devIDType = 2;
        expectRefused(a, where + " devIDType 2");
        // A negative type has to be refused as well, which a test for values above 1 would miss in
        // a signed comparison.
        changed.devIDType = -1;
        expectRefused(a, where + " devIDType -1");
        // Back to an accepted type; otherwise the refusal below could still come from the type and
        // would say nothing about the text.
        changed.devIDType = 1;
        std::memset(changed.deviceID, '5', sizeof changed.deviceID);
        expectRefused(a, where + " deviceID without NUL");
        a.call[s.index] = nullptr;
        expectRefused(a, where + " null");
        a.call[s.index] = reinterpret_cast<const ConnectionID*>(unreadablePage() - 40);
        // The record begins in readable bytes and crosses into the page, so its whole extent has
        // to be tested, not just its address.
        expectRefused(a, where + " reaching into an unreadable page");
    }
    if (refused) expectNothingMoreSent();
}

TEST_P(CstaRequests, FiltersAndSetUpInformation) {
    for (const Slot& s : GetParam().slots) {
        Args a = values.args(handle);
        if (s.form == Form::filter) {
            a.filter = nullptr;
            expectRefused(a, "null filter");
            a.filter = reinterpret_cast<const MonitorFilter*>(unreadablePage());
            expectRefused(a, "unreadable filter");
        } else if (s.form == Form::setUp) {
            // Unlike the filter, the set-up record may be left out: null is sent as a zeroed
            // field.
            a.setUp = nullptr;
            expectSent(a, "no set-up information");
            // The record itself can be read but its two octets cannot, so the test has to follow
            // the pointer. The cast drops const because the member points to plain unsigned char.
            SetUpValues unreadable{2, reinterpret_cast<unsigned char*>(const_cast<char*>(unreadablePage()))};
            a.setUp = &unreadable;
            expectRefused(a, "unreadable set-up octets");
            a.setUp = reinterpret_cast<const SetUpValues*>(unreadablePage());
            expectRefused(a, "unreadable set-up record");
        }
    }
    // Raises the count once more after the accepted call with null set-up, so both kinds of step
    // can be mixed within a row.
    if (refused) expectNothingMoreSent();
}

// Runs each TEST_P once per row and appends the row's name, as in
// All/CstaRequests.SendsItsRecord/AnswerCall.
INSTANTIATE_TEST_SUITE_P(All, CstaRequests, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cstatest
