// LoadLibraryA, GetProcAddress, FreeLibrary and the entry routine of the
// libraries in libraries/, which report their attach and detach here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <win32/windows.h>

namespace {

// Loads small test libraries by name, looks up their entry points and unloads them, checking
// handles, error codes and reported paths. While a library is attached or detached, its entry
// routine calls back into testRecordEntry, which appends a record to a global list. Tests then
// compare that list with the calls they expect, in order. The fixture empties the list and unsets
// the search path variable before each test, so neither carries over from one test to the next.
struct EntryCall {
    std::string library;
    HINSTANCE instance;
    DWORD reason;
    bool operator==(const EntryCall &o) const
    {
        return library == o.library && instance == o.instance && reason == o.reason;
    }
};

std::vector<EntryCall> g_entryCalls;

bool endsWith(const std::string &text, const std::string &tail)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a tail
    // longer than the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class ModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_entryCalls.clear();
        unsetenv(QL_LIBRARY_PATH_VARIABLE);
    }
    void TearDown() override { unsetenv(QL_LIBRARY_PATH_VARIABLE); }
};

}  // namespace

// Called from the test libraries' entry routines.
extern "C" __attribute__((visibility("default"))) void testRecordEntry(const char *library,
                                                                        HINSTANCE instance,
                                                                        DWORD reason)
{
    // The name is copied into a std::string, so the record stays readable after the library that
    // passed it is unloaded.
    g_entryCalls.push_back({library, instance, reason});
}

