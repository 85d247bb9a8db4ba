// The name server: the list of one stream type split over replies with
// `more`, empty lists, addresses as configured, and the endless fault.
#include "raw_client.h"

#include <quillon/acs.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace simtest {
namespace {

// Checks how the simulated name server splits its list over replies. askList sends one request and
// receives until a reply has no `more`, gathering the entries in order and the flag of each reply,
// so a test sees both the content and the page split. The endless-fault test cannot use that loop,
// which would not end; it reads a fixed twenty replies, closes the client and polls the
// simulator's connections until none is live.
struct Listed {
    std::string name;
    Bytes address;
};

// Asks for the list of `streamType` and gathers the replies until one says
// no `more`; `mores` receives the flag of each reply.
std::vector<Listed> askList(qlsim::Simulator& sim, int32_t streamType, std::vector<bool>& mores) {
    auto client = SpxClient::connect(sim.settings(), sim.nameServerAddress());
    EXPECT_TRUE(client);
    if (!client) return {};
    const ACSNameSrvRequest request{streamType};
    EXPECT_TRUE(client->request(ACSNameSrvRequest_PDU, &request, 77));
    std::vector<Listed> out;
    // A failed receive or a reply without a value also ends the loop, with what was gathered so
    // far.
    for (;;) {
        Reply r;
        if (!receiveReply(*client, r)) return out;
        expectHeader(r, acsConf, ACSNameSrvReply_PDU, 77u);
        if (!r.value) return out;
        const auto& reply = r.as<ACSNameSrvReply>();
        for (uint16_t i = 0; i < reply.list.count; ++i) {
            const ACSNameAddr& e = reply.list.list[i];
            // The address is copied by its own length, not a fixed size, so a configured 0102
            // arrives as two octets.
            out.push_back({e.serverName, Bytes(e.serverAddr.value,
                                               e.serverAddr.value + e.serverAddr.length)});
        }
        // Recorded before the exit test, so the last page's false is in `mores` too.
        mores.push_back(reply.more != 0);
        if (!reply.more) return out;
    }
}

TEST(SimNameServer, PagesOfTheAskedStreamType) {
    std::string conf = "name-server page=2\nservice csta S0#CSTA\nservice oam O#OAM\n";
    // With S0#CSTA and ODD, S1 to S5 make seven listed entries; HIDDEN is left out by list=no.
    for (int i = 1; i < 6; ++i) conf += "advertise csta S" + std::to_string(i) + "\n";
    conf += "advertise csta ODD address=0102\nadvertise csta HIDDEN list=no\n";
    auto sim = startSim(conf);
    ASSERT_TRUE(sim);
    std::vector<bool> mores;
    const auto list = askList(*sim, cstaStream, mores);
    // Seven entries in pages of two: `more` three times, then the last page.
    EXPECT_EQ(mores, (std::vector<bool>{true, true, true, false}));
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].name, "S0#CSTA");
    const auto a = *sim->serviceAddress("S0#CSTA");
    EXPECT_EQ(list[0].address, Bytes(reinterpret_cast<const uint8_t*>(&a),
                                     reinterpret_cast<const uint8_t*>(&a) + 12));
    for (int i = 1; i < 6; ++i) EXPECT_EQ(list[i].name, "S" + std::to_string(i));
    EXPECT_EQ(list[6].name, "ODD");
    EXPECT_EQ(list[6].address, (Bytes{1, 2}));  // carried as configured, whatever its length

    // askList appends to `mores`, so the flags of the first query must go first.
    mores.clear();
    const auto oam = askList(*sim, oamStream, mores);
    ASSERT_EQ(oam.size(), 1u);
    EXPECT_EQ(oam[0].name, "O#OAM");
}

TEST(SimNameServer, NothingOfTheTypeIsOneEmptyReply) {
    auto sim = startSim("service csta S#CSTA\n");
    ASSERT_TRUE(sim);
    for (int32_t type : {int32_t{oamStream}, int32_t{passwordStream}}) {
        std::vector<bool> mores;
        EXPECT_TRUE(askList(*sim, type, mores).empty());
        // One false shows that a reply really came; a failed receive would leave `mores` empty.
        EXPECT_EQ(mores, std::vector<bool>{false});
    }
}

TEST(SimNameServer, EndlessMoreUntilTheClientLeaves) {
    auto sim = startSim("name-server page=1\nservice csta S#CSTA\nadvertise csta T\n");
    ASSERT_TRUE(sim);
    qlsim::Faults endless;
    endless.endlessMore = true;
    sim->setNameServerFaults(endless);
    auto client = SpxClient::connect(sim->settings(), sim->nameServerAddress());
    ASSERT_TRUE(client);
    const ACSNameSrvRequest request{cstaStream};
    ASSERT_TRUE(client->request(ACSNameSrvRequest_PDU, &request));
    for (int i = 0; i < 20; ++i) {
        Reply r;
        ASSERT_TRUE(receiveReply(*client, r));
        ASSERT_TRUE(r.value);
        EXPECT_TRUE(r.as<ACSNameSrvReply>().more);
        // At one entry a page the list of two starts over after its end: S#CSTA, T, S#CSTA and so
        // on.
        EXPECT_STREQ(r.as<ACSNameSrvReply>().list.list[0].serverName, i % 2 ? "T" : "S#CSTA");
    }
    client->close();
    // The name server notices and ends its side.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Asks the simulator afresh on each call, since the connection ends some time after the
    // client's close.
    auto live = [&] {
        for (const auto& c : sim->connections())
            if (c.live) return true;
        return false;
    };
    while (live() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(live());
}

}  // namespace
}  // namespace simtest
