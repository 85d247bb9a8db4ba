// Storing a group's members against the fake library: removals before
// additions, five values a request, and a refused request that stops the
// store with the members the group holds then known, so that storing again
// sends only what is still missing.
#include "fixture.h"

#include "admin/pages/group_members.h"

namespace {

using namespace admintest;
using List = std::vector<std::string>;

class GroupStore : public CoreTest {
protected:
    // Answers every member request, refusing the `refuse`-th (from 1).
    void answerMembers(int refuse) {
        lib.onCall = [this, refuse](const Call& c) {
            if (c.name != "sdbInsertAttribute" && c.name != "sdbDeleteAttribute") return answerHousekeeping(c);
            sent.push_back(c.name.substr(3, 6) + " " + c.text);
            if (int(sent.size()) == refuse) return failSdb(c, SDBERR_QLINK_GROUP_NOT_CSTA, 601);
            confirmSdb(c);
        };
    }
    int store(const List& edited) {
        return qladmin::sendMemberChange(SDBFileType(dlistFile), 400, "G", 402,
                                         qladmin::memberChange(edited, stored, ew.sdbContext), stored);
    }
    List sent;
    List stored{"a", "b"};
};

TEST_F(GroupStore, RemovalsGoFirstFiveToARequest) {
    connect();
    answerMembers(0);
    EXPECT_EQ(store({"c", "d", "e", "f", "g", "h", "i"}), 0);
    EXPECT_EQ(sent, (List{"Delete a,b", "Insert c,d,e,f,g", "Insert h,i"}));
    EXPECT_EQ(stored, (List{"c", "d", "e", "f", "g", "h", "i"}));
    // Stored again unchanged: nothing is sent, nothing is added twice.
    sent.clear();
    EXPECT_EQ(store({"c", "d", "e", "f", "g", "h", "i"}), 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(GroupStore, ARefusedRequestStopsTheStoreAndLosesNothing) {
    connect();
    answerMembers(3);
    const List edited{"c", "d", "e", "f", "g", "h", "i"};
    EXPECT_EQ(store(edited), -1);
    EXPECT_EQ(sent, (List{"Delete a,b", "Insert c,d,e,f,g", "Insert h,i"}));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("Insert attribute failed"), std::string::npos) << ui.errors[0];
    // What the group holds now: the removal and the first batch.
    EXPECT_EQ(stored, (List{"c", "d", "e", "f", "g"}));
    // The next store sends only the refused batch again.
    sent.clear();
    answerMembers(0);
    EXPECT_EQ(store(edited), 0);
    EXPECT_EQ(sent, (List{"Insert h,i"}));
}

TEST_F(GroupStore, ARefusedRemovalSendsNoAddition) {
    connect();
    answerMembers(1);
    EXPECT_EQ(store({"c"}), -1);
    EXPECT_EQ(sent, (List{"Delete a,b"}));
    EXPECT_EQ(stored, (List{"a", "b"}));
}

}  // namespace
