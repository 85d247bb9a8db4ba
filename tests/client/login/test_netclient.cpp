// The network OS binding against the fake libraries of fakes/: which
// libraries stay loaded, what the directory test asks the network OS, and
// that whatever a test took is given back.
#include "client/login/netclient_binding.h"
#include "tests/client/login/fakes/fake_netos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

const char* const kLibraries[] = {"VXINTL32.DLL", "VXDIR32.DLL", "VXFUNC32.DLL"};

std::string fakeDirs(std::initializer_list<const char*> dirs)
{
    std::string path;
    for (const char* dir : dirs)
        path += (path.empty() ? "" : ":") + std::string(QL_FAKE_NETOS_DIR) + "/" + dir;
    return path;
}

int loadedLibraries()
{
    int loaded = 0;
    for (const char* name : kLibraries)
        loaded += GetModuleHandleA(name) != nullptr;
    return loaded;
}

// The Qserver's address: the fake server's network and node at the
// Qserver's own socket.
void qserverAddress(uint8_t address[12], uint8_t socketHigh, uint8_t socketLow)
{
    std::memcpy(address, kFakeServerAddress, 10);
    address[10] = socketHigh;
    address[11] = socketLow;
}

void expectNothingHeld(const DirLoginContext& context)
{
    EXPECT_EQ(context.connection, 0u);
    EXPECT_EQ(context.connectionNumber, 0u);
    EXPECT_EQ(context.context, 0xFFFFFFFFu);
    EXPECT_EQ(context.buffer, nullptr);
    EXPECT_EQ(context.tablesLoaded, 0);
    EXPECT_EQ(fakeNetOs()->tablesLoaded, 0);
    EXPECT_EQ(fakeNetOs()->contextsHeld, 0);
    EXPECT_EQ(fakeNetOs()->buffersHeld, 0);
}

class NetClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeNetOsReset();
        useLibraries({"netos"});
        qserverAddress(address, 0x80, 0x00);
    }

    void TearDown() override
    {
        binding.unload();
        EXPECT_EQ(loadedLibraries(), 0);
        unsetenv(QL_LIBRARY_PATH_VARIABLE);
    }

    static void useLibraries(std::initializer_list<const char*> dirs)
    {
        setenv(QL_LIBRARY_PATH_VARIABLE, fakeDirs(dirs).c_str(), 1);
    }

    NetClientBinding binding;
    uint8_t address[12] = {};
    DirLoginContext context;
};

TEST_F(NetClientTest, LoggedInWorkstationPassesWithItsConnectionNumber)
{
    ASSERT_TRUE(binding.testDirectoryLogin(address, &context));
    EXPECT_EQ(loadedLibraries(), 3);
    EXPECT_EQ(context.connectionNumber, 17u);
    EXPECT_EQ(context.connection, kFakeConnection);
    EXPECT_EQ(context.context, kFakeContext);
    EXPECT_NE(context.buffer, nullptr);
    EXPECT_EQ(context.tablesLoaded, 1);
    EXPECT_EQ(fakeNetOs()->tablesLoaded, 1);
    EXPECT_EQ(fakeNetOs()->contextsHeld, 1);
    EXPECT_EQ(fakeNetOs()->buffersHeld, 1);

    binding.release(&context);
    binding.release(&context);  // twice is harmless
    context.connectionNumber = 0;
    expectNothingHeld(context);
}

// The Qserver listens on a socket of its own; the directory connection is
// the one to socket 0x0451 of the same network and node.
TEST_F(NetClientTest, ServerIsAskedAtItsOwnSocketOfTheQserversNode)
{
    ASSERT_TRUE(binding.testDirectoryLogin(address, &context));
    EXPECT_EQ(0, std::memcmp(fakeNetOs()->slotAddress, kFakeServerAddress, 12));
    binding.release(&context);

    uint8_t otherNode[12];
    qserverAddress(otherNode, 0x04, 0x51);
    otherNode[9] ^= 0xFF;
    EXPECT_FALSE(binding.testDirectoryLogin(otherNode, &context));
    EXPECT_EQ(fakeNetOs()->slotAddress[9], otherNode[9]);
    expectNothingHeld(context);
}

