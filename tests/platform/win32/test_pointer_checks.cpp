// IsBadReadPtr, IsBadWritePtr, IsBadStringPtrA and IsBadCodePtr against
// memory whose protection the test sets up itself.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <win32/windows.h>

namespace {

// Four pages: read-write, read-only, unmapped (a freed mapping) and
// inaccessible. Touching the last two would crash the test, so a check that
// peeked at memory would be caught at once.
class PointerChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void *map = mmap(nullptr, 4 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        base = static_cast<char *>(map);
        std::memset(base, 'x', 2 * page);
        ASSERT_EQ(mprotect(readOnly(), page, PROT_READ), 0);
        ASSERT_EQ(munmap(unmapped(), page), 0);
        ASSERT_EQ(mprotect(noAccess(), page, PROT_NONE), 0);
    }
    void TearDown() override
    {
        munmap(base, 2 * page);
        munmap(noAccess(), page);
    }

    char *readWrite() const { return base; }
    char *readOnly() const { return base + page; }
    char *unmapped() const { return base + 2 * page; }
    char *noAccess() const { return base + 3 * page; }

    size_t page = 0;
    char *base = nullptr;
};

INT_PTR WINAPI codeProbe()
{
    return 1;
}

}  // namespace

TEST_F(PointerChecks, ReadAndWriteRanges)
{
    int onStack = 0;
    const struct {
        const char *what;
        const void *pointer;
        size_t bytes;
        bool badRead;
        bool badWrite;
    } cases[] = {
        {"null", nullptr, 1, true, true},
        {"null, no bytes", nullptr, 0, false, false},
        {"stack variable", &onStack, sizeof onStack, false, false},
        {"read-write page", readWrite(), page, false, false},
        {"read-write into read-only", readOnly() - 4, 8, false, true},
        {"read-only page", readOnly(), page, false, true},
        {"read-only into the freed mapping", unmapped() - 1, 2, true, true},
        {"freed mapping", unmapped(), 1, true, true},
        {"inaccessible page", noAccess() + 100, 4, true, true},
        {"three pages, one freed", readWrite(), 3 * page, true, true},
        {"range that wraps", reinterpret_cast<const void *>(UINTPTR_MAX - 2), 8, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsBadReadPtr(c.pointer, c.bytes) != 0, c.badRead);
        EXPECT_EQ(IsBadWritePtr(const_cast<void *>(c.pointer), c.bytes) != 0, c.badWrite);
    }
}

TEST_F(PointerChecks, Strings)
{
    // The read-only page holds no NUL, so a text on it runs on into the
    // freed mapping.
    char *runsOff = readOnly() + page - 10;
    const struct {
        const char *what;
        const char *text;
        size_t maxChars;
        bool bad;
    } cases[] = {
        {"literal", "PELMORA#QSRV", 49, false},
        {"null", nullptr, 49, true},
        {"nothing to read", nullptr, 0, false},
        {"no NUL before the freed mapping", runsOff - 20, 100, true},
        {"no NUL, but readable for maxChars", runsOff, 10, false},
        {"no NUL, one byte past readable", runsOff, 11, true},
        {"in the freed mapping", unmapped(), 49, true},
        {"inaccessible page", noAccess(), 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsBadStringPtrA(c.text, c.maxChars) != 0, c.bad);
    }

    // A text whose NUL is the last readable byte is good, however far
    // maxChars reaches.
    ASSERT_EQ(mprotect(readOnly(), page, PROT_READ | PROT_WRITE), 0);
    std::memcpy(readOnly() + page - 6, "edge.", 6);
    ASSERT_EQ(mprotect(readOnly(), page, PROT_READ), 0);
    EXPECT_FALSE(IsBadStringPtrA(runsOff, SIZE_MAX));
}

// The checks see the memory as it is now: a page freed or protected after
// an earlier check is bad at once, and good again once it is restored.
TEST_F(PointerChecks, AnswersFollowTheMemoryAsItChanges)
{
    char *page2 = readOnly();
    EXPECT_FALSE(IsBadReadPtr(page2, 1));
    ASSERT_EQ(mprotect(page2, page, PROT_NONE), 0);
    EXPECT_TRUE(IsBadReadPtr(page2, 1));
    EXPECT_TRUE(IsBadStringPtrA(page2, 5));
    ASSERT_EQ(mprotect(page2, page, PROT_READ | PROT_WRITE), 0);
    EXPECT_FALSE(IsBadWritePtr(page2, page));

    void *fresh = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(fresh, MAP_FAILED);
    EXPECT_FALSE(IsBadWritePtr(fresh, page));
    ASSERT_EQ(munmap(fresh, page), 0);
    EXPECT_TRUE(IsBadReadPtr(fresh, 1));
    EXPECT_TRUE(IsBadWritePtr(fresh, 1));
}

