// Call-control requests on the wire: octets written out by hand from the
// encoding rules, a ConnectionID handed back from a confirmation, and the
// invoke identifiers of both numbering modes.
#include "csta_fixture.h"

#include <functional>

// The function is defined in C, so it needs C linkage here for the names to match. The linker does
// not compare parameters: this declaration has to be kept in step with the definition by hand.
extern "C" ResultCode makeCallFromC(StreamHandle acsHandle, InvokeID invokeID);

namespace cstatest {
namespace {

struct Case {
    const char* name;
    std::function<ResultCode(StreamHandle)> send;
    Bytes octets;
};

// Octets of "1001" and "2002" as IA5Strings.
#define D1001 0x16, 0x04, '1', '0', '0', '1'
// Each macro stands for six octets, tag and length included. Two of them make the length 0x0C of a
// make-call body, and the enclosing lengths below count them the same way.
#define D2002 0x16, 0x04, '2', '0', '0', '2'

TEST_F(CstaTest, RequestsEncodeAsWrittenByHand) {
    static const ConnectionID kCall{300, "1001", 1};
    // The first content octet of each BIT STRING counts its unused bits: 14 bits in two octets
    // leave 2, while 4, 6 and 2 bits in one octet leave 4, 2 and 6. The five fields take 5 + 4 + 4
    // + 4 + 3 = 20 octets, the inner length 0x14.
    static const MonitorFilter kFilter{0x8000, 0x80, 0x04, 0x40, 0};
    const Case cases[] = {
        {"two device texts", [](StreamHandle h) { return cstaMakeCall(h, 1, "1001", "2002", nullptr); },
         {0x30, 0x0C, D1001, D2002}},
        {"a ConnectionID: INTEGER 300 in two octets, ENUMERATED 1",
         [](StreamHandle h) { return cstaClearConnection(h, 1, &kCall, nullptr); },
         {0x30, 0x0F, 0x30, 0x0D, 0x02, 0x02, 0x01, 0x2C, D1001, 0x0A, 0x01, 0x01}},
        {"the forwarding setting as a nested SEQUENCE",
         [](StreamHandle h) { return cstaSetForwarding(h, 1, "1001", 2, 1, "2002", nullptr); },
         {0x30, 0x14, D1001, 0x30, 0x0C, 0x0A, 0x01, 0x02, 0x01, 0x01, 0xFF, D2002}},
        {"group pickup: an empty call, whatever the third argument",
         [](StreamHandle h) { return cstaGroupPickupCall(h, 1, &kCall, "1001", nullptr); },
         {0x30, 0x10, 0x30, 0x08, 0x02, 0x01, 0x00, 0x16, 0x00, 0x0A, 0x01, 0x00, D1001}},
        {"route select without set-up information: an empty OCTET STRING",
         [](StreamHandle h) { return cstaRouteSelect(h, 5, 6, "1001", -1, nullptr, 1, nullptr); },
         {0x30, 0x14, 0x02, 0x01, 0x05, 0x02, 0x01, 0x06, D1001, 0x02, 0x01, 0xFF, 0x04, 0x00, 0x01, 0x01,
          0xFF}},
        {"a monitor filter: bit strings of 14, 4, 6 and 2 bits",
         [](StreamHandle h) { return cstaMonitorDevice(h, 1, "1001", &kFilter, nullptr); },
         {0x30, 0x1C, D1001, 0x30, 0x14, 0x03, 0x03, 0x02, 0x80, 0x00, 0x03, 0x02, 0x04, 0x80, 0x03, 0x02, 0x02,
          0x04, 0x03, 0x02, 0x06, 0x40, 0x02, 0x01, 0x00}},
        {"only null", [](StreamHandle h) { return cstaGetAPICaps(h, 1); }, {0x30, 0x02, 0x05, 0x00}},
        {"a call made from C", [](StreamHandle h) { return makeCallFromC(h, 1); }, {0x30, 0x0C, D1001, D2002}},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's stream uses the caller's numbers, so success is 0 here and not an
        // identifier.
        ASSERT_EQ(c.send(handle), 0);
        // The list grows with each case, so its size must equal the number sent so far and the
        // newest request is the last element.
        auto got = requests(++sent);
        ASSERT_EQ(got.size(), sent);
        EXPECT_EQ(got.back().pdu, c.octets);
    }
}

// The call a confirmation names goes back, field for field, in the request
// that clears it.
TEST_F(CstaTest, NewCallOfAConfirmationIsSentBackUnchanged) {
    const Bytes newCall{0x30, 0x0F, 0x02, 0x04, 0x7F, 0x00, 0x00, 0x01, D2002, 0x0A, 0x01, 0x01};
    // The wrapper gives its length in one octet, which works only below 128; here it is 17. The
    // call number 0x7F000001 inside fills all four octets of its INTEGER.
    Bytes conf{0x30, static_cast<uint8_t>(newCall.size())};
    conf.insert(conf.end(), newCall.begin(), newCall.end());
    alignas(8) uint8_t buf[sizeof(CSTAMakeCallConfEvent)];
    size_t needed = 0;
    ASSERT_EQ(ql::asn1::decodePDU(ql::asn1::csta_asn_tbl, CSTAMakeCallConfEvent_PDU, conf.data(), conf.size(), buf,
                                  sizeof buf, &needed),
              ql::asn1::CodecStatus::ok);
    const auto& confirmed = *reinterpret_cast<const CSTAMakeCallConfEvent*>(buf);
    // The ConnectionID is passed straight from the decoded record, so `buf` has to outlive this
    // call.
    ASSERT_EQ(cstaClearConnection(handle, 1, &confirmed.newCall, nullptr), 0);
    auto got = requests(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].pdu, conf);  // the clear request's one field is that same ConnectionID
}

TEST_F(CstaTest, InvokeIdentifiersOfBothNumberingModes) {
    // callerAssigned: 0 returned, the caller's numbers sent.
    EXPECT_EQ(cstaMakeCall(handle, 70000, "1001", "2002", nullptr), 0);
    // The same number is used twice on purpose: the library neither refuses nor changes a repeated
    // caller's identifier.
    EXPECT_EQ(cstaMakeCall(handle, 70000, "1001", "2002", nullptr), 0);
    auto got = requests(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].header.invokeID, 70000u);
    EXPECT_EQ(got[1].header.invokeID, 70000u);

