// Shared data sections seen by several processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <win32/windows.h>

namespace {

// A name of this test run alone, so that parallel runs do not meet.
std::string uniqueName(const char *what)
{
    return std::string("test-") + what + "-" + std::to_string(getpid());
}

// Runs body in a child process and returns its exit status.
template <class Body>
int inChild(Body body)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int kAdds = 20000;

}  // namespace

TEST(SharedSection, TwoProcessesShareTheWords)
{
    std::string name = uniqueName("share");
    SharedSection *section = OpenSharedSection(name.c_str(), 4);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(SharedSectionWordCount(section), 4u);
    SharedSectionStore(section, 1, 1234);

    // The child opens the section by name, sees the parent's word and adds
    // to a counter at the same time as the parent does.
    pid_t child = fork();
    if (child == 0) {
        SharedSection *mine = OpenSharedSection(name.c_str(), 4);
        if (!mine || SharedSectionLoad(mine, 1) != 1234)
            _exit(1);
        for (int i = 0; i < kAdds; ++i)
            SharedSectionAdd(mine, 0, 1);
        SharedSectionStore(mine, 2, 99);
        CloseSharedSection(mine);
        _exit(0);
    }
    for (int i = 0; i < kAdds; ++i)
        SharedSectionAdd(section, 0, 1);
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(SharedSectionLoad(section, 0), 2u * kAdds) << "no increment lost";
    EXPECT_EQ(SharedSectionLoad(section, 2), 99u) << "the child closing did not remove it";
    CloseSharedSection(section);
}

TEST(SharedSection, StartsFromZeroWhenNobodyHasItOpen)
{
    std::string name = uniqueName("fresh");
    SharedSection *first = OpenSharedSection(name.c_str(), 4);
    ASSERT_NE(first, nullptr);
    SharedSectionStore(first, 3, 7);
    CloseSharedSection(first);

    // A process that dies with the section open leaves no trace either.
    EXPECT_EQ(inChild([&] {
                  SharedSection *s = OpenSharedSection(name.c_str(), 4);
                  if (!s || SharedSectionLoad(s, 3) != 0)
                      return 1;
                  SharedSectionStore(s, 3, 8);
                  return 0;  // exits without closing
              }),
              0);
    SharedSection *again = OpenSharedSection(name.c_str(), 4);
    ASSERT_NE(again, nullptr);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(SharedSectionLoad(again, i), 0u) << "word " << i;
    CloseSharedSection(again);
}

TEST(SharedSection, AtomicOperations)
{
    std::string name = uniqueName("atomic");
    SharedSection *s = OpenSharedSection(name.c_str(), 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SharedSectionAdd(s, 0, 5), 5u);
    EXPECT_EQ(SharedSectionAdd(s, 0, static_cast<uint32_t>(-1)), 4u) << "adding -1 decrements";
    EXPECT_EQ(SharedSectionCompareExchange(s, 1, 0, 42), 0u);
    EXPECT_EQ(SharedSectionCompareExchange(s, 1, 0, 43), 42u) << "only one registrant wins";
    EXPECT_EQ(SharedSectionLoad(s, 1), 42u);
    // Outside the section: nothing read or written.
    EXPECT_EQ(SharedSectionLoad(s, 2), 0u);
    SharedSectionStore(s, 2, 1);
    EXPECT_EQ(SharedSectionAdd(s, 2, 1), 0u);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([s] {
            for (int i = 0; i < 1000; ++i)
                SharedSectionAdd(s, 0, 1);
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(SharedSectionLoad(s, 0), 4004u);
    CloseSharedSection(s);
}

TEST(SharedSection, RefusesBadArguments)
{
    std::string longName(201, 'n');
    const struct {
        const char *what;
        const char *name;
        size_t words;
    } cases[] = {
        {"no name", nullptr, 4},       {"empty name", "", 4},
        {"slash", "a/b", 4},           {"name too long", longName.c_str(), 4},
        {"no words", "test-words", 0}, {"too many words", "test-words", (size_t{1} << 20) + 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpenSharedSection(c.name, c.words), nullptr);
    }
    // Larger than the section others have open.
    std::string name = uniqueName("size");
    SharedSection *small = OpenSharedSection(name.c_str(), 2);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(OpenSharedSection(name.c_str(), 1024), nullptr);
    CloseSharedSection(small);
    CloseSharedSection(nullptr);
}
