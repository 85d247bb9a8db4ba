// The status line at the foot of the screen and the help notice it shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/terminal/canvas.h"
#include "platform/mfc/terminal/status_line.h"

namespace {

using tui::StatusLine;

TEST(StatusLine, NoticesOfEachKindAreSetReplacedAndCleared)
{
    StatusLine line;
    EXPECT_EQ(line.rows(), 0);
    line.set("help", "Help: a.hlp, topic 1");
    line.set("wait", "Working");
    line.set("help", "Help: b.hlp, topic 2");  // keeps its place
    EXPECT_EQ(line.text(), "Help: b.hlp, topic 2 | Working");
    EXPECT_EQ(line.rows(), 1);
    line.clear("help");
    EXPECT_EQ(line.text(), "Working");
    line.set("wait", "");
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(line.rows(), 0);
}

TEST(StatusLine, DrawsOnTheLastRowInReverseCutToTheWidth)
{
    tui::Canvas canvas(4, 12);
    StatusLine line;
    line.draw(canvas);
    EXPECT_EQ(canvas.text()[3], "");
    line.set("help", "Help: demo.hlp, topic 7");
    line.draw(canvas);
    EXPECT_EQ(canvas.text()[3], " Help: demo.");
    EXPECT_EQ(canvas.text()[2], "");
    EXPECT_EQ(canvas.at(3, 0).attr, tui::kReverse);
    EXPECT_EQ(canvas.at(3, 11).attr, tui::kReverse);
}

TEST(HelpNotice, NamesTheFileAndWhatWasAsked)
{
    struct Case {
        const char *file;
        unsigned command;
        unsigned long data;
        int width;
        const char *shown;
    } cases[] = {
        {"/opt/ql/QLADMIN32.HLP", 0x0001, 42, 80, "Help: /opt/ql/QLADMIN32.HLP, topic 42"},
        {"qlhelp.hlp", 0x0003, 0, 80, "Help: qlhelp.hlp, contents"},
        {"qlhelp.hlp", 0x000B, 0, 80, "Help: qlhelp.hlp, contents"},
        {"qlhelp.hlp", 0x0101, 5, 80, "Help: qlhelp.hlp, command 257, data 5"},
        // A path too long for the screen loses its start, not the file's
        // name or the topic.
        {"/a/long/directory/of/the/installation/QLADMIN32.HLP", 0x0001, 44, 40,
         "Help: ...ation/QLADMIN32.HLP, topic 44"},
    };
    for (const Case &c : cases) {
        const std::string shown = tui::helpNotice(c.file, c.command, c.data, c.width);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(static_cast<int>(shown.size()) + 1, c.width) << shown;  // with the line's margin
    }
}

}  // namespace
