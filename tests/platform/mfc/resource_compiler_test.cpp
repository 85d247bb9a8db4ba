// The resource compiler's reading of resource files: what it takes and
// each error it reports with its line.
#include <gtest/gtest.h>

#include <mfc/dialogs.h>

#include "rc_parser.h"

namespace {

// Feeds resource files written as string literals to the qlrc functions and checks the tables or
// the error that come out. parse fills a Resources object or reports an error with its line, merge
// adds one object's entries to another, and generate turns an object into C++ source. Each call of
// parse here gets a fresh object and error string, so no case sees what an earlier one left.
TEST(ResourceCompiler, ReadsDialogsControlsStringsAndImages)
{
    // There are two layers of escapes. The four backslashes in string 3 are two in the file and
    // one in the parsed text.
    const char *file =
        "# comment\n"
        "DIALOG 101 \"Change \\\"it\\\"\"\n"
        "  STYLE MODALFRAME POPUP 0x4\n"
        "  SIZE 185 143\n"
        "  FONT 8 \"MS Sans Serif\"\n"
        "  LABEL IDC_STATIC \"&Server:\" RIGHT\n"
        "  COMBOBOX 105 \"\" DROPDOWNLIST SORT TABSTOP AT 1 2 30 40\n"
        "  EDIT 101 \"\" UPPERCASE PASSWORD HIDDEN DISABLED\n"
        "  CONTROL 1002 \"...\" \"browsebcontrol\" TABSTOP\n"
        "  DEFBUTTON IDOK \"&OK\"\n"
        "END\n"
        "STRINGS\n"
        "  3 \"a\\\\b\\tc\\nd\"\n"
        "END\n"
        "ICON 525 \"exclamation\"\n";
    qlrc::Resources r;
    std::string error;
    ASSERT_TRUE(qlrc::parse(file, r, error)) << error;
    ASSERT_EQ(r.dialogs.size(), 1u);
    const qlrc::Dialog &d = r.dialogs[0];
    EXPECT_EQ(d.caption, "Change \"it\"");
    // STYLE joins names and plain numbers with OR, so a bit without a name can be given as 0x4.
    EXPECT_EQ(d.style, DS_MODALFRAME | WS_POPUP | 0x4u);
    EXPECT_EQ(d.cx, 185);
    ASSERT_EQ(d.controls.size(), 5u);
    EXPECT_EQ(d.controls[0].id, -1);
    // WS_VISIBLE is set unless the line says HIDDEN, although the file never names it. The edit at
    // index 2 is HIDDEN and DISABLED, so it lacks WS_VISIBLE and has WS_DISABLED.
    EXPECT_EQ(d.controls[0].style, SS_RIGHT | WS_VISIBLE);
    EXPECT_EQ(d.controls[1].style, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP | WS_VISIBLE);
    EXPECT_EQ(d.controls[1].cy, 40);
    EXPECT_EQ(d.controls[2].style, ES_UPPERCASE | ES_PASSWORD | WS_DISABLED);
    EXPECT_EQ(d.controls[3].className, "browsebcontrol");
    EXPECT_EQ(d.controls[4].style, BS_DEFPUSHBUTTON | WS_VISIBLE);
    ASSERT_EQ(r.strings.size(), 1u);
    EXPECT_EQ(r.strings[0].text, "a\\b\tc\nd");
    ASSERT_EQ(r.icons.size(), 1u);
    EXPECT_EQ(r.icons[0].name, "exclamation");
}

TEST(ResourceCompiler, ReportsWhatIsWrongWithTheLine)
{
    struct Case {
        const char *file;
        const char *error;
    } cases[] = {
        {"DIALOG 1 \"a\"\n  EDIT 5 \"\"\n  EDIT 5 \"\"\nEND\n", "line 3: the control 5 is used twice"},
        {"DIALOG 1 \"a\"\nEND\nDIALOG 1 \"b\"\nEND\n", "line 3: the dialog 1 is defined twice"},
        {"STRINGS\n 1 \"a\"\n 1 \"b\"\nEND\n", "line 3: the string 1 is defined twice"},
        {"DIALOG 1 \"a\"\n  EDIT 5 \"\" SHINY\nEND\n", "line 2: unknown control style SHINY"},
        {"DIALOG 1 \"a\"\n  EDIT 5 \"unclosed\nEND\n", "line 2: the text has no closing quote"},
        {"DIALOG 1 \"a\"\n  SLIDER 5 \"\"\nEND\n", "line 2: a control kind"},
        {"DIALOG 1 \"a\"\n", "line 1: END is missing"},
        {"DIALOG 70000 \"a\"\nEND\n", "line 1: a number from 1 to 65535"},
        {"STRINGS\n 1 \"\\q\"\nEND\n", "line 2: unknown escape \\q"},
        {"MENU 1\n", "line 1: DIALOG, STRINGS, ICON or BITMAP is expected"},
        {"DIALOG 1 \"a\"\n  CONTROL 5 \"\" TABSTOP\nEND\n", "line 2: CONTROL needs its class name"},
        {"DIALOG 1 \"a\" extra\nEND\n", "line 1: unexpected text"},
    };
    for (const Case &c : cases) {
        qlrc::Resources r;
        std::string error;
        EXPECT_FALSE(qlrc::parse(c.file, r, error)) << c.file;
        // With position 0, rfind can match only at the start. It gives 0 if the message begins
        // with the expected text, and whatever follows that text is left open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ResourceCompiler, GeneratedTablesKeepTheTextsExactly)
{
    qlrc::Resources r;
    r.strings.push_back({7, "tab\there \"q\" back\\slash \xE9"});
    std::string source = qlrc::generate(r, "x.qrc");
    // The tab becomes \011 and the byte 0xE9 becomes \351. An octal escape ends after three
    // digits, whereas a hex escape would also take in any hex digits that follow it.
    EXPECT_NE(source.find("{7, \"tab\\011here \\\"q\\\" back\\\\slash \\351\"}"), std::string::npos) << source;
    // Standard C++ has no array of length zero, so an empty kind is written as a null pointer with
    // a count of 0.
    EXPECT_NE(source.find("nullptr, 0"), std::string::npos);  // no dialogs
}

}  // namespace

namespace {

// A module's files make one table: their entries follow in file order, and an
// id two files both give for one kind would make one of them unreachable.
TEST(ResourceCompiler, FilesOfOneModuleMergeAndRefuseAnIdGivenTwice)
{
    auto parsed = [](const char *text) {
        qlrc::Resources r;
        std::string error;
        // ASSERT_TRUE would not compile here, as it returns without a value and this lambda
        // returns Resources.
        EXPECT_TRUE(qlrc::parse(text, r, error)) << error;
        return r;
    };
    qlrc::Resources all = parsed("STRINGS\n 1 \"one\"\n 2 \"two\"\nEND\nDIALOG 5 \"a\"\nEND\n");
    qlrc::Resources part = parsed("STRINGS\n 3 \"three\"\nEND\nDIALOG 6 \"b\"\nEND\n");
    std::string error;
    ASSERT_TRUE(qlrc::merge(all, part, error)) << error;
    ASSERT_EQ(all.strings.size(), 3u);
    EXPECT_EQ(all.strings[2].text, "three");
    ASSERT_EQ(all.dialogs.size(), 2u);
    EXPECT_EQ(all.dialogs[1].id, 6);

    // Dialog 7 is new, so the refusal can only come from string 2, which the first text already
    // gave.
    qlrc::Resources clash = parsed("DIALOG 7 \"c\"\nEND\nSTRINGS\n 2 \"again\"\nEND\n");
    EXPECT_FALSE(qlrc::merge(all, clash, error));
    EXPECT_EQ(error, "string 2 is given in another file too");
}

}  // namespace
