// The csta module: every PDU survives encode then decode, the PDUs sit at
// their numbers, chosen PDUs give the expected octets, and the bounds of
// texts and lists hold on both sides.
#include "ber_bytes.h"
#include "codec_test_util.h"
#include "schema_values.h"

#include <quillon/csta.h>

#include "client/asn1/modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace ql::asn1 {
namespace {

using test::Bytes;
using test::decode;
using test::encode;
using test::setText;

// Runs the csta codec in both directions, from records filled in memory and from octets put
// together by hand. Records are encoded, decoded and encoded again, so a field lost on the way
// shows as different octets. The small builders nest BER elements without asking the encoder,
// which lets the bound tests hand the decoder lists and texts one step too long. A decoded record
// lives in the storage of the decode result, so that result must stay alive as long as a reference
// into it is in use.
const Module& csta = csta_asn_tbl;

// Hand-built BER, for octets the encoder must never produce.
using test::boolean;
using test::cat;
using test::enum1;
using test::ia5;
using test::int1;
using test::repeat;
using test::tlv;

// Joins the parts and then wraps them once, so seq({connectionID(d)}) is a SEQUENCE within a
// SEQUENCE: the form of a PDU whose single field is a record.
Bytes seq(std::initializer_list<Bytes> parts) { return test::seq(cat(parts)); }
// The callID 7 and the type 0 are fixed here, and MadeCallIsSentBackFieldForField expects just
// these values.
Bytes connectionID(const std::string& device) { return seq({int1(7), ia5(device), enum1(0)}); }
Bytes extendedDeviceID() { return seq({ia5("1"), enum1(0), enum1(0)}); }

// ---- Every PDU -----------------------------------------------------------

TEST(CstaModule, EveryPduRoundTripsFieldByField) {
    test::ValueBuilder values;
    // PDU numbers start at 1 and the count is itself a valid number; 0 and count + 1 are tested as
    // failures further down.
    for (unsigned pdu = 1; pdu <= QL_CSTA_PDU_COUNT; ++pdu) {
        SCOPED_TRACE(pdu);
        const Type& t = *pduType(csta, pdu);
        const uint8_t* in = values.make(t);
        auto enc = encode(csta, pdu, in);
        ASSERT_EQ(enc.status, CodecStatus::ok);
        auto dec = decode(csta, pdu, enc.bytes);
        ASSERT_EQ(dec.status, CodecStatus::ok);
        const auto* out = reinterpret_cast<const uint8_t*>(dec.storage.data());
        // The records are compared by their type description and not by memcmp, because pointers
        // to the same data differ between the two and padding bytes carry no meaning. An empty
        // string stands for no difference.
        EXPECT_EQ(test::firstDifference(t, in, out), "") << t.name;
        // Whatever the record points to lies behind it in the same buffer.
        EXPECT_EQ(test::firstStrayPointer(t, out, out + t.size, out + dec.needed), "") << t.name;
        // A second check that does not lean on firstDifference: what was decoded must give the
        // same octets again.
        EXPECT_EQ(encode(csta, pdu, out).bytes, enc.bytes) << t.name;
        // The trace can render every PDU by its names.
        char text[8192];
        BufferSink sink{text, sizeof text};
        // printPDU returns a negative number when the sink cuts the text, so a positive one also
        // shows that 8192 bytes were enough.
        EXPECT_GT(printPDU(csta, pdu, out, bufferSinkPrint, &sink), 0) << t.name;
        EXPECT_NE(std::strstr(text, t.name), nullptr) << text;
        // One byte short of the size reported is too small.
        size_t needed = 0;
        // The vector is larger than needed and just the size passed below is one too small, so the
        // refusal must come from that argument. For a body of one byte the size passed is 0.
        Bytes shortBuf(dec.needed + 8);
        EXPECT_EQ(decodePDU(csta, pdu, enc.bytes.data(), enc.bytes.size(), shortBuf.data(),
                            dec.needed - 1, &needed),
                  CodecStatus::bufferTooSmall);
        // The size is reported on failure too, so a caller can enlarge its buffer and decode
        // again.
        EXPECT_EQ(needed, dec.needed);
    }
}

TEST(CstaModule, PdusStandAtTheirNumbersInBothLibraries) {
    // Ties together three things that can drift apart: the number written out here, the constant
    // from the public header and the name found in the module description.
    struct Anchor {
        unsigned no;
        int constant;
        const char* name;
    };
    // The anchors are spread from 1 to 133, so a shift shows at the next one. If the table lacked
    // one entry before 67, number 67 would give the name that belongs to 68.
    const Anchor anchors[] = {
        {1, CSTAAlternateCall_PDU, "CSTAAlternateCall"},
        {23, CSTAMakeCall_PDU, "CSTAMakeCall"},
        {24, CSTAMakeCallConfEvent_PDU, "CSTAMakeCallConfEvent"},
        {52, CSTATransferCallConfEvent_PDU, "CSTATransferCallConfEvent"},
        {53, UniversalFailureConfEvent_PDU, "UniversalFailureConfEvent"},
        {54, CallClearedEvent_PDU, "CallClearedEvent"},
        {67, TransferedEvent_PDU, "TransferedEvent"},
        {77, WorkReadyEvent_PDU, "WorkReadyEvent"},
        {84, CSTARouteSelectRequest_PDU, "CSTARouteSelectRequest"},
        {95, SendPrivateEvent_PDU, "SendPrivateEvent"},
        {110, CSTASysStatEventSend_PDU, "CSTASysStatEventSend"},
        {114, CSTAMonitorConfEvent_PDU, "CSTAMonitorConfEvent"},
        {123, CSTASnapshotDeviceConfEvent_PDU, "CSTASnapshotDeviceConfEvent"},
        {125, CSTAGetAPICapsConfEvent_PDU, "CSTAGetAPICapsConfEvent"},
        {129, CSTAQueryCallMonitorConfEvent_PDU, "CSTAQueryCallMonitorConfEvent"},
        {133, CSTARouteEndInvRequest_PDU, "CSTARouteEndInvRequest"},
    };
    for (Library lib : {Library::client, Library::unixClient}) {
        const Module* m = moduleDescription(ModuleId::csta, lib);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->pduCount, 133);
        for (const Anchor& a : anchors) {
            EXPECT_EQ(a.constant, static_cast<int>(a.no));
            EXPECT_STREQ(pduType(*m, a.no)->name, a.name);
        }
        ASSERT_NE(m->init, nullptr);
        m->init();
    }
    const Type& caps = *pduType(csta, CSTAGetAPICapsConfEvent_PDU);
    // Stops the test on a wrong count, since fields[78] below is the last of 79 and must exist.
    ASSERT_EQ(caps.fieldCount, 79);
    EXPECT_STREQ(caps.fields[0].name, "alternateCall");
    EXPECT_STREQ(caps.fields[78].name, "sysStatEvent");
}

