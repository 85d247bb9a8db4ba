// The configuration format: the default the demo uses, the statements and
// their errors, and the version texts.
#include "sim/config.h"

#include <gtest/gtest.h>

#include <string>

namespace qlsim {
namespace {

// Loads the configuration file itself rather than a text written here, so an edit of that file
// that drops a name the demo relies on fails this test.
TEST(SimConfig, DefaultServesTheDemo) {
    std::string error;
    const auto config = Config::load(QLSIM_DEFAULT_CONF, error);
    ASSERT_TRUE(config) << error;
    const Service* csta = config->findService("PELMORA#CSTA#CSTA#QSIM");
    const Service* oam = config->findService("PELMORA#QSRV_OAM#OAM#QSIM");
    ASSERT_TRUE(csta && oam);
    EXPECT_EQ(csta->streamType, 1);
    EXPECT_EQ(oam->streamType, 2);
    const User* demo = config->findUser("DEMO");  // logins match without regard to case
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->password, "demo");
    EXPECT_TRUE(config->findDevice("201"));  // the switch has devices to call
    // The console's demo Qserver: its administration services name a login
    // with an empty password, since the snap-in opens with an empty one.
    for (const char* id : {"PELMORA#QSRV_OAM#OAM#ALPHA", "PELMORA#CSRV_OAM#OAM#ALPHA"}) {
        const Service* alpha = config->findService(id);
        ASSERT_TRUE(alpha) << id;
        EXPECT_EQ(alpha->confPrefix, "LQ");
        // The login a service names must also exist as a user; looking it up through authLoginID
        // ties the two statements together.
        const User* admin = config->findUser(alpha->authLoginID.c_str());
        ASSERT_TRUE(admin) << id;
        EXPECT_EQ(admin->password, "");
    }
    EXPECT_EQ(config->sdbContext, "SDB.SALES");
}

// One text with every kind of advert: explicit ones before and after the services, and those that
// the name server and the services bring themselves. The indexes below depend on the order of its
// lines, so a line added in the middle shifts them.
TEST(SimConfig, StatementsAndAdvertOrder) {
    std::string error;
    const auto config = Config::parse(
        "# a comment\n"
        "advertise nameserver FAR address=000000017F0000010000FFFF hops=16\n"
        "name-server socket=0x5000 page=3\n"
        "service csta A#B#CSTA#X versions=1:2 auth=info auth-type=3 auth-login=demo hops=2\n"
        "service oam A#B#OAM#X socket=0x5001 list=no\n"
        "service csta C#D#CSTA#X\n"
        "advertise csta ODD address=0102 sap=no\n"
        "texts lib=L qsrv=Q drvr=D\n"
        "close-linger 100\n",
        error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->nameServerSocket, 0x5000);
    EXPECT_EQ(config->nameServerPage, 3u);
    ASSERT_EQ(config->services.size(), 3u);
    // A service without a socket takes the next free one after the name server's.
    EXPECT_EQ(config->services[0].socket, 0x5002);
    // 0x5000 is the name server's and 0x5001 is claimed by the second service, so the first
    // service gets 0x5002, although it stands earlier, and the third gets 0x5003.
    EXPECT_EQ(config->services[2].socket, 0x5003);
    // Version n is bit n-1: versions 1 and 2 give 1 + 2 = 3.
    EXPECT_EQ(config->services[0].versions, 3u);
    EXPECT_EQ(config->services[0].auth, AuthReply::info);
    EXPECT_EQ(config->services[0].authType, 3);
    EXPECT_EQ(config->services[0].authLoginID, "demo");
    // Adverts follow the order of the statements: FAR, the name server, the three services, then
    // ODD. An explicit advert placed first therefore comes before the name server's own.
    ASSERT_EQ(config->adverts.size(), 6u);
    EXPECT_EQ(config->adverts[0].hops, 16);
    // Two hex digits make one byte, so 24 digits give 12 bytes. The length is not forced to a full
    // address: ODD's four digits are kept as two bytes.
    EXPECT_EQ(config->adverts[0].address.size(), 12u);
    EXPECT_EQ(config->adverts[1].owner, Advert::Owner::nameServer);
    EXPECT_EQ(config->adverts[2].hops, 2);
    EXPECT_FALSE(config->adverts[3].inList);
    EXPECT_EQ(config->adverts[5].address, (std::vector<uint8_t>{1, 2}));
    // sap=no and list=no are separate switches: ODD is left out of the SAP answers by one, the OAM
    // service out of the list by the other.
    EXPECT_FALSE(config->adverts[5].inSap);
    EXPECT_EQ(config->drvrVer, "D");
    EXPECT_EQ(config->closeLingerMs, 100);
}

// Without a name-server statement, its advert is put in front of the service's. Its default socket
// is 0x4000, so the service's search for a free one ends at 0x4001.
TEST(SimConfig, MissingNameServerLineStillAdvertisesIt) {
    std::string error;
    const auto config = Config::parse("service csta A#B#CSTA#X\n", error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->adverts.size(), 2u);
    EXPECT_EQ(config->adverts[0].owner, Advert::Owner::nameServer);
    EXPECT_EQ(config->services[0].socket, 0x4001);
}

TEST(SimConfig, ErrorsNameTheLine) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"bogus\n", "line 1: unknown statement bogus"},
        {"\nuser\n", "line 2: expected: user <login> [<password>]"},
        {"user demo demo extra\n", "line 1: expected: user <login> [<password>]"},
        {"service oam A#B conf-prefix=L\n", "line 1: conf-prefix is two characters"},
        {"sdb-versions driver-type=0x100\n", "line 1: bad value for driver-type"},
        {"sdb-versions now\n", "line 1: expected: sdb-versions attributes"},
        {"sdb-context\n", "line 1: expected: sdb-context <context>"},
        {"service csta A#B socket=0x10000\n", "line 1: bad value for socket"},
        {"service voice A#B\n", "line 1: expected: service csta|oam <ServerID> attributes"},
        {"service csta A#B colour=red\n", "line 1: unknown attribute colour"},
        {"service csta A#B versions=2-1\n", "line 1: bad value for versions"},
        {"service csta A#B auth=maybe\n", "line 1: auth is key, info or two"},
        {"service csta " + std::string(49, 'A') + "\n", "line 1: ServerID longer than 48"},
        {"advertise csta X address=123\n", "line 1: bad value for address"},
        {"name-server page=0\n", "line 1: socket and page must not be 0"},
        {"name-server page=257\n", "line 1: bad value for page"},
        {"name-server\nname-server\n", "line 2: a second name-server"},
        {"texts lib=" + std::string(21, 'x') + "\n", "line 1: bad value for lib"},
        {"close-linger soon\n", "line 1: expected: close-linger <ms>"},
        {"service csta A socket=0x4000\n", "two listeners on socket 16384"},
        {"service csta A socket=0x5000\nservice oam B socket=0x5000\n",
         "two listeners on socket 20480"},
        {"device\n", "line 1: expected: device <number> attributes"},
        {"device " + std::string(64, '1') + "\n", "line 1: device number longer than 63"},
        {"device 201\ndevice 201\n", "line 2: a second device 201"},
        {"device 201 type=trunk\n", "line 1: type is station, group or route"},
        {"device 201 members=202\n", "line 1: members belong to a group"},
        {"device 400 type=route members=202\n", "line 1: members belong to a group"},
        {"device 290 type=group members=201\n", "line 1: member 201 is no station named before"},
        {"device 290 type=group\ndevice 291 type=group members=290\n",
         "line 2: member 290 is no station named before"},
    };
    // The whole error text is compared, so a change of wording in the parser must be made here
    // too. The input is printed on a failure to tell which case it was.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Config::parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// A group may only name stations declared above it, so 201 and 202 come first. Devices and members