TEST_F(ModulesTest, MissingLibraryFails)
{
    // An unknown name, an empty one, a bare extension and a directory without a file name must all
    // end in the same error.
    for (const char *name : {"QLNOSUCHLIB.DLL", "", ".dll", "C:\\LIBS\\"}) {
        SCOPED_TRACE(name);
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    }
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST_F(ModulesTest, LoadUnloadLoadRunsAttachAndDetachEachTime)
{
    std::vector<EntryCall> expected;
    for (int round = 0; round < 2; ++round) {
        HMODULE module = LoadLibraryA("QLTESTENTRY.DLL");
        ASSERT_NE(module, nullptr);
        // The handle is known only once the load returns, so the expected record is added
        // afterwards. It also checks that the entry routine was given the same handle as the
        // caller.
        expected.push_back({"entry", module, DLL_PROCESS_ATTACH});
        EXPECT_EQ(g_entryCalls, expected);
        ASSERT_TRUE(FreeLibrary(module));
        expected.push_back({"entry", module, DLL_PROCESS_DETACH});
        // The list is not cleared between rounds, so it holds two records after the first round
        // and four after the second.
        EXPECT_EQ(g_entryCalls, expected);
        EXPECT_EQ(GetModuleHandleA("QLTESTENTRY.DLL"), nullptr) << "still loaded";
    }
}

TEST_F(ModulesTest, NamesOfTheOtherPlatformMapToOneLibrary)
{
    HMODULE first = LoadLibraryA("QLTESTENTRY.DLL");
    ASSERT_NE(first, nullptr);
    for (const char *name : {"qltestentry", "C:\\LIBS\\QlTestEntry.Dll", "QLTESTENTRY.dll"}) {
        SCOPED_TRACE(name);
        HMODULE again = LoadLibraryA(name);
        EXPECT_EQ(again, first);
        // Each pass raises the count from 1 to 2 and brings it back to 1, so the library stays
        // loaded throughout.
        EXPECT_TRUE(FreeLibrary(again));
    }
    // References are counted: one attach, and the detach with the last free.
    EXPECT_EQ(g_entryCalls.size(), 1u);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(g_entryCalls.size(), 2u);
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ModulesTest, EntryPointsByNameAndByOrdinal)
{
    HMODULE module = LoadLibraryA("QLTESTENTRY.DLL");
    ASSERT_NE(module, nullptr);
    FARPROC byName = GetProcAddress(module, "TestAnswer");
    ASSERT_NE(byName, nullptr);
    // TestAnswer returns int; the cast goes through void (*)(void) to say so.
    auto answer = reinterpret_cast<int (*)(void)>(reinterpret_cast<void (*)(void)>(byName));
    EXPECT_EQ(answer(), 42);
    // MAKEINTRESOURCE carries a small number in the pointer argument, so the lookup has to tell an
    // ordinal from a real string.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(10)), byName);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(1)), GetProcAddress(module, "WEP"));

    // Entry points the module itself does not export are not found, even
    // when a library it uses or the program has them.
    const struct {
        const char *what;
        LPCSTR name;
    } missing[] = {
        {"unknown name", "NoSuchEntry"},
        {"unknown ordinal", MAKEINTRESOURCE(2)},
        {"ordinal of an unexported name", MAKEINTRESOURCE(11)},
        {"ordinal 0", MAKEINTRESOURCE(0)},
        {"entry point of a library it uses", "GlobalAlloc"},
        {"entry point of the program", "testRecordEntry"},
    };
    for (const auto &c : missing) {
        // Some rows hold an ordinal in name, which must not be read as text, so the trace prints
        // the description instead.
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, c.name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModulesTest, RefusedAttachFailsTheLoadAndUnloads)
{
    // The second round shows that a refused load leaves nothing behind that would change the next
    // attempt.
    for (int round = 0; round < 2; ++round) {
        g_entryCalls.clear();
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA("QLTESTREFUSING.DLL"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
        // This has to be an ASSERT, since the lines below index both records.
        ASSERT_EQ(g_entryCalls.size(), 2u);
        EXPECT_EQ(g_entryCalls[0].reason, DLL_PROCESS_ATTACH);
        EXPECT_EQ(g_entryCalls[1].reason, DLL_PROCESS_DETACH);
        EXPECT_EQ(GetModuleHandleA("QLTESTREFUSING.DLL"), nullptr);
    }
}

TEST_F(ModulesTest, SearchPathVariableIsSearchedFirst)
{
    // Failing without the variable shows that the later success is due to the directory named in
    // it.
    EXPECT_EQ(LoadLibraryA("QLTESTPATH.DLL"), nullptr);
    // The value is a colon-separated list with a missing directory, an empty entry and then the
    // real one, so the search must carry on past the first two.
    setenv(QL_LIBRARY_PATH_VARIABLE, "/nonexistent-dir::" QL_TEST_SEARCH_DIR, 1);
    HMODULE module = LoadLibraryA("QLTESTPATH.DLL");
    ASSERT_NE(module, nullptr);
    char path[512];
    ASSERT_GT(GetModuleFileNameA(module, path, sizeof path), 0u);
    EXPECT_EQ(std::string(path), QL_TEST_SEARCH_DIR "/libqltestpath.so");
    EXPECT_NE(GetProcAddress(module, "PathLibraryMarker"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModulesTest, ModuleFileNameAndHandle)
{
    HMODULE module = LoadLibraryA("QLTESTENTRY.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleA("QLTESTENTRY.DLL"), module);

    char path[512];
    DWORD length = GetModuleFileNameA(module, path, sizeof path);
    EXPECT_EQ(length, std::strlen(path));
    EXPECT_TRUE(endsWith(path, "/libqltestentry.so")) << path;

    // A buffer too small gets the start of the path, terminated.
    char small[5];
    SetLastError(0);
    // On truncation the result is the buffer size, 5, while the text is four characters and a NUL.
    // That is why the next comparison takes 4 characters of the full path.
    EXPECT_EQ(GetModuleFileNameA(module, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(path, 4));
    EXPECT_TRUE(FreeLibrary(module));

    // The program itself.
    HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
    EXPECT_TRUE(endsWith(path, "/win32_modules_test")) << path;
    // The same name is refused through a library's handle in EntryPointsByNameAndByOrdinal, but
    // here the program is asked for its own export.
    EXPECT_NE(GetProcAddress(program, "testRecordEntry"), nullptr);
}