TEST(CstaModule, PduNumbersOutsideTheModuleFail) {
    const CSTAClearCallConfEvent value{};
    uint8_t buf[64];
    const uint8_t* out = nullptr;
    size_t n = 0, needed = 0;
    // These octets are a well-formed body, a SEQUENCE holding a NULL, so the PDU number is what
    // gets refused.
    const Bytes nullOnly{0x30, 0x02, 0x05, 0x00};
    for (unsigned pdu : {0u, QL_CSTA_PDU_COUNT + 1u}) {
        EXPECT_EQ(encodePDU(csta, pdu, &value, buf, sizeof buf, &out, &n), CodecStatus::badPdu);
        EXPECT_EQ(decodePDU(csta, pdu, nullOnly.data(), nullOnly.size(), buf, sizeof buf, &needed),
                  CodecStatus::badPdu);
    }
}

// ---- Octets of chosen PDUs --------------------------------------------------

struct OctetCase {
    const char* what;
    unsigned pdu;
    const void* value;
    Bytes ber;
};

TEST(CstaModule, ChosenPdusEncodeToKnownOctets) {
    CSTAMakeCall makeCall{};
    setText(makeCall.callingDevice, "201");
    setText(makeCall.calledDevice, "5551234");

    CSTAClearConnection clear{};
    clear.call.callID = 5;
    setText(clear.call.deviceID, "201");
    clear.call.devIDType = 1;

    CSTAMonitorDevice monitor{};
    setText(monitor.deviceID, "7");
    // The filters fill their words from the high end: 14 bits of 16, then 4, 6 and 2 bits of 8.
    // The unused-bit counts on the wire are therefore 2, 4, 2 and 6. In 0x8005 bit 2 is sent and
    // bit 0 is not, which leaves 80 04.
    monitor.monitorFilter = MonitorFilter{0x8005, 0xF0, 0xFC, 0xC0, -1};

    CSTARouteSelectRequest select{};
    select.routeRegisterReqID = 1;
    select.routingCrossRefID = 2;
    setText(select.routeSelected, "9");
    // A negative value takes one content octet, FF; the set-up information left at zero is still
    // sent, as 04 00.
    select.remainRetry = -1;
    select.routeUsedReq = 1;

    CSTAQueryDeviceInfoConfEvent info{};
    setText(info.device, "x");
    // Contents of an ENUMERATED are signed, so 255 needs a leading zero octet, 00 FF; FF alone
    // would mean -1.
    info.deviceType = 255;
    info.deviceClass = 0xA0;

    const CSTAClearConnectionConfEvent nullOnly{};
    const UniversalFailureConfEvent failure{CSTAERR_NON_STANDARD};

    // The expected octets include the outer header, whose length must be kept in step with the
    // parts. In the first case 2 + 3 and 2 + 7 octets make 14, hence 0x0E.
    const OctetCase cases[] = {
        {"two device texts", CSTAMakeCall_PDU, &makeCall,
         {0x30, 0x0E, 0x16, 0x03, '2', '0', '1', 0x16, 0x07, '5', '5', '5', '1', '2', '3', '4'}},
        {"a ConnectionID", CSTAClearConnection_PDU, &clear,
         {0x30, 0x0D, 0x30, 0x0B, 0x02, 0x01, 0x05, 0x16, 0x03, '2', '0', '1', 0x0A, 0x01, 0x01}},
        // The call filter's two untransmitted low bits are dropped.
        {"the four filter widths", CSTAMonitorDevice_PDU, &monitor,
         {0x30, 0x19, 0x16, 0x01, '7', 0x30, 0x14, 0x03, 0x03, 0x02, 0x80, 0x04, 0x03, 0x02, 0x04,
          0xF0, 0x03, 0x02, 0x02, 0xFC, 0x03, 0x02, 0x06, 0xC0, 0x02, 0x01, 0xFF}},
        {"empty set-up information", CSTARouteSelectRequest_PDU, &select,
         {0x30, 0x11, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x16, 0x01, '9', 0x02, 0x01, 0xFF, 0x04,
          0x00, 0x01, 0x01, 0xFF}},
        {"enumeration 255 and a 4-bit class", CSTAQueryDeviceInfoConfEvent_PDU, &info,
         {0x30, 0x0B, 0x16, 0x01, 'x', 0x0A, 0x02, 0x00, 0xFF, 0x03, 0x02, 0x04, 0xA0}},
        {"only null", CSTAClearConnectionConfEvent_PDU, &nullOnly, {0x30, 0x02, 0x05, 0x00}},
        {"failure 100", UniversalFailureConfEvent_PDU, &failure, {0x30, 0x03, 0x0A, 0x01, 0x64}},
    };
    for (const OctetCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto enc = encode(csta, c.pdu, c.value);
        ASSERT_EQ(enc.status, CodecStatus::ok);
        EXPECT_EQ(enc.bytes, c.ber);
        auto dec = decode(csta, c.pdu, c.ber);
        ASSERT_EQ(dec.status, CodecStatus::ok);
        // Compared as octets and not with the starting record, because the filter case begins with
        // 0x8005 and comes back without its lowest bit.
        EXPECT_EQ(encode(csta, c.pdu, dec.storage.data()).bytes, c.ber);
    }
}

