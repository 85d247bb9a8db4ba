// The profile store as its files meet it: lines ending in CRLF or LF and
// lines that are no entries, names found in more than one section, and
// what lies beside the file when it is replaced.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <win32/file_store.h>
#include <win32/windows.h>

#include "../scratch_directory.h"

namespace {

using platformtest::contents;
using platformtest::put;
class Profile : public ::testing::Test {
protected:
    std::string read(const char *section, const char *entry) const
    {
        char value[64];
        GetPrivateProfileStringA(section, entry, "(default)", value, sizeof value, path.c_str());
        return value;
    }
    platformtest::ScratchDirectory scratch;
    const std::string dir = scratch.path(), path = dir + "/test.ini";
};

// What a write puts back is what the next read takes: every line of the
// file stays as it was, with its own line break, and the value is found.
TEST_F(Profile, AWriteKeepsEveryLineAsReadAndReadsBack)
{
    const struct {
        const char *before, *after;
    } cases[] = {
        // "[]" and two carriage returns: a line of the section, not a section.
        {"[Section]\n[]\r\r\n", "[Section]\n[]\r\r\nEntry=value\n"},
        {"[Section]\n[]\r\r", "[Section]\n[]\r\r\nEntry=value\n"},
        {"[Section]\r\nEntry=old\r\n", "[Section]\r\nEntry=value\r\n"},
        {"[Other]\r\nx=1\r\n", "[Other]\r\nx=1\r\n[Section]\r\nEntry=value\r\n"},
        {"note\r\r\n[Section]\nEntry=old", "note\r\r\n[Section]\nEntry=value\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.before)));
        put(path, c.before);
        ASSERT_TRUE(WritePrivateProfileStringA("Section", "Entry", "value", path.c_str()));
        EXPECT_EQ(read("Section", "Entry"), "value");
        EXPECT_EQ(contents(path), c.after);
    }
}

TEST_F(Profile, AWriteTheNextReadWouldNotFindIsRefused)
{
    // "[a=]" reads as the section "a=".
    put(path, "[Section]\nx=1\n");
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("Section", "[a", "]", path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(contents(path), "[Section]\nx=1\n");
}

// A read finds a name in any section of that name, so a removal takes it
// out of each of them.
TEST_F(Profile, ARemovalTakesTheNameOutOfEverySectionOfThatName)
{
    put(path, "[S]\na=1\n[s]\na=2\nb=3\n");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "a", nullptr, path.c_str()));
    EXPECT_EQ(read("S", "a"), "(default)");
    EXPECT_EQ(read("S", "b"), "3");
    ASSERT_TRUE(WritePrivateProfileStringA("s", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(read("S", "b"), "(default)");
    EXPECT_EQ(contents(path), "");
}

TEST_F(Profile, AWriteNeverWritesThroughALinkBesideTheFile)
{
    const std::string victim = dir + "/victim";
    put(victim, "keep\n");
    for (const std::string &name : {path + ".new", path + ".new." + std::to_string(getpid())}) {
        ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
    }
    ASSERT_TRUE(WritePrivateProfileStringA("Section", "Entry", "value", path.c_str()));
    EXPECT_EQ(contents(victim), "keep\n");
    EXPECT_EQ(read("Section", "Entry"), "value");
    EXPECT_EQ(scratch.entries(), 4u);  // the file, the victim and the two links
}

TEST_F(Profile, AReplacedFileKeepsItsModeAndAFailureLeavesNothingBehind)
{
    // A new file gets what a plain create would give; a replaced one keeps
    // the mode it had, whatever the temporary was made with.
    const mode_t mask = umask(022);
    ASSERT_EQ(ReplaceFileContents(path.c_str(), "a\n", 2), 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(ReplaceFileContents(path.c_str(), "b\n", 2), 0);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    umask(mask);
    EXPECT_EQ(contents(path), "b\n");

    // A directory in the file's place cannot be renamed over.
    const std::string taken = dir + "/taken";
    ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
    EXPECT_EQ(ReplaceFileContents(taken.c_str(), "b\n", 2), EISDIR);
    EXPECT_FALSE(WritePrivateProfileStringA("Section", "Entry", "value", taken.c_str()));
    EXPECT_EQ(scratch.entries(), 2u);
}

TEST(TextLines, OneCarriageReturnBeforeTheEndBelongsToTheBreak)
{
    const struct {
        const char *text;
        size_t length, taken;
    } cases[] = {
        {"a\r\nb", 1, 3}, {"a\nb", 1, 2}, {"a\r\r\n", 2, 4}, {"a\r", 1, 2},
        {"\r", 0, 1},     {"\n", 0, 1},   {"abc", 3, 3},     {"\r\r", 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        size_t length = 99;
        EXPECT_EQ(SplitTextLine(c.text, std::strlen(c.text), &length), c.taken);
        EXPECT_EQ(length, c.length);
    }
    size_t length = 99;
    EXPECT_EQ(SplitTextLine("", 0, &length), 0u);
    EXPECT_EQ(length, 0u);
}

}  // namespace