// A range of many pages is judged whole: one bad page far inside it, or its
// very last byte, makes it bad.
TEST(PointerChecksLarge, OneBadPageInManyIsFound)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = 600;
    char *map = static_cast<char *>(
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(map, MAP_FAILED);
    EXPECT_FALSE(IsBadReadPtr(map, pages * page));
    EXPECT_FALSE(IsBadWritePtr(map, pages * page));
    for (size_t bad : {size_t{1}, size_t{300}, pages - 1}) {
        SCOPED_TRACE(bad);
        ASSERT_EQ(mprotect(map + bad * page, page, PROT_READ), 0);
        EXPECT_FALSE(IsBadReadPtr(map, pages * page));
        EXPECT_TRUE(IsBadWritePtr(map + 3, pages * page - 3));
        ASSERT_EQ(mprotect(map + bad * page, page, PROT_NONE), 0);
        EXPECT_TRUE(IsBadReadPtr(map + 3, pages * page - 3));
        EXPECT_FALSE(IsBadReadPtr(map, bad * page));
        ASSERT_EQ(mprotect(map + bad * page, page, PROT_READ | PROT_WRITE), 0);
    }
    munmap(map, pages * page);
}

// The guard page below a thread's stack is bad; the stack itself is good.
TEST(PointerChecksLarge, ThreadStackGuard)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setguardsize(&attr, static_cast<size_t>(sysconf(_SC_PAGESIZE))), 0);
    struct Seen {
        bool stackBad = true;
        bool guardBad = false;
    } seen;
    auto body = [](void *arg) -> void * {
        auto *out = static_cast<Seen *>(arg);
        pthread_attr_t mine;
        void *low = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &mine) == 0 && pthread_attr_getstack(&mine, &low, &size) == 0) {
            char local[64] = {};
            out->stackBad = IsBadWritePtr(local, sizeof local) != 0;
            out->guardBad = IsBadReadPtr(static_cast<char *>(low) - 1, 1) != 0;
            pthread_attr_destroy(&mine);
        }
        return nullptr;
    };
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, body, &seen), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_FALSE(seen.stackBad);
    EXPECT_TRUE(seen.guardBad);
}

// A write check changes nothing, even while another thread keeps writing
// the very words it probes.
TEST_F(PointerChecks, WriteCheckLeavesTheContents)
{
    auto *counter = reinterpret_cast<std::atomic<uint32_t> *>(readWrite());
    counter->store(0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (uint32_t i = 0; i < 200000; ++i)
            counter->fetch_add(1);
        stop = true;
    });
    while (!stop.load())
        EXPECT_FALSE(IsBadWritePtr(readWrite(), page));
    writer.join();
    EXPECT_EQ(counter->load(), 200000u);
    EXPECT_EQ(readWrite()[page - 1], 'x');
}

TEST_F(PointerChecks, Code)
{
    EXPECT_FALSE(IsBadCodePtr(&codeProbe));
    EXPECT_FALSE(IsBadCodePtr(reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&GetTickCount))));
    // Code made at run time, outside every module.
    void *made = mmap(nullptr, page, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(made, MAP_FAILED);
    EXPECT_FALSE(IsBadCodePtr(reinterpret_cast<FARPROC>(made)));
    munmap(made, page);
    EXPECT_TRUE(IsBadCodePtr(reinterpret_cast<FARPROC>(made)));
    for (char *data : {readWrite(), readOnly(), unmapped(), static_cast<char *>(nullptr)}) {
        SCOPED_TRACE(static_cast<void *>(data));
        EXPECT_TRUE(IsBadCodePtr(reinterpret_cast<FARPROC>(data)));
    }
}

// Checks from several threads while another thread keeps changing the
// mappings: every answer about the stable pages stays right. (The freed
// page is left out: a new thread's own small mappings may land in it.)
TEST_F(PointerChecks, ThreadsCheckWhileMappingsChange)
{
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop.load()) {
            void *p = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED)
                munmap(p, page);
        }
    });
    std::vector<std::thread> checkers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        checkers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                wrong += IsBadReadPtr(readOnly(), page) != 0;
                wrong += IsBadWritePtr(readOnly(), 1) == 0;
                wrong += IsBadReadPtr(noAccess(), 1) == 0;
            }
        });
    for (auto &t : checkers)
        t.join();
    stop = true;
    churn.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A forked child has its own id and its own memory: a page it frees is bad
// there although the parent still has it.
TEST_F(PointerChecks, ForkedChildJudgesItsOwnMemory)
{
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    EXPECT_FALSE(IsBadReadPtr(readWrite(), 1));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ownId = GetCurrentProcessId() == static_cast<DWORD>(getpid());
        munmap(readWrite(), page);
        _exit(ownId && IsBadReadPtr(readWrite(), 1) && IsBadStringPtrA(readWrite(), 4) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(IsBadReadPtr(readWrite(), 1));
}
