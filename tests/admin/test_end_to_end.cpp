// The snap-in as the console runs it: the module loaded by path, its
// classes registered with VXPLUG32, the default Qserver connected through
// the real client library to the simulator, and objects created through
// the Create Object dialog under the script driver.
#include "snapin_fixture.h"

#include <mfc/afxwin.h>

#include <quillon/sdb.h>

namespace {

constexpr const char* kConfig =
    "service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ\n"
    "user ADMIN\n"
    "sdb-context SDB.SALES\n"
    "close-linger 200\n";

class SnapinEndToEnd : public SnapinTest {
protected:
    static void SetUpTestSuite() { startSuite(kConfig); }
    static void TearDownTestSuite() { stopSuite(); }
};

TEST_F(SnapinEndToEnd, TheClassesRegisterAndTheDefaultQserverConnects) {
    start("QLALPHA");
    std::vector<std::string> names;
    for (const auto& c : console::registeredClasses()) {
        names.push_back(c.name);
        EXPECT_EQ(c.kind, "DS");
        EXPECT_EQ(c.version, CONSOLE_INTERFACE_VERSION);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"PBX Device", "User", "Worktop", "PBX Device Group",
                                               "Qserver Service", "Qserver PBX", "Qserver"}));
    const auto menu = console::registeredMenuItems();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].menu, "BROWSER");
    EXPECT_EQ(menu[0].text, "&Qserver Utility");
    EXPECT_EQ(menu[0].hint, "Current and Default Qserver information");
    DWORD state = 1;
    menu[0].state(&state);
    EXPECT_EQ(state, 0u);
    EXPECT_TRUE(oamStreamOpen());
}

TEST_F(SnapinEndToEnd, ADeviceIsCreatedInTheDatabaseAndNamedForTheConsole) {
    start("QLALPHA");
    {
        ScriptRun run("type 8208 dev1\nclick 1");
        EXPECT_EQ(send("PBX Device", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 0);
        EXPECT_STREQ(buffer, "dev1.SDB.SALES") << run.transcript();
        EXPECT_NE(run.transcript().find("=== dialog 124 \"Create Device\""), std::string::npos)
            << run.transcript();
    }
    // The same name again: the database refuses it, the dialog stays open.
    {
        ScriptRun run("type 8208 dev1\nclick 1\nexpect Duplicate SDB Key\nclick 1\nescape");
        EXPECT_EQ(send("PBX Device", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
        const std::string t = run.transcript();
        EXPECT_NE(t.find("\"SDB Access Error\""), std::string::npos) << t;
        EXPECT_NE(t.find("Insert object failed - Duplicate SDB Key (526), Field = Device ID."), std::string::npos) << t;
    }
}

TEST_F(SnapinEndToEnd, WithoutAQserverCreatingShowsHowToConnect) {
    const uint16_t before = newestConnection();
    start("");
    EXPECT_FALSE(oamStreamOpen(before));
    ScriptRun run("expect No active Quillon Server connection\nclick 1");
    EXPECT_EQ(send("PBX Device", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_NE(run.transcript().find("\"Application Error\""), std::string::npos) << run.transcript();
}

// A Qserver that stops answering: the transcript shows the wait, and a
// script that has seen it gives it up with Escape at once; the create
// dialog then stays open for another try.
TEST_F(SnapinEndToEnd, AScriptThatSeesAWaitGivesItUpWithEscape) {
    CWinApp console("qlconsole");  // whose wait cursor the snap-in begins
    start("QLALPHA");
    qlsim::Faults silent;
    silent.onRequest = SDBInsertObject_PDU;
    silent.noAnswer = true;
    ASSERT_TRUE(sim->setServiceFaults("PELMORA#QSRV_OAM#OAM#ALPHA", silent));
    ScriptRun run("type 8208 dev9\nclick 1\nexpect \"Waiting for the Qserver\"\nescape\n"
                  "expect Create Device\nescape");
    const DWORD begun = GetTickCount();
    EXPECT_EQ(send("PBX Device", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_LT(GetTickCount() - begun, 5000u) << run.transcript();
    const std::string t = run.transcript();
    const size_t note = t.find("=== wait \"Waiting for the Qserver... Esc cancels\"");
    ASSERT_NE(note, std::string::npos) << t;
    EXPECT_LT(note, t.find("> expect \"Waiting for the Qserver\"\n> escape\n")) << t;
    EXPECT_EQ(t.find("Error"), std::string::npos) << t;  // given up, not failed
    sim->setServiceFaults("PELMORA#QSRV_OAM#OAM#ALPHA", qlsim::Faults{});
}

}  // namespace