// ---- Confirmations and events --------------------------------------------

TEST(CstaModule, MadeCallIsSentBackFieldForField) {
    // 63 characters are the longest text that leaves room for the NUL in a deviceID of 64.
    const std::string device(63, 'd');
    auto dec = decode(csta, CSTAMakeCallConfEvent_PDU, seq({connectionID(device)}));
    ASSERT_EQ(dec.status, CodecStatus::ok);
    const ConnectionID& newCall = dec.as<CSTAMakeCallConfEvent>().newCall;
    EXPECT_EQ(newCall.callID, 7);
    EXPECT_EQ(std::string(newCall.deviceID), device);  // NUL-terminated within its 64
    EXPECT_EQ(newCall.devIDType, 0);

    // The received ConnectionID is copied whole into the next request, as an application does to
    // clear the call it has just made.
    const CSTAClearConnection clear{newCall};
    EXPECT_EQ(encode(csta, CSTAClearConnection_PDU, &clear).bytes, seq({connectionID(device)}));
}

TEST(CstaModule, NullOnlyBodiesAreOneByte) {
    for (unsigned pdu : {CSTAClearConnectionConfEvent_PDU, PrivateEvent_PDU, CSTAGetAPICaps_PDU}) {
        auto dec = decode(csta, pdu, {0x30, 0x02, 0x05, 0x00});
        EXPECT_EQ(dec.status, CodecStatus::ok) << pdu;
        // A NULL has no contents on the wire but still takes one byte in memory, so the size is 1
        // and not 0.
        EXPECT_EQ(dec.needed, 1u) << pdu;
    }
}

