// The snap-in as the console runs it: the module loaded by path, its
// classes registered with VXPLUG32, the default Qserver connected through
// the real client library to the simulator, and objects created through
// the Create Object dialog under the script driver.
#include "../platform/mfc/script_fixture.h"

#include "sim/simulator.h"

#include <console/host.h>

#include <win32/module.h>
#include <win32/profile.h>
#include <win32/windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kConfig =
    "service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5 auth=info auth-login=ADMIN conf-prefix=LQ\n"
    "user ADMIN\n"
    "sdb-context SDB.SALES\n"
    "close-linger 200\n";

class SnapinEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto config = qlsim::Config::parse(kConfig, error);
        ASSERT_TRUE(config) << error;
        sim = qlsim::Simulator::startOnFreeOffset(*config, error).release();
        ASSERT_TRUE(sim) << error;
        setenv("QL_IPX_PORT_OFFSET", std::to_string(sim->portOffset()).c_str(), 1);
        profileDir = std::filesystem::temp_directory_path() / ("qladmin-e2e-" + std::to_string(getpid()));
        std::filesystem::create_directories(profileDir);
        setenv(QL_PROFILE_DIR_VARIABLE, profileDir.c_str(), 1);
        WNDCLASSA cls{};
        cls.lpfnWndProc = DefWindowProcA;
        cls.lpszClassName = CONSOLE_MAIN_WINDOW_CLASS;
        RegisterClassA(&cls);
        mainWindow = CreateWindowA(CONSOLE_MAIN_WINDOW_CLASS, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(mainWindow, SW_SHOW);  // the console shows its window; dialogs it owns show over it
    }
    static void TearDownTestSuite() {
        DestroyWindow(mainWindow);
        delete sim;
        std::filesystem::remove_all(profileDir);
    }
    void TearDown() override {
        if (shutDown) shutDown();
        if (module) FreeLibrary(module);
        console::clearRegistrations();
    }

    // Loads the module and runs InitSnapin with `defaultQserver` in its profile.
    void start(const char* defaultQserver) {
        WritePrivateProfileStringA("Software\\Pelmora\\qladmin32\\QLA Snap-In Initialization",
                                   "Default-Qserver", defaultQserver, "registry.ini");
        module = LoadLibraryA(QL_ADMIN_MODULE);
        ASSERT_NE(module, nullptr);
        auto init = reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, "InitSnapin")));
        shutDown = reinterpret_cast<void (*)()>(GetProcAddress(module, "ShutDown"));
        ASSERT_TRUE(init && shutDown);
        EXPECT_EQ(init(), 0);
    }
    // Sends a class message as the console does.
    LONG send(const char* className, const char* object, UINT message, LPARAM third = 0) {
        console::RegisteredClass c;
        if (!console::findClass(className, c)) return ADD_FAILURE() << className, -99;
        return c.callback(object, message, third, 0);
    }
    bool oamStreamOpen() const {
        for (const auto& c : sim->connections())
            if (c.live && c.open && c.service == "PELMORA#QSRV_OAM#OAM#ALPHA") return true;
        return false;
    }

    static qlsim::Simulator* sim;
    static std::filesystem::path profileDir;
    static HWND mainWindow;
    HMODULE module = nullptr;
    void (*shutDown)() = nullptr;
    char buffer[CONSOLE_NAME_BUFFER] = {};
};

qlsim::Simulator* SnapinEndToEnd::sim = nullptr;
std::filesystem::path SnapinEndToEnd::profileDir;
HWND SnapinEndToEnd::mainWindow = nullptr;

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
    start("");
    EXPECT_FALSE(oamStreamOpen());
    ScriptRun run("expect No active Quillon Server connection\nclick 1");
    EXPECT_EQ(send("PBX Device", "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_NE(run.transcript().find("\"Application Error\""), std::string::npos) << run.transcript();
}

}  // namespace
