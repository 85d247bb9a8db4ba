// The member change of a group: the set difference between the members
// stored and the list edited, both read with one rule (letters without
// regard to case; a full name in the current context is its own name).
#include "admin/pages/group_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qladmin::memberChange;
using List = std::vector<std::string>;

TEST(GroupMembers, TheChangeIsTheSetDifferenceUnderOneRule) {
    const struct {
        const char* what;
        List edited, stored, remove, add;
    } cases[] = {
        {"unchanged", {"d1", "d2"}, {"d1", "d2"}, {}, {}},
        {"twelve new", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, {}, {},
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
        {"all removed", {}, {"d1", "d2"}, {"d1", "d2"}, {}},
        {"added twice by browsing", {"d1", "d1", "d2"}, {"d2"}, {}, {"d1"}},
        {"full form beside the short one", {"d1", "d1.SDB.SALES"}, {"d1"}, {}, {}},
        {"full form in place of the short one", {"d1.SDB.SALES"}, {"d1"}, {}, {}},
        {"short form in place of the full one", {"d1"}, {"d1.sdb.sales"}, {}, {}},
        {"another context is another object", {"d1.OU.SDB.SALES"}, {"d1"}, {"d1"}, {"d1.OU.SDB.SALES"}},
        // The list box sorts without regard to case; the database stored
        // them in its own order and case: nothing is removed and put back.
        {"sorted otherwise, other case", {"alpha", "Beta", "gamma"}, {"GAMMA", "beta", "Alpha"}, {}, {}},
        {"one swapped", {"d1", "d3"}, {"d1", "d2"}, {"d2"}, {"d3"}},
        {"stored twice, removed once", {}, {"d1", "D1"}, {"d1"}, {}},
    };
    for (const auto& c : cases) {
        const auto change = memberChange(c.edited, c.stored, "SDB.SALES");
        EXPECT_EQ(change.remove, c.remove) << c.what;
        EXPECT_EQ(change.add, c.add) << c.what;
    }
}

TEST(GroupMembers, WithoutAContextOnlyTheNamesCount) {
    const auto change = memberChange({"d1."}, {"d1"}, "");
    EXPECT_EQ(change.remove, List{"d1"});
    EXPECT_EQ(change.add, List{"d1."});
}

}  // namespace