TEST(CstaModule, SnapshotListsLieInTheBufferBehindTheRecord) {
    const Bytes state = enum1(3);
    // entry(0) holds an empty SEQUENCE, 30 00, in place of its states, so the middle entry covers
    // a list without elements.
    auto entry = [&](int states) { return seq({connectionID("40"), tlv(0x30, repeat(state, states))}); };
    const Bytes ber = seq({seq({entry(1), entry(0), entry(2)})});
    auto dec = decode(csta, CSTASnapshotDeviceConfEvent_PDU, ber);
    ASSERT_EQ(dec.status, CodecStatus::ok);
    const auto* base = reinterpret_cast<const char*>(dec.storage.data());
    // The lower limit leaves out the fixed record itself; the upper one lets a list end exactly at
    // the last byte used.
    const auto within = [&](const void* p, size_t size) {
        const auto* c = static_cast<const char*>(p);
        return c >= base + sizeof(CSTASnapshotDeviceConfEvent) && c + size <= base + dec.needed;
    };
    const SnapshotDeviceData& data = dec.as<CSTASnapshotDeviceConfEvent>().snapshotData;
    ASSERT_EQ(data.count, 3u);
    EXPECT_TRUE(within(data.list, 3 * sizeof(SnapshotDeviceResponseInfo)));
    const uint32_t counts[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        const CallState& calls = data.list[i].localCallState;
        EXPECT_STREQ(data.list[i].callIdentifier.deviceID, "40");
        ASSERT_EQ(calls.count, counts[i]);
        // Without elements there is no last one to look at, and count - 1 would wrap around in
        // unsigned arithmetic.
        if (calls.count == 0) continue;
        EXPECT_TRUE(within(calls.list, calls.count * sizeof(LocalConnectionState)));
        EXPECT_EQ(calls.list[calls.count - 1], 3);
    }
    EXPECT_EQ(encode(csta, CSTASnapshotDeviceConfEvent_PDU, dec.storage.data()).bytes, ber);
}

TEST(CstaModule, FailureValuesAreCarriedUntested) {
    // Values without a meaning of their own, and values above the largest,
    // travel like the named ones; the Qserver is the one to judge them.
    for (int32_t error : {int32_t{CSTAERR_GENERIC_UNSPECIFIED}, 20, int32_t{CSTAERR_NON_STANDARD}, 101, 5000}) {
        // The set also varies the length: 5000 is 0x1388 and takes two content octets, while 20,
        // 100 and 101 take one.
        const UniversalFailureConfEvent in{error};
        auto enc = encode(csta, UniversalFailureConfEvent_PDU, &in);
        ASSERT_EQ(enc.status, CodecStatus::ok) << error;
        auto dec = decode(csta, UniversalFailureConfEvent_PDU, enc.bytes);
        ASSERT_EQ(dec.status, CodecStatus::ok) << error;
        EXPECT_EQ(dec.as<UniversalFailureConfEvent>().error, error);
    }
}

// ---- Bounds ------------------------------------------------------------------

// Received octets at a field's limit decode; one step beyond is refused.
struct BoundCase {
    const char* what;
    unsigned pdu;
    Bytes atLimit;
    Bytes beyond;
};

// BER gives a list its length in octets but no number of elements, so the decoder meets the eighth
// setting only by walking the list.
Bytes forwardList(int n) {
    return seq({tlv(0x30, repeat(seq({enum1(2), boolean(true), ia5("300")}), n))});
}
Bytes deviceList(int n) {
    // 20 entries of 65 octets make 1300, so the list also needs the long form of the length.
    return seq({enum1(1), enum1(7), int1(20), tlv(0x30, repeat(ia5(std::string(63, 'n')), n))});
}
// Takes the complete element, tag and length included, because 32767 and 40000 have contents of
// different lengths.
Bytes queued(const Bytes& numberQueued) {
    return seq({connectionID("1"), extendedDeviceID(), extendedDeviceID(), extendedDeviceID(),
                extendedDeviceID(), numberQueued, enum1(2), enum1(4)});
}

