// Mailslots: CreateMailslotA, CreateFileA, WriteFile, ReadFile and
// GetMailslotInfo.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <win32/windows.h>

#include "platform/win32/mailslot_path.h"

namespace {

std::string slotName(const char *what)
{
    // The process id keeps test runs going on at the same time off each other's slots. The part
    // after the prefix has a backslash of its own, which the stale socket test meets again in the
    // file name.
    return std::string("\\\\.\\mailslot\\test\\") + what + "-" + std::to_string(getpid());
}

// Returns INVALID_HANDLE_VALUE and leaves the last error for the caller to read. A handle that was
// opened is the caller's to close.
HANDLE openWriter(const std::string &name)
{
    return CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One call writes one message. An empty text succeeds with 0 bytes written, so the size is
// compared and not tested for being nonzero.
bool writeText(HANDLE writer, const std::string &text)
{
    DWORD written = 0;
    return WriteFile(writer, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

// A failure comes back as text with its error number, so it cannot be mistaken for an empty
// message, and tests can compare it directly. Messages above 512 bytes do not fit this buffer and
// need a read of their own.
std::string readText(HANDLE slot)
{
    char buffer[512];
    DWORD read = 0;
    if (!ReadFile(slot, buffer, sizeof buffer, &read, nullptr))
        return "<failed " + std::to_string(GetLastError()) + ">";
    return std::string(buffer, read);
}

// A receiver and one writer on a name of this test's own.
class Mailslot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test takes its own name for the slot, so one test cannot read what another has left
        // behind.
        name = slotName(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A maximum size of 0 sets no limit, and a read timeout of 0 makes a read on an empty slot
        // fail at once. The slot has to exist before the writer is opened, since opening without a
        // receiver fails.
        slot = CreateMailslotA(name.c_str(), 0, 0, nullptr);
        ASSERT_NE(slot, INVALID_HANDLE_VALUE) << GetLastError();
        writer = openWriter(name);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void TearDown() override
    {
        CloseHandle(writer);
        CloseHandle(slot);
    }

    std::string name;
    // TearDown also runs after a failed ASSERT in SetUp, so both handles need a defined value from
    // the start.
    HANDLE slot = INVALID_HANDLE_VALUE;
    HANDLE writer = INVALID_HANDLE_VALUE;
};

}  // namespace

TEST_F(Mailslot, MessageOf64KiBArrivesWhole)
{
    // i * 7 alone would repeat every 256 bytes; adding i / 256 shifts each block by one. Byte 0 is
    // 0 and byte 256 is 1792 + 1, which is 1 as a byte, so neighbouring blocks that changed places
    // would be noticed.
    std::vector<unsigned char> message(65536);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<unsigned char>(i * 7 + i / 256);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer, message.data(), 65536, &written, nullptr)) << GetLastError();
    EXPECT_EQ(written, 65536u);
    // A second message behind the large one shows that reading the first takes exactly one message
    // and stops at its end.
    ASSERT_TRUE(writeText(writer, "next"));

    // maxSize and timeout start at 1 because 0 is expected for both; a call that did not fill them
    // would be caught.
    DWORD maxSize = 1, next = 0, count = 0, timeout = 1;
    ASSERT_TRUE(GetMailslotInfo(slot, &maxSize, &next, &count, &timeout));
    EXPECT_EQ(maxSize, 0u);
    EXPECT_EQ(next, 65536u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(timeout, 0u);

    // Too small a buffer fails and leaves the message where it is.
    std::vector<unsigned char> got(65536);
    DWORD read = 0;
    SetLastError(0);
    // One byte short of the message. The full read that follows must still get all 65536 bytes, so
    // the failed one may not have dropped or cut anything.
    EXPECT_FALSE(ReadFile(slot, got.data(), 65535, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(ReadFile(slot, got.data(), 65536, &read, nullptr));
    EXPECT_EQ(read, 65536u);
    EXPECT_EQ(got, message);
    EXPECT_EQ(readText(slot), "next");
}

TEST_F(Mailslot, BoundariesAndOrderOfOneWriterAreKept)
{
    // The empty text must arrive as a message of its own, and the 300 bytes still fit the buffer
    // of readText.
    const std::vector<std::string> messages = {"first", "", "third message", std::string(300, 'z')};
    for (const auto &m : messages)
        ASSERT_TRUE(writeText(writer, m));
    for (const auto &m : messages) {
        DWORD next = 0;
        // Outputs that are not wanted may be null. The size announced must match the message read
        // next; for the empty one it is 0, which is not the same as MAILSLOT_NO_MESSAGE.
        ASSERT_TRUE(GetMailslotInfo(slot, nullptr, &next, nullptr, nullptr));
        EXPECT_EQ(next, m.size());
        EXPECT_EQ(readText(slot), m);
    }
    // Both start at values other than those expected, so the empty slot must really report them.
    DWORD next = 0, count = 7;
    ASSERT_TRUE(GetMailslotInfo(slot, nullptr, &next, &count, nullptr));
    EXPECT_EQ(next, MAILSLOT_NO_MESSAGE);
    EXPECT_EQ(count, 0u);
}

TEST_F(Mailslot, ReadWaitsAsTheReadTimeoutSays)
{
    // The fixture's slot does not wait at all.
    SetLastError(0);
    EXPECT_EQ(readText(slot), "<failed 121>");  // ERROR_SEM_TIMEOUT

    std::string waiting = name + "-wait";
    // This slot waits 100 ms for a message. Only the lower bound is checked, since a busy machine
    // may well take longer.
    HANDLE timed = CreateMailslotA(waiting.c_str(), 512, 100, nullptr);
    ASSERT_NE(timed, INVALID_HANDLE_VALUE);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readText(timed), "<failed 121>");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

    // A message written while the reader waits ends the wait.
    HANDLE forever = CreateMailslotA((name + "-forever").c_str(), 0, MAILSLOT_WAIT_FOREVER, nullptr);
    ASSERT_NE(forever, INVALID_HANDLE_VALUE);
    // The slot exists before this thread starts, so its open finds a receiver. The pause gives the
    // main thread time to block in the read first.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        HANDLE w = openWriter(name + "-forever");
        writeText(w, "late");
        CloseHandle(w);
    });
    EXPECT_EQ(readText(forever), "late");
    // Joined before the slot is closed and before name goes away, both of which the thread uses.
    late.join();
    CloseHandle(forever);
    CloseHandle(timed);
}

TEST(MailslotOpen, FailsWithoutReceiver)
{
    std::string name = slotName("nobody");
    SetLastError(0);
    EXPECT_EQ(openWriter(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Nor once the receiver has closed, though a writer was connected.
    HANDLE slot = CreateMailslotA(name.c_str(), 0, 0, nullptr);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    HANDLE writer = openWriter(name);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(slot);
    // The writer's handle is still open, but its peer is gone: a write reports a broken pipe,
    // while a new open below finds no slot at all.
    EXPECT_FALSE(writeText(writer, "into the void"));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    CloseHandle(writer);
    EXPECT_EQ(openWriter(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(MailslotOpen, NamesAndAccess)
{
    std::string name = slotName("names");
    HANDLE slot = CreateMailslotA(name.c_str(), 0, 0, nullptr);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);

    SetLastError(0);
    // A name whose receiver is alive is refused. Only the socket file of a dead one may be taken
    // over, as the stale socket test checks.
    EXPECT_EQ(CreateMailslotA(name.c_str(), 0, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    // The prefix and the name are compared without regard to case.
    std::string upper = name;
    // toupper is defined only for EOF and values that fit an unsigned char, so a plain char, which
    // may be negative, is converted first.
    for (char &c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    HANDLE writer = openWriter(upper);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(writeText(writer, "case"));
    EXPECT_EQ(readText(slot), "case");

    // Each end does only its own part.
    char byte = 0;
    DWORD n = 0;
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(WriteFile(slot, &byte, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The receiver exists, so this refusal is about the read access asked for and not about a
    // missing slot.
    EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // A prefix with no name after it, another kind of device path, and a path without any prefix.
    const struct {
        const char *name;
        DWORD error;
    } bad[] = {
        {"\\\\.\\mailslot\\", ERROR_INVALID_NAME},
        {"\\\\.\\pipe\\x", ERROR_INVALID_NAME},
        {"plain-file.txt", ERROR_INVALID_NAME},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreateMailslotA(c.name, 0, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The same plain path gives a different error here: CreateFileA answers ERROR_NOT_SUPPORTED
    // where CreateMailslotA answers ERROR_INVALID_NAME.
    EXPECT_EQ(openWriter("plain-file.txt"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    CloseHandle(writer);
    CloseHandle(slot);
}

TEST(MailslotOpen, DirectoryIsPrivateAndStaleSocketsAreReplaced)
{
    std::string name = slotName("stale");
    HANDLE slot = CreateMailslotA(name.c_str(), 0, 0, nullptr);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    // The slot was opened only so that the directory exists for the checks below.
    CloseHandle(slot);

    const char *runtime = getenv("XDG_RUNTIME_DIR");
    // Has to follow the rule the library uses for its directory. A variable that is set but empty
    // counts as unset and leads to the directory under /tmp, which carries the effective user id.
    std::string dir = runtime && *runtime ? std::string(runtime) + "/ql-mailslots"
                                          : "/tmp/ql-mailslots-" + std::to_string(geteuid());
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // The mask keeps only the permission bits, since st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());

    // A receiver that died leaves its socket file; a new receiver takes it.
    // The directory is shared by every process of the user, and a process
    // that died earlier with this process id may have left this very file:
    // it goes first, or the bind below finds it.
    std::string file = dir + "/test%5cstale-" + std::to_string(getpid());
    // The backslash inside the slot name appears as %5c in the file name, so test\stale-12 is the
    // file test%5cstale-12. The result is ignored because normally there is nothing to remove.
    unlink(file.c_str());
    int dead = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds. The address was zeroed, so the path stays
    // terminated even if it is cut.
    std::strncpy(addr.sun_path, file.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    // Closing a bound Unix socket does not remove its file, which leaves just what a receiver that
    // died would leave.
    close(dead);
    // With nobody behind the file, opening must fail, yet creating the slot must succeed instead
    // of reporting that the name exists.
    EXPECT_EQ(openWriter(name), INVALID_HANDLE_VALUE);
    slot = CreateMailslotA(name.c_str(), 0, 0, nullptr);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(slot);
}

// XDG_RUNTIME_DIR set for the length of one case, then put back.
class RuntimeDirectory {
public:
    // Changes the environment of the whole process, so no other thread may read or change it while
    // such an object is made or destroyed.
    explicit RuntimeDirectory(const std::string &dir)
    {
        // The text is copied because the pointer from getenv may no longer be valid after setenv.
        if (const char *old = getenv("XDG_RUNTIME_DIR"))
            saved_ = old;
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~RuntimeDirectory()
    {
        if (saved_)
            setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

private:
    // Empty means that the variable was not set, which is kept apart from one set to an empty
    // string: the first is unset again, the second restored.
    std::optional<std::string> saved_;
};

std::string temporaryDirectory()
{
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a literal. A failure gives an empty string.
    char pattern[] = "/tmp/qlmailslot-dir-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// The mailslots go to the run-time directory when it is set, and only to
// one that is the user's own and closed to others: an unfit one is refused
// with its reason, never passed over for a directory under /tmp.
TEST(MailslotOpen, RuntimeDirectoryIsUsedOnlyWhenItIsTheUsersOwn)
{
    // mkdtemp creates directories with mode 0700, so priv is fit as it stands, and open becomes
    // unfit only through the chmod below.
    const std::string priv = temporaryDirectory(), open = temporaryDirectory(), other = temporaryDirectory();
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    const std::string link = priv + "-link";
    // The target is fit, so a refusal shows that the link itself is judged and not followed.
    ASSERT_EQ(symlink(priv.c_str(), link.c_str()), 0);
    // Someone else's directory: as root, one handed to another user.
    std::string foreign = "/";
    // Only root can give a directory away. Any other user tests with "/", which normally belongs
    // to root.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
        foreign = other;
    }
    const struct {
        std::string dir;
        const char *problem;  // "" when the directory is taken
    } cases[] = {
        {priv, ""},
        {open, "may be entered by other users"},
        {link, "is not a directory"},
        {foreign, "is not owned by this user"},
        {"relative/dir", "is not an absolute path"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dir);
        // Set before both calls below, so that they see the same directory, and put back at the
        // end of each round.
        RuntimeDirectory runtime(c.dir);
        std::string problem;
        const std::string got = win32::mailslotDirectory(problem);
        const HANDLE slot = CreateMailslotA(slotName("runtime").c_str(), 0, 0, nullptr);
        if (!*c.problem) {
            EXPECT_EQ(got, c.dir + "/ql-mailslots");
            EXPECT_EQ(problem, "");
            EXPECT_NE(slot, INVALID_HANDLE_VALUE);
        } else {
            EXPECT_EQ(got, "");
            // The reason must name the variable as well as what is wrong with its value.
            EXPECT_NE(problem.find("XDG_RUNTIME_DIR"), std::string::npos) << problem;
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_EQ(slot, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        }
        if (slot != INVALID_HANDLE_VALUE)
            CloseHandle(slot);
    }
    // Given the link itself, rm removes the link and not its target, which is listed separately.
    const std::string cleanup = "rm -rf '" + priv + "' '" + open + "' '" + other + "' '" + link + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

TEST_F(Mailslot, ManyWritersInThreadsAndProcesses)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    // Forked before any thread starts, so the child inherits no held lock.
    pid_t child = fork();
    // The child leaves through _exit, so it does not run the rest of the test or the parent's exit
    // handlers. Its status of 0 or 1 is the only result the parent can see, apart from the
    // message.
    if (child == 0) {
        HANDLE w = openWriter(name);
        _exit(w != INVALID_HANDLE_VALUE && writeText(w, "from the child") ? 0 : 1);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread opens its own writer. Its number t is captured by value, because the
            // loop goes on changing the variable.
            HANDLE w = openWriter(name);
            for (int i = 0; i < kEach; ++i)
                writeText(w, std::to_string(t) + ":" + std::to_string(i));
            CloseHandle(w);
        });
    // Each writer's messages come in its own order.
    std::vector<int> nextOf(kThreads, 0);
    bool childSeen = false;
    // Expects 4 * 100 messages from the threads and one from the child, 401 in all. Only a
    // successful read counts, so the empty reads in between do not use up any rounds.
    for (int received = 0; received < kThreads * kEach + 1;) {
        char buffer[64];
        DWORD n = 0;
        if (!ReadFile(slot, buffer, sizeof buffer, &n, nullptr)) {
            // The slot does not wait, so an empty one gives this error; any other error ends the
            // test.
            ASSERT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++received;
        // A message carries no terminator, so its length has to come from n.
        std::string text(buffer, n);
        if (text == "from the child") {
            childSeen = true;
            continue;
        }
        // stoi stops at the colon, so "3:17" gives 3. Thread 3 must then be at message 17,
        // whatever the other threads have sent in between.
        int t = std::stoi(text);
        EXPECT_EQ(text, std::to_string(t) + ":" + std::to_string(nextOf[t]));
        ++nextOf[t];
    }
    for (auto &th : threads)
        th.join();
    int status = -1;
    // Collects the child, which would otherwise stay a zombie, and tells a normal exit with 0 from
    // a crash or a failed write.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(childSeen);
}
