// The Qlink class end to end: created and renamed through its own dialogs
// into the simulator's database, refused while the Qserver has it
// registered, and its operations mask from its name's service type.
#include "snapin_fixture.h"

#include <quillon/sdb.h>

namespace {

constexpr const char* kConfig =
    "service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ\n"
    "user ADMIN\n"
    "sdb-context SDB.SALES\n"
    "close-linger 200\n"
    "qlink PELMORA#LINK1#CSTA#ALPHA\n";

// Two Qlinks no dialog of the snap-in makes: one of another service type,
// one with a plain name.
constexpr const char* kDatabase =
    "QSIM-SDB 1\n"
    "o 16 SDB.SALES\n"
    "a 500 OAMV#OAML#OAM#SRV\n"
    "o 16 SDB.SALES\n"
    "a 500 PLAINLINK\n";

class QlinkClass : public SnapinTest {
protected:
    static void SetUpTestSuite() { startSuite(kConfig, kDatabase); }
    static void TearDownTestSuite() { stopSuite(); }

    // Creates the Qlink vendor#link#CSTA#server in SDB.SALES.
    void create(const std::string& vendor, const std::string& link, const std::string& server) {
        ScriptRun run("type 359 " + vendor + "\ntype 366 " + link + "\ntype 1004 " + server + "\nclick 1");
        ASSERT_EQ(send("Qserver Service", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 0)
            << run.transcript();
    }
    LONG rename(const std::string& object, const std::string& script, std::string& transcript) {
        ScriptRun run(script);
        const LONG result = send("Qserver Service", object.c_str(), SNAPIN_RENAME, reinterpret_cast<LPARAM>(buffer));
        transcript = run.transcript();
        return result;
    }
};

TEST_F(QlinkClass, ACreatedQlinkIsStoredWithItsPartsInUpperCase) {
    start("QLALPHA");
    {
        ScriptRun run("type 359 v1\ntype 366 l1\nexpect \"&Create\" disabled\ntype 1004 s1\nclick 1");
        EXPECT_EQ(send("Qserver Service", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 0);
        EXPECT_STREQ(buffer, "V1#L1#CSTA#S1.SDB.SALES");
        EXPECT_TRUE(contains(run.transcript(), "=== dialog 173 \"Create Qlink\"")) << run.transcript();
    }
    EXPECT_EQ(storedValues(qlinkFile, "V1#L1#CSTA#S1", 510), std::vector<std::string>{"2"});

    // Create another: the box is remembered for the next dialog of the class.
    {
        ScriptRun run("click 8195\ntype 359 v2\ntype 366 l2\ntype 1004 s2\nclick 1");
        EXPECT_EQ(send("Qserver Service", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 3);
    }
    {
        ScriptRun run("expect \"Create &Another Qlink\" checked\nescape");
        EXPECT_EQ(send("Qserver Service", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    }
    EXPECT_TRUE(storedValues(qlinkFile, "V2#L2#CSTA#S2", 500));
}

// What a part may not hold, and what the database refuses: each is
// reported, the dialog stays open and nothing of it is stored.
TEST_F(QlinkClass, ABadPartIsReportedAndTheDialogStaysOpen) {
    start("QLALPHA");
    const struct {
        const char *vendor, *link, *server, *message;
    } cases[] = {
        {"V", "L", "S#1", "character is not permitted in this field."},
        {"V", "L.1", "S", "Insert object failed - Dot in key (551)."},
        {"V#", "L", "S.1", "Insert object failed - Dot in key (551)."},  // the server is checked first
        {"VENDORTOOLONG", "L", "S", "Insert object failed - Vendor name is too long (576), Field = Qlink Name."},
        {"V", "L", "SERVERTOOLONG", "Insert object failed - Server name is too long (579), Field = Qlink Name."},
    };
    const size_t before = stored(qlinkFile).size();
    for (const auto& c : cases) {
        const std::string script = std::string("type 359 ") + c.vendor + "\ntype 366 " + c.link + "\ntype 1004 " +
                                   c.server + "\nclick 1\nexpect " + c.message + "\nclick 1\nexpect \"Create Qlink\"\nescape";
        ScriptRun run(script);
        EXPECT_EQ(send("Qserver Service", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1)
            << c.message << "\n" << run.transcript();
    }
    EXPECT_EQ(stored(qlinkFile).size(), before);
}

TEST_F(QlinkClass, OutsideAnSdbContainerNothingIsAsked) {
    start("QLALPHA");
    ScriptRun run("expect This object can only be created in an SDB container\nclick 1");
    EXPECT_EQ(send("Qserver Service", "OU.SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_FALSE(contains(run.transcript(), "Create Qlink")) << run.transcript();
}

TEST_F(QlinkClass, RenamingBuildsTheNewNameFromTheParts) {
    start("QLALPHA");
    create("R1", "LINKA", "SRV");
    std::string t;
    ASSERT_EQ(rename("R1#LINKA#CSTA#SRV.SDB.SALES",
                     "expect \"R1#LINKA#CSTA#SRV\"\nset 366 linkb\nexpect \"R1#LINKB#CSTA#SRV\"\nclick 1", t), 0)
        << t;
    EXPECT_STREQ(buffer, "R1#LINKB#CSTA#SRV.SDB.SALES");
    EXPECT_TRUE(storedValues(qlinkFile, "R1#LINKB#CSTA#SRV", 500));
    EXPECT_FALSE(storedValues(qlinkFile, "R1#LINKA#CSTA#SRV", 500));

    // OK without a change: the new name is the old one.
    ASSERT_EQ(rename("R1#LINKB#CSTA#SRV.SDB.SALES", "click 1", t), 0) << t;
    EXPECT_STREQ(buffer, "R1#LINKB#CSTA#SRV.SDB.SALES");

    // A bad part is reported and the dialog stays open; cancel renames nothing.
    EXPECT_EQ(rename("R1#LINKB#CSTA#SRV.SDB.SALES",
                     "set 1004 a.b\nclick 1\nexpect Dot in key (551)\nclick 1\nexpect \"Rename Qlink\"\nescape", t),
              -1)
        << t;
    EXPECT_TRUE(storedValues(qlinkFile, "R1#LINKB#CSTA#SRV", 500));
}

// A Qlink whose service is not call control keeps its own service part.
TEST_F(QlinkClass, RenamingKeepsTheServicePart) {
    start("QLALPHA");
    EXPECT_EQ(send("Qserver Service", "OAMV#OAML#OAM#SRV.SDB.SALES", SNAPIN_OPERATIONS), 133);
    std::string t;
    ASSERT_EQ(rename("OAMV#OAML#OAM#SRV.SDB.SALES",
                     "expect \"OAMV#OAML#OAM#SRV\"\nexpect static       -1 \"OAM\"\nset 1004 srv2\n"
                     "expect \"OAMV#OAML#OAM#SRV2\"\nclick 1",
                     t),
              0)
        << t;
    EXPECT_STREQ(buffer, "OAMV#OAML#OAM#SRV2.SDB.SALES");
    EXPECT_TRUE(storedValues(qlinkFile, "OAMV#OAML#OAM#SRV2", 500));

    // A plain name has no parts to keep: typed ones make a call-control name.
    ASSERT_EQ(rename("PLAINLINK.SDB.SALES",
                     "expect \"PLAINLINK\"\ntype 359 v\ntype 366 l\ntype 1004 s\nclick 1", t), 0) << t;
    EXPECT_STREQ(buffer, "V#L#CSTA#S.SDB.SALES");
}

TEST_F(QlinkClass, ARegisteredQlinkIsNeitherRenamedNorDeleted) {
    start("QLALPHA");
    // The database holds the Qlink the Qserver has registered.
    {
        ScriptRun run("type 359 pelmora\ntype 366 link1\ntype 1004 alpha\nclick 1");
        ASSERT_EQ(send("Qserver Service", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 0);
    }
    const std::string object = "PELMORA#LINK1#CSTA#ALPHA.SDB.SALES";
    const std::string refusal =
        "Qlink [PELMORA#LINK1#CSTA#ALPHA] is actively registered with a Qserver and may not be modified.";
    std::string t;
    EXPECT_EQ(rename(object, "expect " + refusal + "\nclick 1", t), -1) << t;
    EXPECT_FALSE(contains(t, "Rename Qlink")) << t;
    {
        ScriptRun run("expect " + refusal + "\nclick 1");
        EXPECT_EQ(send("Qserver Service", object.c_str(), SNAPIN_DELETE), -1) << "the console keeps it";
        EXPECT_TRUE(contains(run.transcript(), "\"Application Error\"")) << run.transcript();
    }
    EXPECT_TRUE(storedValues(qlinkFile, "PELMORA#LINK1#CSTA#ALPHA", 500));

    // A Qlink that is not registered: no report, and the rename goes on.
    create("FREE", "LINK", "ALPHA");
    {
        ScriptRun run("");
        EXPECT_EQ(send("Qserver Service", "FREE#LINK#CSTA#ALPHA.SDB.SALES", SNAPIN_DELETE), 0) << "allowed";
        EXPECT_FALSE(contains(run.transcript(), "===")) << run.transcript();
    }
}

TEST_F(QlinkClass, WithoutAQserverRenameAndDeleteSayHowToConnect) {
    start("");
    std::string t;
    EXPECT_EQ(rename("A#B#CSTA#C.SDB.SALES", "expect No active Quillon Server connection\nclick 1", t), -1) << t;
    ScriptRun run("expect No active Quillon Server connection\nclick 1");
    EXPECT_EQ(send("Qserver Service", "A#B#CSTA#C.SDB.SALES", SNAPIN_DELETE), -1);
}

TEST_F(QlinkClass, TheOperationsMaskFollowsTheServiceType) {
    start("QLALPHA");
    const struct {
        const char* object;
        LONG mask;
    } cases[] = {
        {"", 213},
        {"A#B#CSTA#C.SDB.SALES", 197},
        {"A#B#OAM#C.SDB.SALES", 133},
        {"A#B#csta#C.SDB.SALES", 133},  // exactly "CSTA"
        {"A#B#CSTA", 133},              // no server part: the whole name is compared
        {"#B#CSTA#C.SDB", 133},
        {"PLAIN.SDB.SALES", 133},
    };
    for (const auto& c : cases) EXPECT_EQ(send("Qserver Service", c.object, SNAPIN_OPERATIONS), c.mask) << c.object;
    EXPECT_EQ(send("Qserver Service", "A#B#CSTA#C.SDB.SALES", SNAPIN_MOVE), -1);
    EXPECT_EQ(send("Qserver Service", "A#B#CSTA#C.SDB.SALES", SNAPIN_PAGE_COUNT), 0);
}

}  // namespace