TEST_F(NetClientTest, NotLoggedInFreesTheTablesItLoaded)
{
    fakeNetOs()->authenticated = 0;
    EXPECT_FALSE(binding.testDirectoryLogin(address, &context));
    EXPECT_EQ(fakeNetOs()->tableLoads, 1);
    expectNothingHeld(context);
}

// Tables someone else loaded are neither loaded again nor freed.
TEST_F(NetClientTest, TablesAlreadyLoadedAreLeftAlone)
{
    fakeNetOs()->tablesPreloaded = 1;
    ASSERT_TRUE(binding.testDirectoryLogin(address, &context));
    EXPECT_EQ(context.tablesLoaded, 0);
    binding.release(&context);
    EXPECT_EQ(fakeNetOs()->tableLoads, 0);
    EXPECT_EQ(fakeNetOs()->tablesLoaded, 0);
}

TEST_F(NetClientTest, AnyFailingStepGivesBackWhatTheTestTook)
{
    const FakeNetOsCall failures[] = {fakeCallsInit,         fakeLocaleconv, fakeInitTables,
                                      fakeGetConnectionSlot, fakeAllocBuf,   fakeInitBuf,
                                      fakeListPartitions,    fakeConnectionNumber};
    for (FakeNetOsCall failing : failures) {
        SCOPED_TRACE(failing);
        fakeNetOsReset();
        fakeNetOs()->failing = failing;
        EXPECT_FALSE(binding.testDirectoryLogin(address, &context));
        expectNothingHeld(context);
    }
}

TEST_F(NetClientTest, MissingLibraryLeavesNothingLoadedForGood)
{
    useLibraries({"nointl"});
    EXPECT_FALSE(binding.load());
    EXPECT_EQ(loadedLibraries(), 0);

    // The load is tried once per process: libraries that appear later are
    // not used.
    useLibraries({"netos"});
    EXPECT_FALSE(binding.testDirectoryLogin(address, &context));
    EXPECT_EQ(loadedLibraries(), 0);
    EXPECT_EQ(fakeNetOs()->callsInitCalls, 0);
    expectNothingHeld(context);
}

TEST_F(NetClientTest, MissingEntryPointFreesAllThreeLibraries)
{
    useLibraries({"nolist", "netos"});
    EXPECT_FALSE(binding.load());
    EXPECT_EQ(loadedLibraries(), 0);
    EXPECT_FALSE(binding.testDirectoryLogin(address, &context));
    EXPECT_EQ(fakeNetOs()->callsInitCalls, 0);
}

// Two threads opening their first streams at once: the libraries are
// loaded once, so one unload frees them.
TEST_F(NetClientTest, ConcurrentFirstLoadsLoadOnce)
{
    bool first = false;
    bool second = false;
    std::thread other([&] { second = binding.load(); });
    first = binding.load();
    other.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(loadedLibraries(), 3);
}

TEST_F(NetClientTest, ReleaseWithoutBindingIsHarmless)
{
    binding.release(&context);
    context.connectionNumber = 0;
    expectNothingHeld(context);
}

// The process's own binding, as the stream open and the library's detach
// use it.
TEST_F(NetClientTest, ProcessBindingLoadsTestsAndUnloads)
{
    ASSERT_TRUE(loadNetClient());
    ASSERT_TRUE(testDirectoryLogin(address, &context));
    EXPECT_EQ(context.connectionNumber, 17u);
    releaseDirContext(&context);
    context.connectionNumber = 0;
    expectNothingHeld(context);
    unloadNetClient();
    EXPECT_EQ(loadedLibraries(), 0);
}

}  // namespace
