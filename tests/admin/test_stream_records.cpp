// The status pages' shared record helpers: names under one case rule, the
// comparators and the ranking, the stream times by the profile's "intl"
// values, and tab stops.
#include "admin/core/stream_records.h"

#include <win32/profile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace qladmin {
namespace {

// The record starts zeroed, so a name shorter than its field is still terminated after strncpy;
// one that fills the field would not be.
ConnectListEntry stream(const char* login, const char* app, OAMDate opened = {}) {
    ConnectListEntry e{};
    std::strncpy(e.login, login, sizeof e.login);
    std::strncpy(e.appName, app, sizeof e.appName);
    e.timeOpened = opened;
    return e;
}

// The pointers lead into the caller's vector, which must not grow or go away while they are in
// use. Sorting reorders these pointers and leaves the records where they are.
std::vector<void*> pointersTo(std::vector<ConnectListEntry>& records) {
    std::vector<void*> p;
    for (auto& r : records) p.push_back(&r);
    return p;
}

std::string loginAt(const std::vector<void*>& p, size_t i) {
    return fieldText(static_cast<ConnectListEntry*>(p[i])->login);
}

// A name that is the beginning of another sorts before it, as "BOB" does before "bobby".
TEST(StreamRecords, NamesAreTheSameWithoutRegardToCase) {
    EXPECT_TRUE(sameName("bob", "BOB"));
    EXPECT_FALSE(sameName("bob", "bobby"));
    EXPECT_LT(compareNames("Alice", "bob"), 0);
    EXPECT_GT(compareNames("bobby", "BOB"), 0);
    EXPECT_TRUE(beginsWithName("pelmora#qsrv_oam#oam#ALPHA", kAdminServicePrefix));
    EXPECT_FALSE(beginsWithName("PELMORA#QSRV_OAM", kAdminServicePrefix));
}

TEST(StreamRecords, AFieldFilledToItsEndStaysInsideIt) {
    ConnectListEntry e{};
    std::memset(e.appName, 'x', sizeof e.appName);  // no NUL: the login follows
    EXPECT_EQ(fieldText(e.appName), std::string(sizeof e.appName, 'x'));
    std::memset(e.login, 'A', sizeof e.login);
    // The two logins differ only in the case of their last byte, so an equal result needs the
    // comparison to fold case right up to the end of the field.
    ConnectListEntry f = e;
    f.login[sizeof f.login - 1] = 'a';
    void* a = &e;
    void* b = &f;
    // Comparators receive the address of an array slot, as qsort passes it, and not the record
    // pointer itself.
    EXPECT_EQ(CompareLogin(&a, &b), 0);  // bounded by the field, case aside
}

// Carol and Alice opened in the same minute, at seconds 0 and 1, so only the seconds put carol
// first. Their weekdays, 6 and 0, would give the opposite order if they counted.
TEST(StreamRecords, ComparatorsOrderTheirKeys) {
    std::vector<ConnectListEntry> r = {stream("carol", "Wallboard", {2026, 7, 4, 9, 5, 0, 6}),
                                       stream("Alice", "dialer", {2026, 7, 4, 9, 5, 1, 0}),
                                       stream("bob", "Agent", {2025, 12, 31, 23, 59, 59, 3})};
    auto p = pointersTo(r);
    sortRecords(p.data(), 3, CompareLogin);
    EXPECT_EQ(loginAt(p, 0) + loginAt(p, 1) + loginAt(p, 2), "Alicebobcarol");
    sortRecords(p.data(), 3, CompareAppName);
    EXPECT_EQ(loginAt(p, 0) + loginAt(p, 1) + loginAt(p, 2), "bobAlicecarol");
    // Earliest first, the seconds counting, the weekday not.
    sortRecords(p.data(), 3, CompareTimeOpened);
    EXPECT_EQ(loginAt(p, 0) + loginAt(p, 1) + loginAt(p, 2), "bobcarolAlice");

    // The same comparator is used for Qserver and Csrv driver records. The void pointers carry no
    // type, so the name must be found the same way in both structures.
    QsrvDriverInfo q1{}, q2{};
    std::strcpy(q1.drvrAdvName, "pelmora#LINK2");
    std::strcpy(q2.drvrAdvName, "PELMORA#link1");
    void* a = &q1;
    void* b = &q2;
    EXPECT_GT(CompareDriverName(&a, &b), 0);
    CsrvDriverInfo c1{}, c2{};
    std::strcpy(c1.drvrName, "A");
    std::strcpy(c2.drvrName, "b");
    a = &c1;
    b = &c2;
    EXPECT_LT(CompareDriverName(&a, &b), 0);
}

// Grouping expects records already sorted by the same key, since equal names have to be
// neighbours. It moves one record per group to the front and returns the number of groups.
TEST(StreamRecords, RankingGroupsLoginsOfAnyCaseAndCountsAll) {
    std::vector<ConnectListEntry> r = {stream("alice", "Dialer"), stream("bob", "Dialer"),
                                       stream("ALICE", "Wallboard"), stream("alice", "dialer"),
                                       stream("carol", "Agent"), stream("bob", "Agent")};
    auto p = pointersTo(r);
    sortRecords(p.data(), int(p.size()), CompareLogin);
    int total = 0;
    const int users = groupByLogin(p.data(), int(p.size()), &total);
    ASSERT_EQ(users, 3);
    EXPECT_EQ(total, 6);
    sortRecords(p.data(), users, CompareCountDescending);
    // Grouping overwrites connectionID with the size of the group, so the original id is lost in
    // the records that stand for a group.
    auto size = [&](int i) { return static_cast<ConnectListEntry*>(p[size_t(i)])->connectionID; };
    EXPECT_TRUE(sameName(loginAt(p, 0), "alice"));
    // Alice counts three streams under two spellings, bob two and carol one, which adds up to the
    // total of 6.
    EXPECT_EQ(size(0), 3);
    EXPECT_EQ(loginAt(p, 1), "bob");
    EXPECT_EQ(size(1), 2);
    EXPECT_EQ(loginAt(p, 2), "carol");
    EXPECT_EQ(size(2), 1);

    // Applications over the whole set again: Dialer of any case is one.
    sortRecords(p.data(), int(p.size()), CompareAppName);
    // The second grouping works only because the first kept all six pointers in the array, and it
    // must replace the sizes left in connectionID. Dialer has three streams, Agent two and
    // Wallboard one. The total is optional and left out here.
    const int apps = groupByAppName(p.data(), int(p.size()));
    ASSERT_EQ(apps, 3);
    sortRecords(p.data(), apps, CompareCountDescending);
    EXPECT_TRUE(sameName(fieldText(static_cast<ConnectListEntry*>(p[0])->appName), "dialer"));
    EXPECT_EQ(size(0), 3);

    EXPECT_EQ(groupByLogin(p.data(), 0), 0);
}

// Month, day, hour and minute are padded to two digits; year and seconds are not shown. The
// separators are inserted as they stand, even a letter such as "h".
TEST(StreamRecords, StreamTimesFollowTheProfileLayout) {
    const struct {
        OAMDate date;
        IntlFormat format;
        const char* shown;
    } cases[] = {
        {{2026, 7, 4, 9, 5, 30, 6}, {":", "/", 0}, "07/04 09:05"},
        {{2026, 7, 4, 9, 5, 30, 6}, {":", "/", 1}, "04/07 09:05"},
        {{2026, 3, 5, 9, 7, 0, 4}, {":", ".", 1}, "05.03 09:07"},
        {{2026, 12, 25, 0, 0, 0, 5}, {".", "-", 0}, "12-25 00.00"},
        {{2026, 11, 30, 23, 59, 59, 1}, {"h", "/", 2}, "11/30 23h59"},  // only 1 puts the day first
    };
    for (const auto& c : cases) EXPECT_EQ(formatStreamTime(c.date, c.format), c.shown);
}

TEST(StreamRecords, TheIntlSectionIsReadWithItsDefaultsAndBounds) {
    // The process id keeps test runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("qladmin-intl-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv(QL_PROFILE_DIR_VARIABLE, dir.c_str(), 1);
    // The new directory holds no profile yet, so this first read shows the defaults.
    IntlFormat f = readIntlFormat();
    EXPECT_EQ(f.timeSeparator, ":");
    EXPECT_EQ(f.dateSeparator, "/");
    EXPECT_EQ(f.dateOrder, 0);
    WriteProfileStringA("intl", "stime", ".");
    WriteProfileStringA("intl", "sdate", "----");
    WriteProfileStringA("intl", "idate", "1");
    f = readIntlFormat();
    EXPECT_EQ(f.timeSeparator, ".");
    EXPECT_EQ(f.dateSeparator, "---");  // cut to three characters
    EXPECT_EQ(f.dateOrder, 1);
    std::filesystem::remove_all(dir);
}

// The result is 100 times the first argument over the second, rounded: 120 with 200 gives 60, and
// 3 with 200 gives 1.5, so 2.
TEST(StreamRecords, TabStopsRoundToTheNearestUnit) {
    EXPECT_EQ(tabStopUnits(120, 200), 60);
    EXPECT_EQ(tabStopUnits(3, 200), 2);  // 1.5 rounds up
    EXPECT_EQ(tabStopUnits(2, 200), 1);
    EXPECT_EQ(tabStopUnits(100, 0), 0);  // no unit width, no division
}

}  // namespace
}  // namespace qladmin