    // libraryAssigned: successive numbers, returned and sent.
    const StreamHandle numbered = openStream(libraryAssigned);
    // The connection is noted right after the open, while it is still the newest. It later
    // separates this stream's requests from the two already sent on `handle`.
    const uint16_t numberedConnection = newestConnection();
    // The 5 passed here is ignored in this mode; the library's own number is returned and sent.
    const ResultCode first = cstaMakeCall(numbered, 5, "1001", "2002", nullptr);
    const ResultCode second = cstaMakeCall(numbered, 5, "1001", "2002", nullptr);
    ASSERT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    std::vector<uint32_t> ids;
    acstest::eventually([&] {
        // The lambda may run several times and starts again from all received messages, so
        // identifiers of an earlier pass have to be dropped first.
        ids.clear();
        for (const auto& m : sim->received())
            if (m.connection == numberedConnection && m.header.messageClass == cstaRequest)
                ids.push_back(m.header.invokeID);
        return ids.size() >= 2;
    });
    EXPECT_EQ(ids, (std::vector<uint32_t>{uint32_t(first), uint32_t(second)}));
    acsAbortStream(numbered, nullptr);
}

// A request too large for the encoder fails without reaching the wire.
TEST_F(CstaTest, UnencodableRequestIsAStreamError) {
    static unsigned char big[5000] = {};
    const SetUpValues huge{sizeof big, big};
    EXPECT_EQ(cstaRouteSelectInv(handle, 1, 2, 3, "1001", 0, &huge, 0, nullptr), streamError);
    // This second request serves as a marker. Had the oversized one gone out, it would be in the
    // list as well; a single message with identifier 77 shows that nothing was sent before it and
    // that the stream still works.
    ASSERT_EQ(cstaGetAPICaps(handle, 77), 0);
    auto got = requests(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].header.invokeID, 77u);
}

}  // namespace
}  // namespace cstatest
