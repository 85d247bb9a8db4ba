// The console's directory file as consoles share it: lines ending in CRLF,
// names that cannot be stored, what lies beside the file when it is
// replaced, and two consoles changing one file.
#include "directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "../scratch_directory.h"

namespace {

using platformtest::contents;
using platformtest::put;
namespace fs = std::filesystem;
using console::Directory;
using console::DirectoryObject;

// Each test gets a scratch directory of its own. path names a file in it that does not exist until
// the test creates it.
class DirectoryFile : public ::testing::Test {
protected:
    platformtest::ScratchDirectory scratch;
    // Members are initialised in the order they are declared, so scratch has to stay above dir,
    // and dir before path.
    const std::string dir = scratch.path(), path = dir + "/console-directory.txt";
};

TEST_F(DirectoryFile, CrlfLinesReadAsTheProfileStoreReadsThem) {
    Directory d;
    std::string error;
    // The second line ends in a bare LF, so both endings may stand in one file. One carriage
    // return before the LF belongs to the ending: "odd\r\r\n" gives the name "odd\r". The tab
    // divides type from name because the type itself may hold a space.
    ASSERT_TRUE(d.parse("container SDB\r\ncontainer SDB.SALES\nobject PBX Device\tdev1.SDB.SALES\r\n"
                        "container odd\r\r\n",
                        error))
        << error;
    EXPECT_EQ(d.containers, (std::vector<std::string>{"SDB", "SDB.SALES", "odd\r"}));
    EXPECT_EQ(d.objects, (std::vector<DirectoryObject>{{"PBX Device", "dev1.SDB.SALES"}}));
    // Written back, the carriage return that stays in a name stays in it.
    Directory back;
    ASSERT_TRUE(back.parse(d.text(), error)) << error;
    EXPECT_EQ(back, d);
}

TEST_F(DirectoryFile, ANameThatWouldNotReadBackIsNotStored) {
    put(path, "container SDB\n");
    Directory d;
    d.containers = {"SDB"};
    // Written as it is, this name would split the object's line in two, "dev" and "1.SDB", and the
    // file would no longer parse to the same directory.
    d.objects = {{"PBX Device", "dev\n1.SDB"}};
    std::string error;
    EXPECT_FALSE(d.save(path, error));
    EXPECT_NE(error.find("line break"), std::string::npos) << error;
    EXPECT_EQ(contents(path), "container SDB\n");
}

TEST_F(DirectoryFile, ASaveNeverWritesThroughALinkBesideTheFile) {
    const std::string victim = dir + "/victim";
    put(victim, "keep\n");
    // The link stands at path + ".new". A save that opened that name and followed the link would
    // overwrite victim. The save still has to succeed with the name taken.
    ASSERT_EQ(symlink(victim.c_str(), (path + ".new").c_str()), 0);
    std::string error;
    ASSERT_TRUE(Directory::demo().save(path, error)) << error;
    EXPECT_EQ(contents(victim), "keep\n");
    Directory back;
    ASSERT_TRUE(back.load(path, error)) << error;
    EXPECT_EQ(back, Directory::demo());
}

TEST_F(DirectoryFile, AFailedSaveLeavesNothingBehind) {
    ASSERT_TRUE(fs::create_directory(path));  // cannot be renamed over
    std::string error;
    EXPECT_FALSE(Directory::demo().save(path, error));
    EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
    // The one entry is the directory made above; a temporary or lock file left behind would raise
    // the count.
    EXPECT_EQ(scratch.entries(), 1u);
}

// Two consoles that loaded the same file: each change is made to what the
// file holds when it is written, so neither loses the other's work.
class TwoConsoles : public DirectoryFile {
protected:
    // Both consoles load before either changes anything, so after the first update the other's
    // copy is out of date. The local error hides the member, which is still empty when a test
    // begins.
    void SetUp() override {
        std::string error;
        put(path, "container SDB.SALES\nobject PBX Device\tdev0.SDB.SALES\n");
        ASSERT_TRUE(a.load(path, error)) << error;
        ASSERT_TRUE(b.load(path, error)) << error;
    }
    // A change returns an empty string to have the result written, or a reason to refuse it, which
    // update hands back as the error. The name is captured by value because the function is called
    // after adding has returned.
    static Directory::Change adding(const std::string& name) {
        return [name](Directory& d) {
            d.put({"PBX Device", name});
            return std::string();
        };
    }
    static Directory::Change removing(const std::string& name) {
        return [name](Directory& d) {
            d.remove(name);
            return std::string();
        };
    }
    static Directory::Change renaming(const std::string& from, const std::string& to) {
        return [from, to](Directory& d) { return d.replace(from, {"PBX Device", to}) ? "" : std::string("gone"); };
    }
    // Loads into a fresh Directory, so the result is what the file holds and not what a or b
    // remember. EXPECT is used because ASSERT needs a function that returns void.
    std::vector<std::string> names() const {
        Directory d;
        std::string error;
        EXPECT_TRUE(d.load(path, error)) << error;
        std::vector<std::string> out;
        for (const DirectoryObject& o : d.objects) out.push_back(o.fullName);
        return out;
    }
    using Names = std::vector<std::string>;
    Directory a, b;
    std::string error;
};

TEST_F(TwoConsoles, NeitherLosesWhatTheOtherAdded) {
    ASSERT_TRUE(a.update(path, adding("dev1.SDB.SALES"), error)) << error;
    ASSERT_TRUE(b.update(path, adding("dev2.SDB.SALES"), error)) << error;
    EXPECT_EQ(names(), (Names{"dev0.SDB.SALES", "dev1.SDB.SALES", "dev2.SDB.SALES"}));
    EXPECT_EQ(b.objects.size(), 3u);  // b now shows a's object too
}

TEST_F(TwoConsoles, ADeleteIsNotUndoneByTheOtherConsolesWrite) {
    ASSERT_TRUE(a.update(path, removing("dev0.SDB.SALES"), error)) << error;
    // b still holds dev0 in memory here; writing that copy out would bring the deleted object
    // back.
    ASSERT_TRUE(b.update(path, adding("dev2.SDB.SALES"), error)) << error;
    EXPECT_EQ(names(), (Names{"dev2.SDB.SALES"}));
}

TEST_F(TwoConsoles, ARenameOfAnObjectTheOtherTookOutIsRefused) {
    ASSERT_TRUE(a.update(path, removing("dev0.SDB.SALES"), error)) << error;
    // The rename runs on the file's present content, where dev0 is gone, so replace returns false
    // and "gone" comes back.
    EXPECT_FALSE(b.update(path, renaming("dev0.SDB.SALES", "dev9.SDB.SALES"), error));
    EXPECT_EQ(error, "gone");
    EXPECT_EQ(names(), Names{});
    EXPECT_TRUE(b.objects.empty());  // b shows the file as it is
}

TEST_F(TwoConsoles, ARenameKeepsTheObjectsPlaceAndItsNameIsOne) {
    ASSERT_TRUE(a.update(path, adding("dev1.SDB.SALES"), error)) << error;
    // dev1 already exists in the file, so the rename must leave one object of that name, not two.
    ASSERT_TRUE(b.update(path, renaming("dev0.SDB.SALES", "dev1.SDB.SALES"), error)) << error;
    EXPECT_EQ(names(), Names{"dev1.SDB.SALES"});
    ASSERT_TRUE(a.update(path, renaming("dev1.SDB.SALES", "dev5.SDB.SALES"), error)) << error;
    ASSERT_TRUE(b.update(path, adding("dev6.SDB.SALES"), error)) << error;
    EXPECT_EQ(names(), (Names{"dev5.SDB.SALES", "dev6.SDB.SALES"}));
}

TEST_F(TwoConsoles, AChangeWaitsForTheLockAndGivesUpWithAReason) {
    std::string inner;
    // b changes the file while a holds the lock: b waits, then says why.
    EXPECT_FALSE(a.update(path, [&](Directory&) {
        // This runs on a's thread inside a's change, so a cannot release the lock until b gives
        // up; an endless wait would hang here. inner is separate because error belongs to the
        // outer call.
        EXPECT_FALSE(b.update(path, adding("dev2.SDB.SALES"), inner));
        // A reason from a as well keeps the file at dev0 alone.
        return std::string("stop");
    }, error));
    EXPECT_NE(inner.find("another console keeps " + path + ".lock locked"), std::string::npos) << inner;
    EXPECT_EQ(names(), Names{"dev0.SDB.SALES"});
}

TEST_F(TwoConsoles, AFileThatCannotBeReadIsNotWrittenOver) {
    put(path, "container SDB.SALES\ngarbage\n");
    // The update fails while reading, before the change could be written; writing would lose the
    // line that was not understood.
    EXPECT_FALSE(a.update(path, adding("dev1.SDB.SALES"), error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(contents(path), "container SDB.SALES\ngarbage\n");
}

}  // namespace