// The caller supplies the feature element with its own unused-bit count: 4 unused of 8 gives 4
// bits, 3 unused gives 5.
Bytes monitorFilter(const Bytes& feature) {
    return seq({seq({{0x03, 0x03, 0x02, 0x00, 0x00}, feature, {0x03, 0x02, 0x02, 0x00},
                     {0x03, 0x02, 0x06, 0x00}, int1(0)})});
}

TEST(CstaModule, ReceivedValuesBeyondTheirBoundsAreRefused) {
    // 40000 is sent as 00 9C 40, since 9C 40 alone would be the valid negative number -25536. The
    // 9-bit filter has two data octets with 7 bits unused: 16 - 7 = 9.
    const BoundCase cases[] = {
        {"7 forwarding settings, then 8", CSTAQueryFwdConfEvent_PDU, forwardList(7), forwardList(8)},
        {"20 devices, then 21", CSTAGetDeviceListConfEvent_PDU, deviceList(20), deviceList(21)},
        {"numberQueued 32767, then 40000", QueuedEvent_PDU, queued({0x02, 0x02, 0x7F, 0xFF}),
         queued({0x02, 0x03, 0x00, 0x9C, 0x40})},
        {"63 characters of a DeviceID, then 64", CSTAMakeCallConfEvent_PDU,
         seq({connectionID(std::string(63, 'a'))}), seq({connectionID(std::string(64, 'a'))})},
        {"an 8-bit status filter, then 9 bits", CSTASysStatStartConfEvent_PDU,
         seq({{0x03, 0x02, 0x00, 0xFF}}), seq({{0x03, 0x03, 0x07, 0xFF, 0x80}})},
        {"a 4-bit feature filter, then 5 bits", CSTAChangeMonitorFilterConfEvent_PDU,
         monitorFilter({0x03, 0x02, 0x04, 0xF0}), monitorFilter({0x03, 0x02, 0x03, 0xF8})},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ok = decode(csta, c.pdu, c.atLimit);
        EXPECT_EQ(ok.status, CodecStatus::ok);
        EXPECT_EQ(encode(csta, c.pdu, ok.storage.data()).bytes, c.atLimit);
        // The refusal is malformed and not bufferTooSmall, as the limit belongs to the field and a
        // larger buffer would not help.
        EXPECT_EQ(decode(csta, c.pdu, c.beyond).status, CodecStatus::malformed);
    }
    auto devices = decode(csta, CSTAGetDeviceListConfEvent_PDU, deviceList(20));
    const CSTAGetDeviceListConfEvent& list = devices.as<CSTAGetDeviceListConfEvent>();
    EXPECT_EQ(list.index, 20);
    ASSERT_EQ(list.devList.count, 20);
    EXPECT_EQ(std::string(list.devList.list[19]), std::string(63, 'n'));
    // The record holds the list inline: nothing lies behind it.
    EXPECT_EQ(devices.needed, sizeof(CSTAGetDeviceListConfEvent));
    // The limit of 32767 tested above rests on this type; a wider field would have room for 40000.
    static_assert(std::is_same_v<decltype(QueuedEvent::numberQueued), int16_t>);
}

TEST(CstaModule, ValuesBeyondTheirBoundsAreNotSent) {
    // The record has room for 7 settings, so the count must be refused before the encoder reads an
    // eighth one from behind the array.
    CSTAQueryFwdConfEvent fwd{};
    fwd.forward.count = 8;
    CSTAGetDeviceListConfEvent devices{};
    devices.devList.count = 21;
    CSTAMakeCall unterminated{};
    // Fills the array to its last byte and leaves no NUL, so a search for the end of the text has
    // to stop at the array's size.
    std::memset(unterminated.callingDevice, 'a', sizeof unterminated.callingDevice);
    CSTASetAgentState agent{};
    std::memset(agent.agentID, 'i', sizeof agent.agentID);

    // Bad contents of a record are reported as badValue; malformed is the answer for received
    // octets.
    EXPECT_EQ(encode(csta, CSTAQueryFwdConfEvent_PDU, &fwd).status, CodecStatus::badValue);
    EXPECT_EQ(encode(csta, CSTAGetDeviceListConfEvent_PDU, &devices).status, CodecStatus::badValue);
    EXPECT_EQ(encode(csta, CSTAMakeCall_PDU, &unterminated).status, CodecStatus::badValue);
    EXPECT_EQ(encode(csta, CSTASetAgentState_PDU, &agent).status, CodecStatus::badValue);
}

}  // namespace
}  // namespace ql::asn1
