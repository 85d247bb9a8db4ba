// The snap-in as the console runs it, for tests end to end: the module
// loaded by path, its classes registered with VXPLUG32, the default Qserver
// connected through the real client library to an in-process simulator
// whose security database is kept in a file the test can read, and the
// dialogs under the script driver (ScriptRun).
#pragma once

#include "../platform/mfc/script_fixture.h"

#include "sim/sdb_store.h"
#include "sim/simulator.h"

#include <console/host.h>

#include <win32/module.h>
#include <win32/profile.h>
#include <win32/windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

class SnapinTest : public ::testing::Test {
protected:
    // Starts the simulator with `config` and a database file of its own,
    // holding `database` (the simulator's file form) at the start.
    static void startSuite(const std::string& config, const std::string& database = "") {
        profileDir = std::filesystem::temp_directory_path() / ("qladmin-e2e-" + std::to_string(getpid()));
        std::filesystem::create_directories(profileDir);
        sdbFile = (profileDir / "sdb.txt").string();
        if (!database.empty()) {
            std::FILE* f = std::fopen(sdbFile.c_str(), "w");
            ASSERT_TRUE(f);
            std::fputs(database.c_str(), f);
            std::fclose(f);
        }
        std::string error;
        auto parsed = qlsim::Config::parse(config + "sdb-file " + sdbFile + "\n", error);
        ASSERT_TRUE(parsed) << error;
        sim = qlsim::Simulator::startOnFreeOffset(*parsed, error).release();
        ASSERT_TRUE(sim) << error;
        setenv("QL_IPX_PORT_OFFSET", std::to_string(sim->portOffset()).c_str(), 1);
        setenv(QL_PROFILE_DIR_VARIABLE, profileDir.c_str(), 1);
        WNDCLASSA cls{};
        cls.lpfnWndProc = DefWindowProcA;
        cls.lpszClassName = CONSOLE_MAIN_WINDOW_CLASS;
        RegisterClassA(&cls);
        mainWindow = CreateWindowA(CONSOLE_MAIN_WINDOW_CLASS, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(mainWindow, SW_SHOW);  // the console shows its window; dialogs it owns show over it
    }
    static void stopSuite() {
        DestroyWindow(mainWindow);
        delete sim;
        sim = nullptr;
        std::filesystem::remove_all(profileDir);
    }
    void TearDown() override {
        if (shutDown) shutDown();
        if (module) FreeLibrary(module);
        console::clearRegistrations();
        console::setBrowseChooser(nullptr);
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
    LONG send(const char* className, const char* object, UINT message, LPARAM third = 0, LPARAM fourth = 0) {
        console::RegisteredClass c;
        if (!console::findClass(className, c)) return ADD_FAILURE() << className, -99;
        return c.callback(object, message, third, fourth);
    }
    // An open OAM stream among the connections newer than `after`: those of
    // earlier tests may still be ending.
    bool oamStreamOpen(uint16_t after = 0) const {
        for (const auto& c : sim->connections())
            if (c.id > after && c.live && c.open && c.service == "PELMORA#QSRV_OAM#OAM#ALPHA") return true;
        return false;
    }
    uint16_t newestConnection() const {
        uint16_t newest = 0;
        for (const auto& c : sim->connections()) newest = std::max(newest, c.id);
        return newest;
    }

    // The simulator's database as it is stored now: the objects of one kind.
    static std::vector<qlsim::SdbObject> stored(uint32_t fileType) {
        qlsim::SdbStore store(sdbFile);
        std::string error;
        EXPECT_TRUE(store.load(error)) << error;
        std::vector<qlsim::SdbObject> out;
        for (const auto& o : store.objects())
            if (o.fileType == fileType) out.push_back(o);
        return out;
    }
    // The values of attribute `id` of the object of `fileType` named `name`
    // (nullopt when there is no such object).
    static std::optional<std::vector<std::string>> storedValues(uint32_t fileType, const std::string& name,
                                                                int32_t id) {
        for (const auto& o : stored(fileType)) {
            if (o.key() != name) continue;
            std::vector<std::string> values;
            for (const auto& a : o.attributes)
                if (a.id == id) values.push_back(a.value);
            return values;
        }
        return std::nullopt;
    }
    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    static inline qlsim::Simulator* sim = nullptr;
    static inline std::filesystem::path profileDir;
    static inline std::string sdbFile;
    static inline HWND mainWindow = nullptr;
    HMODULE module = nullptr;
    void (*shutDown)() = nullptr;
    char buffer[CONSOLE_NAME_BUFFER] = {};
};
