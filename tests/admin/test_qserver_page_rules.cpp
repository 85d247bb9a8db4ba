// What the error log and bulk administration pages make of their fields:
// the destination words read and written back, when an operation may start,
// its options byte, and which file names stay in the bulk directory.
#include "admin/pages/bulk_admin_page.h"
#include "admin/pages/error_log_page.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using namespace qladmin;

class Host : public QserverPageHost {
public:
    const std::string& qserverObjectName() const override { return name; }
    std::string name = "QLALPHA.SDB";
};

Destinations wordsOf(std::initializer_list<int> words) {
    Destinations d{};
    for (int w : words) d.list[d.count++] = int16_t(w);
    return d;
}

std::vector<int> sent(const ErrorLogPage& page) {
    Destinations d{};
    page.destinations(d);
    return std::vector<int>(d.list, d.list + d.count);
}

TEST(ErrorLogPage, ShowsTheWordsReadAndSendsThemBackWithTheFixedBits) {
    Host host;
    ErrorLogPage page(host);
    page.load(wordsOf({2, 0, 11, 3, 8, 1}));
    EXPECT_EQ(page.fatalConsole, 1);
    EXPECT_EQ(page.errorConsole, 0);
    EXPECT_EQ(std::vector<int>({page.warningAlarm, page.warningConsole, page.warningLog}), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(std::vector<int>({page.auditAlarm, page.auditConsole, page.auditLog}), std::vector<int>({0, 1, 1}));
    EXPECT_EQ(std::vector<int>({page.cautionAlarm, page.cautionConsole, page.cautionLog}), std::vector<int>({1, 0, 0}));
    EXPECT_EQ(std::vector<int>({page.traceConsole, page.traceLog}), std::vector<int>({0, 1}));
    for (int fixed : {page.fatalLog, page.fatalAlarm, page.errorLog, page.errorAlarm}) EXPECT_EQ(fixed, 1);
    // FATAL and ERROR always carry the log file and the alarm.
    EXPECT_EQ(sent(page), std::vector<int>({11, 9, 11, 3, 8, 1}));
    page.auditAlarm = 1;
    page.fatalConsole = 0;
    EXPECT_EQ(sent(page), std::vector<int>({9, 9, 11, 11, 8, 1}));
}

// What the page does not show of a word (bit 4, TRACE's alarm) goes back as
// read; words the reply did not count are not read, whatever the record
// holds past them.
TEST(ErrorLogPage, KeepsWhatItDoesNotShowAndReadsOnlyTheCountedWords) {
    struct Case {
        Destinations reply;
        std::vector<int> sentUnchanged;
    };
    Destinations beyond = wordsOf({2, 0, 27});
    beyond.list[3] = 15;  // past the count
    beyond.list[5] = 15;
    const Case cases[] = {
        {wordsOf({18, 4, 27, 16, 0, 8 + 1}), {27, 13, 27, 16, 0, 9}},
        {beyond, {11, 9, 27, 0, 0, 0}},
        {wordsOf({}), {9, 9, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Host host;
        ErrorLogPage page(host);
        page.load(c.reply);
        EXPECT_EQ(sent(page), c.sentUnchanged) << "reply of " << c.reply.count << " words";
    }
    // A cleared box clears only its own bit.
    Host host;
    ErrorLogPage page(host);
    page.load(wordsOf({18, 0, 27}));
    page.fatalConsole = page.warningAlarm = 0;
    EXPECT_EQ(sent(page), std::vector<int>({25, 9, 19, 0, 0, 0}));
}

TEST(BulkAdminPage, StartsOnlyWithTheFieldsItsOperationNeeds) {
    using P = BulkAdminPage;
    struct Case {
        int op;
        const char *flat, *simple, *error, *context;
        bool can;
    };
    const Case cases[] = {
        {P::createTemplates, "", "s", "e", "c", false},  // no flat file: never
        {P::convert, "", "s", "e", "c", false},
        {P::createTemplates, "f", "s", "", "", true},
        {P::createTemplates, "f", "", "", "", false},
        {P::backUp, "f", "", "", "", false},  // no context
        {P::backUp, "f", "", "", "c", true},  // no comment needed
        {P::buildFlatFile, "f", "s", "", "", true},
        {P::updateFromSimple, "f", "s", "", "c", false},
        {P::updateFromSimple, "f", "s", "e", "c", true},
        {P::updateFromFlat, "f", "", "e", "c", true},  // no simple file needed
        {P::updateFromFlat, "f", "", "e", "", false},
        {P::convert, "f", "s", "e", "c", true},
        {P::convert, "f", "", "e", "c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P::canStart(c.op, c.flat, c.simple, c.error, c.context), c.can)
            << "operation " << c.op << " flat '" << c.flat << "' simple '" << c.simple << "' error '" << c.error
            << "' context '" << c.context << "'";
}

TEST(BulkAdminPage, OptionsByteByOperationAndBoxes) {
    using P = BulkAdminPage;
    struct Case {
        int op, overwrite, stop;
        uint8_t options;
    };
    const Case cases[] = {
        {P::buildFlatFile, 0, 0, 0x10}, {P::buildFlatFile, 1, 1, 0x10},  // the boxes are not its
        {P::updateFromSimple, 0, 0, 0x18}, {P::updateFromSimple, 1, 1, 0x78},
        {P::updateFromFlat, 0, 0, 0x08},   {P::updateFromFlat, 1, 0, 0x28},
        {P::updateFromFlat, 0, 1, 0x48},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P::updateOptions(c.op, c.overwrite, c.stop), c.options)
            << "operation " << c.op << " overwrite " << c.overwrite << " stop " << c.stop;
}

TEST(BulkAdminPage, PlainFileNamesOnly) {
    for (const char* good : {"", "sdb.flt", "a.b.c", "twenty-one-characters", "UPDATE_1.SIM"})
        EXPECT_TRUE(BulkAdminPage::plainFileName(good)) << good;
    for (const char* bad : {"..", "a..", "../sdb.flt", "dir/sdb.flt", "dir\\sdb.flt", "SYS:sdb.flt", "/sdb.flt",
                            "twenty-two-characters!"})
        EXPECT_FALSE(BulkAdminPage::plainFileName(bad)) << bad;
}

}  // namespace
