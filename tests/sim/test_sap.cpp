// The advertising responder: the reply layout byte by byte, hops, seven
// entries a datagram, and the faults that bend its datagrams.
#include "raw_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace simtest {
namespace {

// The first word of a query. The replies below begin with the next number up: 4 answers a nearest
// query and 2 a general one.
constexpr uint16_t kGeneral = 1, kNearest = 3;

// High byte first, so 05 5B reads as 0x055B. Nothing checks the bounds: at + 1 must lie inside the
// datagram.
uint16_t be16(const Bytes& d, size_t at) { return static_cast<uint16_t>(d[at] << 8 | d[at + 1]); }

// The 64 bytes of an entry are 2 of type, 48 of name, 12 of address and 2 of hops.
struct Entry {
    uint16_t type;
    std::string name;  // up to the first NUL of the 48-byte field
    Bytes address;
    uint16_t hops;
};

// Entries of a reply: (length - 2) / 64 of them.
std::vector<Entry> entriesOf(const Bytes& d) {
    std::vector<Entry> out;
    // Starts past the two-byte operation word. A tail shorter than 64 bytes is dropped, so 66
    // bytes give one entry, 450 give seven and a single byte gives none.
    for (size_t at = 2; at + 64 <= d.size(); at += 64) {
        const char* name = reinterpret_cast<const char*>(&d[at + 2]);
        // The length is bounded at 48 because a name that fills its field has no NUL, and an
        // unbounded read would run on into the address.
        out.push_back({be16(d, at), std::string(name, strnlen(name, 48)),
                       Bytes(d.begin() + at + 50, d.begin() + at + 62), be16(d, at + 62)});
    }
    return out;
}

Bytes bytesOf(const ipxnet::IpxAddress& a) {
    // Takes the structure's memory as it lies, so a comparison with a datagram holds only while
    // its 12 bytes are in wire order without padding.
    const auto* p = reinterpret_cast<const uint8_t*>(&a);
    return Bytes(p, p + 12);
}

TEST(SimSap, NearestQueryFindsTheNameServer) {
    auto sim = startSim("name-server name=NS1\nservice csta A#B#CSTA#X\n");
    ASSERT_TRUE(sim);
    const auto replies = sapQuery(sim->settings(), kNearest, 0x055B);
    ASSERT_EQ(replies.size(), 1u);
    // 2 + 64 bytes is exactly one entry: the csta service is configured too but has another type
    // and stays out.
    ASSERT_EQ(replies[0].size(), 66u);
    EXPECT_EQ(be16(replies[0], 0), 4);  // nearest-service response
    const auto e = entriesOf(replies[0]);
    EXPECT_EQ(e[0].type, 0x055B);
    EXPECT_EQ(e[0].name, "NS1");
    // The three letters of NS1 end at offset 7 and the name field ends at 52, so 45 bytes must be
    // zero.
    EXPECT_TRUE(std::all_of(replies[0].begin() + 2 + 2 + 3, replies[0].begin() + 52,
                            [](uint8_t b) { return b == 0; }));  // NUL-padded
    EXPECT_EQ(e[0].address, bytesOf(sim->nameServerAddress()));
    EXPECT_EQ(e[0].hops, 1);
    // The query itself is on record.
    const auto record = sim->received();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].source, qlsim::Source::sap);
    EXPECT_EQ(record[0].raw, (Bytes{0, 3, 0x05, 0x5B}));
}

TEST(SimSap, UnreachableNameServerThenReachableOne) {
    // Sixteen hops marks a service as unreachable, yet the entry is still sent, and in
    // configuration order ahead of the usable one.
    auto sim = startSim(
        "advertise nameserver FAR address=000000001122334455660457 hops=16\n"
        "name-server name=NEAR\n");
    ASSERT_TRUE(sim);
    const auto replies = sapQuery(sim->settings(), kNearest, 0x055B);
    ASSERT_EQ(replies.size(), 1u);
    const auto e = entriesOf(replies[0]);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].hops, 16);
    EXPECT_EQ(e[0].address, (Bytes{0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x04, 0x57}));
    EXPECT_EQ(e[1].hops, 1);
    EXPECT_EQ(e[1].address, bytesOf(sim->nameServerAddress()));
}

TEST(SimSap, GeneralQueryListsOneServiceTypeSevenADatagram) {
    // One service, eight advertised names and the 48-letter one make ten csta entries, split 7 +
    // 3. The oam service must not be among them.
    std::string conf = "service csta S0#CSTA hops=3\nservice oam O#OAM\n";
    for (int i = 1; i < 9; ++i) conf += "advertise csta S" + std::to_string(i) + "#CSTA\n";
    conf += "advertise csta " + std::string(48, 'L') + "\n";  // fills the field, no NUL
    auto sim = startSim(conf);
    ASSERT_TRUE(sim);
    const auto replies = sapQuery(sim->settings(), kGeneral, 0x0559);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].size(), 450u);
    EXPECT_EQ(replies[1].size(), 2u + 3 * 64);
    EXPECT_EQ(be16(replies[0], 0), 2);  // general-service response
    auto all = entriesOf(replies[0]);
    const auto rest = entriesOf(replies[1]);
    all.insert(all.end(), rest.begin(), rest.end());
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all[0].name, "S0#CSTA");
    EXPECT_EQ(all[0].hops, 3);
    EXPECT_EQ(all[0].address, bytesOf(*sim->serviceAddress("S0#CSTA")));
    for (int i = 1; i < 9; ++i) EXPECT_EQ(all[i].name, "S" + std::to_string(i) + "#CSTA");
    EXPECT_EQ(all[9].name, std::string(48, 'L'));
    for (const Entry& e : all) EXPECT_EQ(e.type, 0x0559);

    const auto oam = sapQuery(sim->settings(), kGeneral, 0x055A);
    ASSERT_EQ(oam.size(), 1u);
    EXPECT_EQ(entriesOf(oam[0])[0].name, "O#OAM");
    // A type nobody offers gets no datagram at all, not a reply with zero entries.
    EXPECT_TRUE(sapQuery(sim->settings(), kGeneral, 0x0777).empty());
}

TEST(SimSap, FaultsBendTheDatagrams) {
    std::string conf;
    for (int i = 0; i < 9; ++i) conf += "advertise csta S" + std::to_string(i) + "\n";
    auto sim = startSim(conf);
    ASSERT_TRUE(sim);
    const struct {
        qlsim::SapFaults faults;
        // Nine entries normally make datagrams of 450 and 130 bytes. A cut applies to each of the
        // two, while nine entries a datagram fit into one of 578.
        std::vector<size_t> sizes;
    } cases[] = {
        {{.cutTo = 66}, {66, 66}},
        {{.cutTo = 1}, {1, 1}},
        {{.entriesPerDatagram = 9}, {2 + 9 * 64}},
        {{.silent = true}, {}},
    };
    for (const auto& c : cases) {
        // Each call replaces the earlier faults as a whole: the cut to 1 byte no longer acts on
        // the nine-entry case that follows it.
        sim->setSapFaults(c.faults);
        std::vector<size_t> sizes;
        for (const Bytes& d : sapQuery(sim->settings(), kGeneral, 0x0559)) sizes.push_back(d.size());
        EXPECT_EQ(sizes, c.sizes);
    }
    // The query waits for 200, less than the delay, so it must come back empty.
    sim->setSapFaults({.delayMs = 400});
    EXPECT_TRUE(sapQuery(sim->settings(), kGeneral, 0x0559, 200).empty());
}

}  // namespace
}  // namespace simtest
