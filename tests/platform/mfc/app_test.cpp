// The application object: profile, wait cursor and help requests.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <mfc/afxwin.h>

namespace {

// Each test gets a profile directory of its own, named through an environment variable, and a
// newly initialised application object. The profile tests write through CWinApp or the plain
// Windows calls and read back the same way, and two of them also open the file itself to check its
// text. The others look at the recorded help requests and at the current cursor.
class AppTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() / ("mfc-profile-" + std::to_string(getpid()));
        // Process numbers are reused, so files of an earlier run could be found here. The
        // directory is not created again at this point.
        std::filesystem::remove_all(dir);
        setenv(QL_PROFILE_DIR_VARIABLE, dir.c_str(), 1);
        ASSERT_TRUE(AfxWinInit(&app, nullptr, 0, nullptr));
    }
    void TearDown() override
    {
        unsetenv(QL_PROFILE_DIR_VARIABLE);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    CWinApp app;
};

TEST_F(AppTest, TheNameComesFromTheModuleAndHelpFromItsPath)
{
    EXPECT_STREQ(app.m_pszAppName, "mfc_test");
    std::string help = app.m_pszHelpFilePath;
    // 13 is the length of "/mfc_test.HLP"; the directory before it depends on where the program
    // was built.
    EXPECT_EQ(help.substr(help.size() - 13), "/mfc_test.HLP");
    // Without this, index 0 could be a request made earlier in the process.
    QlClearHelpRequests();
    CWnd().WinHelp(37);
    ASSERT_EQ(QlHelpRequestCount(), 1u);
    QL_HELP_REQUEST request;
    ASSERT_TRUE(QlGetHelpRequest(0, &request));
    EXPECT_EQ(std::string(request.file), help);
    EXPECT_EQ(request.command, HELP_CONTEXT);
    EXPECT_EQ(request.data, 37u);
}

TEST_F(AppTest, ProfileEntriesLiveUnderTheRegistryKeyPerUser)
{
    app.SetRegistryKey("Pelmora");
    EXPECT_STREQ(app.GetProfileString("QLA Snap-In Initialization", "Default-Qserver", "none"), "none");
    ASSERT_TRUE(app.WriteProfileString("QLA Snap-In Initialization", "Default-Qserver", "ALPHA"));
    ASSERT_TRUE(app.WriteProfileInt("Numbers", "Count", -3));
    EXPECT_STREQ(app.GetProfileString("qla snap-in initialization", "default-qserver"), "ALPHA");
    // The cast brings back the sign of the stored -3, as the function returns an unsigned value.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Numbers", "Count", 0)), -3);
    std::ifstream file(dir / "registry.ini");
    std::string first;
    std::getline(file, first);
    // The section line joins the registry key, the program's name and the section name, which is
    // what keeps programs apart in one file.
    EXPECT_EQ(first, "[Software\\Pelmora\\mfc_test\\QLA Snap-In Initialization]");
    // A value cannot bring lines of its own into the file.
    EXPECT_FALSE(app.WriteProfileString("Numbers", "Count", "1\n[Other]\nKey=2"));
    // An equals sign ends the key in a line of the file, so a key that contains one could not be
    // read back.
    EXPECT_FALSE(app.WriteProfileString("Numbers", "Key=", "1"));
    // The refused writes left the earlier value in place.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Numbers", "Count", 0)), -3);
}

TEST_F(AppTest, TheIntlValuesHaveTheirDefaultsUntilSet)
{
    char value[8];
    EXPECT_EQ(GetProfileStringA("intl", "sTime", ":", value, 3), 1u);
    EXPECT_STREQ(value, ":");
    EXPECT_EQ(GetProfileIntA("intl", "iDate", 0), 0u);
    ASSERT_TRUE(WriteProfileStringA("intl", "iDate", "1"));
    ASSERT_TRUE(WriteProfileStringA("intl", "sDate", "-."));
    EXPECT_EQ(GetProfileIntA("intl", "idate", 0), 1u);
    // A size of 2 holds one character and the NUL, so "-." comes back as "-" with length 1.
    EXPECT_EQ(GetProfileStringA("intl", "sdate", "/", value, 2), 1u);  // cut to the buffer
    EXPECT_STREQ(value, "-");
    ASSERT_TRUE(WriteProfileStringA("intl", nullptr, nullptr));  // removes the section
    EXPECT_EQ(GetProfileIntA("intl", "idate", 0), 0u);
}

TEST_F(AppTest, AWriteKeepsTheRestOfTheFileAsItWas)
{
    std::filesystem::create_directories(dir);
    {
        // The inner scope closes the stream, so the text is on disk before the profile call reads
        // it.
        std::ofstream file(dir / "win.ini");
        file << "; kept\n[intl]\nsTime=.\nnot an entry\n[Other]\nKey=1\n";
    }
    ASSERT_TRUE(WriteProfileStringA("intl", "sDate", "-"));
    std::ifstream file(dir / "win.ini");
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The new entry goes after the last line of its own section and before [Other]; the comment
    // and the line that is no entry stay where they were.
    EXPECT_EQ(all, "; kept\n[intl]\nsTime=.\nnot an entry\nsDate=-\n[Other]\nKey=1\n");
}

TEST_F(AppTest, WaitCursorsNestAndRestoreTheCursorBefore)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(arrow);
    {
        CWaitCursor outer;
        EXPECT_EQ(GetCursor(), wait);
        app.BeginWaitCursor();
        SetCursor(arrow);  // someone else's change while waiting
        // Restoring shows the wait cursor again without counting as another Begin: the single End
        // below still leaves just the outer wait.
        app.RestoreWaitCursor();
        EXPECT_EQ(GetCursor(), wait);
        app.EndWaitCursor();
        EXPECT_EQ(GetCursor(), wait);  // the outer wait goes on
    }
    EXPECT_EQ(GetCursor(), arrow);
    app.EndWaitCursor();  // one End too many changes nothing
    EXPECT_EQ(GetCursor(), arrow);
    // The count stops at 0. At -1, the next Begin would only bring it back to 0 and the wait would
    // not register.
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
}

}  // namespace
