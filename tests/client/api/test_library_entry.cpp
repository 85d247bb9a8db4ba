// Loading and unloading the client library as an application does with
// LoadLibrary: each load runs the process attach (counted in the section
// shared by all processes, socket-window thread started), each unload the
// detach (thread stopped, library unmapped), and only the API is exported.
#include <win32/windows.h>

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// The library's shared words; the attach counter is the first.
constexpr char kSectionName[] = "QLCLIENT32";
constexpr size_t kSectionWords = 4;

int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// A thread that has been waited for may still be listed for a moment.
bool threadCountSettlesAt(int expected)
{
    for (int i = 0; i < 200 && threadCount() != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return threadCount() == expected;
}

bool libraryMapped()
{
    void* handle = dlopen(QL_CLIENT_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The socket-window thread registers its window class as it starts.
bool socketWindowClassAppears(HMODULE library)
{
    WNDCLASSA windowClass;
    for (int i = 0; i < 200; ++i) {
        if (GetClassInfoA(library, "QLCLIENT32WinSock", &windowClass))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

using WepRoutine = int32_t (*)(int32_t);

int32_t callWep(HMODULE library, LPCSTR nameOrOrdinal)
{
    FARPROC proc = GetProcAddress(library, nameOrOrdinal);
    if (!proc)
        return -1;
    return reinterpret_cast<WepRoutine>(reinterpret_cast<void (*)()>(proc))(0);
}

class LibraryEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Held open by the test, so that the words outlive each unload.
        section = OpenSharedSection(kSectionName, kSectionWords);
        ASSERT_NE(section, nullptr);
        ASSERT_FALSE(libraryMapped());
    }
    void TearDown() override { CloseSharedSection(section); }

    SharedSection* section = nullptr;
};

TEST_F(LibraryEntryTest, LoadUnloadAndLoadAgainGiveAWorkingLibraryEachTime)
{
    // The first load may start threads of the runtime that stay; from then
    // on each load adds the socket-window thread and each unload ends it.
    HMODULE first = LoadLibraryA(QL_CLIENT_LIBRARY);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(socketWindowClassAppears(first));
    const int threadsBefore = threadCount() - 1;
    ASSERT_TRUE(FreeLibrary(first));
    ASSERT_TRUE(threadCountSettlesAt(threadsBefore));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        HMODULE library = LoadLibraryA(QL_CLIENT_LIBRARY);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(SharedSectionLoad(section, 0), 1u);
        EXPECT_TRUE(socketWindowClassAppears(library));
        EXPECT_EQ(threadCount(), threadsBefore + 1);
        EXPECT_EQ(callWep(library, MAKEINTRESOURCEA(1)), 1);
        EXPECT_EQ(callWep(library, "WEP"), 1);

        ASSERT_TRUE(FreeLibrary(library));
        EXPECT_FALSE(libraryMapped());
        EXPECT_EQ(SharedSectionLoad(section, 0), 0u);
        EXPECT_TRUE(threadCountSettlesAt(threadsBefore));
    }
}

// An application may unload the library before its socket-window thread
// has even made its window; the unload must still stop the thread.
TEST_F(LibraryEntryTest, UnloadRightAfterLoadStopsTheThread)
{
    for (int round = 0; round < 20; ++round) {
        HMODULE library = LoadLibraryA(QL_CLIENT_LIBRARY);
        ASSERT_NE(library, nullptr);
        ASSERT_TRUE(FreeLibrary(library));
        ASSERT_FALSE(libraryMapped());
    }
    EXPECT_EQ(SharedSectionLoad(section, 0), 0u);
}

// Another process that has the library loaded at the same time counts in
// the same shared words.
TEST_F(LibraryEntryTest, AttachmentsOfTwoProcessesAreCountedTogether)
{
    int toHolder[2];
    int fromHolder[2];
    ASSERT_EQ(pipe(toHolder), 0);
    ASSERT_EQ(pipe(fromHolder), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toHolder[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromHolder[1], 1);
    posix_spawn_file_actions_addclose(&actions, toHolder[1]);
    posix_spawn_file_actions_addclose(&actions, fromHolder[0]);
    char* argv[] = {const_cast<char*>(QL_LIBRARY_HOLDER), const_cast<char*>(QL_CLIENT_LIBRARY),
                    nullptr};
    pid_t holder = 0;
    ASSERT_EQ(posix_spawn(&holder, QL_LIBRARY_HOLDER, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toHolder[0]);
    close(fromHolder[1]);

    char said[8] = {};
    EXPECT_EQ(read(fromHolder[0], said, sizeof said - 1), 7);
    EXPECT_STREQ(said, "loaded\n");
    HMODULE library = LoadLibraryA(QL_CLIENT_LIBRARY);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(SharedSectionLoad(section, 0), 2u);
    ASSERT_TRUE(FreeLibrary(library));
    EXPECT_EQ(SharedSectionLoad(section, 0), 1u);

    close(toHolder[1]);  // lets the holder unload and end
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(fromHolder[0]);
    EXPECT_EQ(SharedSectionLoad(section, 0), 0u);
}

// The layers linked into the library keep their names to themselves.
TEST_F(LibraryEntryTest, OnlyTheApiIsExported)
{
    HMODULE library = LoadLibraryA(QL_CLIENT_LIBRARY);
    ASSERT_NE(library, nullptr);
    void* handle = dlopen(QL_CLIENT_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(dlsym(handle, "WEP"), nullptr);
    EXPECT_NE(dlsym(handle, "ql_ordinal_table"), nullptr);
    for (const char* inner : {"_Z13loadNetClientv", "_Z14cxiStartThreadP11HINSTANCE__",
                              "_Z17libraryWaitCursorv"})
        EXPECT_EQ(dlsym(handle, inner), nullptr) << inner;
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(2)), nullptr);
    dlclose(handle);
    ASSERT_TRUE(FreeLibrary(library));
}

}  // namespace
