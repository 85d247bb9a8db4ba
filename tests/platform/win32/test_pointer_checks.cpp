// IsBadReadPtr, IsBadWritePtr, IsBadStringPtrA and IsBadCodePtr against
// memory whose protection the test sets up itself.
#include <gtest/gtest.h>
#include <sys/mman.h>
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

TEST_F(PointerChecks, Code)
{
    EXPECT_FALSE(IsBadCodePtr(&codeProbe));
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