// both keep the order in which they were written.
TEST(SimConfig, DevicesInOrderWithTheirGroups) {
    std::string error;
    const auto config = Config::parse(
        "device 201\ndevice 202 type=station\ndevice 290 type=group members=201:202\n", error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->devices.size(), 3u);
    EXPECT_EQ(config->devices[1].number, "202");
    const Device* group = config->findDevice("290");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->kind, DeviceKind::group);
    EXPECT_EQ(group->members, (std::vector<std::string>{"201", "202"}));
    EXPECT_FALSE(config->findDevice("999"));
}

// The extra word makes the parser refuse a line that holds a password. The error must give the
// expected form of the statement instead of quoting the line, since error texts end up on screens
// and in logs.
TEST(SimConfig, ErrorsNeverEchoAPassword) {
    std::string error;
    EXPECT_FALSE(Config::parse("user demo secretword extra\n", error));
    EXPECT_EQ(error.find("secretword"), std::string::npos);
}

TEST(SimConfig, VersionTexts) {
    // Version n sets bit n-1, so "QL1-2:4-5" is 1 + 2 + 8 + 16 = 0x1B and "QL32" is the top bit. 0
    // means the text is invalid, and one bad part spoils the whole: "QL1:" gives 0, not 1. A range
    // must rise, so "QL2-2" is refused as well, the prefix is matched with its case, and a number
    // too long for an integer must not wrap into a valid version.
    const struct {
        const char* text;
        VersionSet set;
    } cases[] = {
        {"QL1", 0x1},         {"QL1-2", 0x3},        {"QL1:3:5", 0x15},
        {"QL1-2:4-5", 0x1B},  {"QL32", 0x80000000u}, {"QL", 0},
        {"QL0", 0},           {"QL33", 0},           {"QL2-2", 0},
        {"QL3-1", 0},         {"QL1:", 0},           {"QL1,2", 0},
        {"ql1", 0},           {"", 0},               {"QL99999999999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parseVersionText(c.text), c.set) << c.text;
}

}  // namespace
}  // namespace qlsim
