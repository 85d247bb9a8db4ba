// Value notation of a PDU, and the bounded sink that never overruns.
#include "codec_test_util.h"
#include "tst_schema.h"

#include <quillon/acs.h>

#include "client/asn1/modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ql::asn1 {
namespace {

// Prints records as value notation through printPDU into a bounded BufferSink and compares the
// text. render() gives the sink a zero-filled string and returns what stands before the first NUL;
// it drops the return value of printPDU, so text longer than the capacity comes back cut without a
// sign. The sink test therefore calls printPDU itself for its comparison, where it needs the
// return value and the bytes behind the buffer.
std::string render(const Module& m, unsigned pdu, const void* value, size_t capacity = 4096) {
    std::string buf(capacity, '\0');
    BufferSink sink{buf.data(), buf.size()};
    printPDU(m, pdu, value, bufferSinkPrint, &sink);
    return std::string(buf.c_str());
}

TEST(BerPrint, ValueNotation) {
    char name[] = "say \"hi\"\n";
    unsigned char addr[2] = {0xAB, 0x01};
    ACSNameAddr entry{name, {2, addr}};
    ACSNameSrvReply reply{};
    reply.more = 1;
    reply.list.count = 1;
    reply.list.list = &entry;
    EXPECT_EQ(render(acs_asn_tbl, ACSNameSrvReply_PDU, &reply),
              "value ACSNameSrvReply ::= {\n"
              "  more TRUE,\n"
              "  list {\n"
              "    {\n"
              "      serverName \"say \"\"hi\"\".\",\n"
              "      serverAddr 'AB01'H\n"
              "    }\n"
              "  }\n"
              "}\n");

    TstNested n{};
    TstPair first{"", 0};
    n.first = &first;
    // Bits 31 and 29 are set and the highest bit is printed first, so the text is 101 and then 29
    // zeros.
    n.mask = 0xA0000000u;
    const std::string text = render(tst_asn_tbl, 12, &n);
    EXPECT_NE(text.find("mask '10100000000000000000000000000000'B"), std::string::npos) << text;
    EXPECT_NE(text.find("typename 0"), std::string::npos) << text;  // shown without its underscore
    EXPECT_NE(text.find("pairs {}"), std::string::npos) << text;
}

TEST(BerPrint, SinkCutsAndNeverOverruns) {
    ACSOpenStream open{};
    std::memset(open.serverID, 'S', 48);
    const std::string full = render(acs_asn_tbl, ACSOpenStream_PDU, &open);
    ASSERT_GT(full.size(), 100u);
    for (size_t capacity : {size_t{1}, size_t{7}, size_t{64}, full.size(), full.size() + 1}) {
        // The sink is told of capacity bytes only; the 16 '#' behind them must survive.
        std::vector<char> buf(capacity + 16, '#');
        BufferSink sink{buf.data(), capacity};
        const int n = printPDU(acs_asn_tbl, ACSOpenStream_PDU, &open, bufferSinkPrint, &sink);
        const std::string got(buf.data());
        EXPECT_EQ(got, full.substr(0, capacity - 1)) << capacity;
        // The NUL takes one place, so a capacity of full.size() still loses one character and
        // gives a negative result.
        EXPECT_EQ(n < 0, capacity <= full.size()) << capacity;
        for (size_t i = capacity; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#') << capacity;
    }
}

TEST(BerPrint, UnprintablePdu) {
    ACSCloseStream c{};
    EXPECT_EQ(render(acs_asn_tbl, 99, &c), "value -- acs PDU 99 cannot be shown --\n");
}

}  // namespace
}  // namespace ql::asn1
