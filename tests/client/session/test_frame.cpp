// The frame: header packing, the checks of a received message, the private
// block, and the message-class table that places identifiers in the
// EventBuffer.
#include "client/session/frame.h"

#include "client/asn1/modules.h"
#include "client/asn1/msgclass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ql {
namespace {

using frame::FrameStatus;
using frame::FrameView;

// After the mark, the bytes on the wire count up from 0x01 to 0x10, so a swapped or misplaced byte
// shows at once. The sizes 2 + 4 + 4 + 2 + 2 + 2 + 2 make 18 bytes.
TEST(Frame, HeaderIsPackedLittleEndianWithoutGaps) {
    const MessageHeader h{1, 0x04030201, 0x08070605, 0x0A09, 0x0C0B, 0x0E0D, 0x100F};
    uint8_t wire[QL_HEADER_SIZE];
    frame::packHeader(h, wire);
    const uint8_t want[QL_HEADER_SIZE] = {0x01, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                          0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
    EXPECT_EQ(std::memcmp(wire, want, sizeof want), 0);
    const MessageHeader back = frame::unpackHeader(wire);
    // Compared field by field, so that padding inside the struct cannot affect the result.
    EXPECT_EQ(back.headerMark, h.headerMark);
    EXPECT_EQ(back.invokeID, h.invokeID);
    EXPECT_EQ(back.crossRefID, h.crossRefID);
    EXPECT_EQ(back.messageClass, h.messageClass);
    EXPECT_EQ(back.messageType, h.messageType);
    EXPECT_EQ(back.pduLength, h.pduLength);
    EXPECT_EQ(back.privateLength, h.privateLength);
}

// Builds a header and `payload` bytes of 0xEE. The lengths are written as given and need not match
// the payload, which is how the malformed cases are made.
std::vector<uint8_t> message(uint16_t pduLength, uint16_t privateLength, size_t payload) {
    std::vector<uint8_t> m(QL_HEADER_SIZE + payload, 0xEE);
    MessageHeader h{1, 7, 0, acsConf, 2, pduLength, privateLength};
    frame::packHeader(h, m.data());
    return m;
}

TEST(Frame, ChecksOfAReceivedMessage) {
    // The two lengths together must fit in the payload: 10 + 34 = 44 fits exactly, 43 is one byte
    // short. In the last case 18 + 65535 + 65535 = 131088, which cut to 16 bits is 16 and would
    // seem to fit in the 118 bytes received.
    const struct {
        const char* what;
        uint16_t pdu, priv;
        size_t payload;
        FrameStatus want;
    } cases[] = {
        {"header alone", 0, 0, 0, FrameStatus::ok},
        {"exact lengths", 10, 34, 44, FrameStatus::ok},
        {"trailing bytes are ignored", 10, 0, 25, FrameStatus::ok},
        {"PDU longer than the message", 11, 0, 10, FrameStatus::malformed},
        {"private block past the end", 10, 34, 43, FrameStatus::malformed},
        {"lengths that would wrap 16 bits", 0xFFFF, 0xFFFF, 100, FrameStatus::malformed},
    };
    for (const auto& c : cases) {
        auto m = message(c.pdu, c.priv, c.payload);
        FrameView v{};
        EXPECT_EQ(frame::checkFrame(m.data(), m.size(), &v), c.want) << c.what;
        if (c.want == FrameStatus::ok) {
            EXPECT_EQ(v.pdu, m.data() + QL_HEADER_SIZE) << c.what;
            // Without a private block the pointer is null, not the end of the PDU; otherwise the
            // block starts right after the PDU.
            EXPECT_EQ(v.priv, c.priv ? m.data() + QL_HEADER_SIZE + c.pdu : nullptr) << c.what;
        }
    }
    auto m = message(0, 0, 0);
    FrameView v{};
    // One byte less than a header is refused, and so is a null buffer of length 0.
    EXPECT_EQ(frame::checkFrame(m.data(), QL_HEADER_SIZE - 1, &v), FrameStatus::malformed);
    EXPECT_EQ(frame::checkFrame(nullptr, 0, &v), FrameStatus::malformed);
}

TEST(Frame, PrivateBlock) {
    // A block's own length field must agree with privateLength - 34; a
    // privateLength shorter than the block's head is malformed.
    const struct {
        uint16_t privateLength, lengthField;
        FrameStatus want;
    } cases[] = {
        {0, 0, FrameStatus::ok},      {34, 0, FrameStatus::ok},       {40, 6, FrameStatus::ok},
        {1, 0, FrameStatus::malformed}, {33, 0, FrameStatus::malformed}, {40, 5, FrameStatus::malformed},
        {40, 7, FrameStatus::malformed},
    };
    for (const auto& c : cases) {
        auto m = message(0, c.privateLength, c.privateLength);
        // A block shorter than its 34-byte head has no room for the length field, and writing it
        // would run past the end of the buffer.
        if (c.privateLength >= QL_PRIVATE_HEAD_SIZE) {
            m[QL_HEADER_SIZE + 32] = static_cast<uint8_t>(c.lengthField);
            m[QL_HEADER_SIZE + 33] = static_cast<uint8_t>(c.lengthField >> 8);
        }
        FrameView v{};
        // checkFrame accepts all of these, since the block fits in the message; only
        // checkPrivateBlock looks at what the block says of itself.
        ASSERT_EQ(frame::checkFrame(m.data(), m.size(), &v), FrameStatus::ok);
        EXPECT_EQ(frame::checkPrivateBlock(v), c.want) << c.privateLength << "/" << c.lengthField;
    }

    // Starts at 1 so that the 0 expected for a null block must have been written by the call.
    uint16_t n = 1;
    EXPECT_TRUE(frame::privateLengthFor(nullptr, &n));
    EXPECT_EQ(n, 0);
    PrivateData pd{};
    EXPECT_TRUE(frame::privateLengthFor(&pd, &n));
    EXPECT_EQ(n, 34);  // an empty block still travels as its head
    // 65501 + 34 = 65535 is the most a 16-bit length can hold; one byte more is refused, not
    // wrapped to 0.
    pd.length = 65535 - 34;
    EXPECT_TRUE(frame::privateLengthFor(&pd, &n));
    EXPECT_EQ(n, 65535);
    pd.length = 65535 - 33;
    EXPECT_FALSE(frame::privateLengthFor(&pd, &n));
}

TEST(MessageClass, ReceivedClassesOfEachLibrary) {
    using asn1::Library;
    std::vector<int> client, unixClient;
    // Runs past 27, the highest class received, so that a class wrongly accepted above it is
    // noticed.
    for (int c = 0; c <= 40; ++c) {
        if (asn1::classIsReceived(static_cast<uint16_t>(c), Library::client)) client.push_back(c);
        if (asn1::classIsReceived(static_cast<uint16_t>(c), Library::unixClient)) unixClient.push_back(c);
    }
    EXPECT_EQ(client, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                        24, 26, 27}));
    EXPECT_EQ(unixClient, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // A class without an entry gives null, so the result has to be checked before use.
    EXPECT_EQ(asn1::messageClassInfo(23), nullptr);
}

TEST(MessageClass, IdentifiersAndBodyOffsets) {
    const MessageHeader h{1, 0x11111111, 0x22222222, 0, 0, 0, 0};
    // Identifiers take 4 bytes each from byte 8 on, and the body follows them: none gives 8, one
    // gives 12, two give 16. Where both kinds are present the cross reference comes first, and
    // cstaMonitorEventXref holds it twice.
    const struct {
        uint16_t cls;
        uint32_t at8, at12;
        unsigned body;
    } cases[] = {
        {acsEvent, 0, 0, 8},
        {acsConf, 0x11111111, 0, 12},
        {cstaMonitorEvent, 0x22222222, 0, 12},
        {acsRequestXref, 0x22222222, 0x11111111, 16},
        {cstaMonitorEventXref, 0x22222222, 0x22222222, 16},
        {cstaEventXref, 0x22222222, 0, 12},
        {sdbConf, 0x11111111, 0, 12},
        {csrvEvent, 0, 0, 8},
    };
    for (const auto& c : cases) {
        const auto* info = asn1::messageClassInfo(c.cls);
        ASSERT_NE(info, nullptr) << c.cls;
        // Zeroed so that a slot putEventIds leaves alone reads as 0.
        uint8_t event[16] = {};
        asn1::putEventIds(info->ids, h, event);
        uint32_t at8, at12;
        std::memcpy(&at8, event + 8, 4);
        std::memcpy(&at12, event + 12, 4);
        EXPECT_EQ(at8, c.at8) << c.cls;
        EXPECT_EQ(at12, c.at12) << c.cls;
        EXPECT_EQ(asn1::eventBodyOffset(info->ids), c.body) << c.cls;
    }
    // The same module has 12 PDUs for one library and 13 for the other, so a description must be
    // looked up for the library in use.
    EXPECT_EQ(asn1::moduleDescription(asn1::messageClassInfo(acsConf)->module, asn1::Library::client)->pduCount, 12);
    EXPECT_EQ(asn1::moduleDescription(asn1::ModuleId::acs, asn1::Library::unixClient)->pduCount, 13);
}

}  // namespace
}  // namespace ql
