// What the snap-in's directory-class pages store in the security database:
// every attribute each kind's page writes, the numbers past a kind's range
// refused, and the Qserver's rules for Qlink names and Qlink group members.
#include "sdb_client.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace simtest {
namespace {

using AttrPairs = std::vector<std::pair<int32_t, std::string>>;

const char* kConfig =
    "service oam PELMORA#QSRV_OAM#OAM#QSIM\n"
    "user demo demo\n"
    "close-linger 200\n";

struct KindRange {
    uint32_t fileType;
    int32_t first, last;  // the name, then the attributes the pages write
};

class ClassPages : public testing::TestWithParam<KindRange> {};

TEST_P(ClassPages, EveryAttributeOfTheKindIsStoredInOrderAndTheNextNumberRefused) {
    const KindRange k = GetParam();
    auto sim = startSim(kConfig);
    ASSERT_TRUE(sim);
    Sdb db(*sim, "SDB.SALES");
    ASSERT_TRUE(db.ready());

    AttrPairs all{{k.first, "OBJ1"}};
    for (int32_t id = k.first + 1; id <= k.last; ++id) all.push_back({id, "v" + std::to_string(id)});
    {
        SDBAttributeList list{};
        std::vector<SDBAttrHdr> headers;
        for (auto& [id, text] : all) headers.push_back({id, text.data()});
        list = {uint32_t(headers.size()), headers.data()};
        SDBInsertObject r{db.connID, k.fileType, &list};
        ASSERT_EQ(db.failure(SDBInsertObject_PDU, &r), 0);
    }
    EXPECT_EQ(db.select(k.fileType, {{k.first, "obj1"}}).attributes, all);

    // A page's change of its last attribute, then one beyond the kind.
    ASSERT_EQ(db.modify(k.fileType, {{k.first, "OBJ1"}}, {{k.last, "changed"}}), 0);
    EXPECT_EQ(db.select(k.fileType, {{k.first, "OBJ1"}}, {k.last}).attributes, (AttrPairs{{k.last, "changed"}}));
    int32_t attrID = 0;
    Attrs keys{{k.first, "OBJ1"}}, beyond{{k.last + 1, "x"}};
    SDBModifyObject r{db.connID, k.fileType, keys.keys(), beyond.list()};
    EXPECT_EQ(db.failure(SDBModifyObject_PDU, &r, &attrID), SDBERR_ATTRIBUTE_NOT_IN_FILE);
    EXPECT_EQ(attrID, k.last + 1);
}

INSTANTIATE_TEST_SUITE_P(SixKinds, ClassPages,
                         testing::Values(KindRange{userFile, 100, 107}, KindRange{worktopFile, 200, 205},
                                         KindRange{deviceFile, 300, 303}, KindRange{dlistFile, 400, 402},
                                         KindRange{qlinkFile, 500, 510}, KindRange{qlistFile, 600, 601}));

struct NameCase {
    const char* name;
    int32_t error;
};

TEST(ClassPagesQlinks, QlinkNamesAreCheckedPartByPartOnCreateAndRename) {
    auto sim = startSim(kConfig);
    ASSERT_TRUE(sim);
    Sdb db(*sim, "SDB.SALES");
    ASSERT_TRUE(db.ready());
    const NameCase cases[] = {
        {"V1#L1#CSTA#S1", 0},
        {"OLDNAME", 0},  // a plain name of the older form
        {"V2#L2#OAM#S2", 0},  // a Qlink keeps its own service type
        {"VENDOR_IS_13X#L#CSTA#S", SDBERR_VENDOR_NAME_TOO_LONG},
        {"#L#CSTA#S", SDBERR_VENDOR_NAME_TOO_LONG},
        {"V#LINK_NAME_OF_17XX#CSTA#S", SDBERR_LINK_NAME_TOO_LONG},
        {"V#L##S", SDBERR_SERVICE_TYPE_INVALID},
        {"V#L#CSTA", SDBERR_SERVICE_TYPE_INVALID},
        {"V#L#CSTA#S#MORE", SDBERR_SERVICE_TYPE_INVALID},
        {"V#L#CSTA#SERVER_13_XXX", SDBERR_SERVER_NAME_TOO_LONG},
        {"V#L.X#CSTA#S", SDBERR_DOT_IN_KEY},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(db.insert(qlinkFile, {{500, c.name}, {510, "2"}}), c.error) << c.name;
    // A rename is held to the same rules and keeps the object when refused.
    EXPECT_EQ(db.modify(qlinkFile, {{500, "V1#L1#CSTA#S1"}}, {{500, "V1#L1#CSTA#SERVER_13_XXX"}}),
              SDBERR_SERVER_NAME_TOO_LONG);
    EXPECT_EQ(db.modify(qlinkFile, {{500, "V1#L1#CSTA#S1"}}, {{500, "V1#L9#CSTA#S1"}}), 0);
    EXPECT_EQ(db.select(qlinkFile, {{500, "V1#L9#CSTA#S1"}}, {510}).attributes, (AttrPairs{{510, "2"}}));
}

TEST(ClassPagesQlinks, AQlinkGroupTakesCallControlQlinksOnly) {
    auto sim = startSim(kConfig);
    ASSERT_TRUE(sim);
    Sdb db(*sim, "SDB.SALES");
    ASSERT_TRUE(db.ready());
    ASSERT_EQ(db.insert(qlistFile, {{600, "PBXES"}, {601, "V#L1#CSTA#S"}}), 0);
    Attrs keys{{600, "PBXES"}}, good{{601, "V#L2#csta#S"}, {601, "PLAIN"}}, bad{{601, "V#L3#CSTA#S"}, {601, "V#L4#OAM#S"}};
    SDBInsertAttribute add{db.connID, qlistFile, keys.keys(), good.list()};
    EXPECT_EQ(db.failure(SDBInsertAttribute_PDU, &add), 0);
    int32_t attrID = 0;
    SDBInsertAttribute refused{db.connID, qlistFile, keys.keys(), bad.list()};
    EXPECT_EQ(db.failure(SDBInsertAttribute_PDU, &refused, &attrID), SDBERR_QLINK_GROUP_NOT_CSTA);
    EXPECT_EQ(attrID, 601);
    // The refused batch left nothing behind.
    EXPECT_EQ(db.select(qlistFile, {{600, "PBXES"}}, {601}).attributes,
              (AttrPairs{{601, "V#L1#CSTA#S"}, {601, "V#L2#csta#S"}, {601, "PLAIN"}}));
    EXPECT_EQ(db.insert(qlistFile, {{600, "OTHER"}, {601, "V#L#OAM#S"}}), SDBERR_QLINK_GROUP_NOT_CSTA);
    // A member named in full, with its directory context, is judged by its
    // own name: the context is no part of the server's.
    EXPECT_EQ(db.insert(qlistFile, {{600, "FULL"}, {601, "V#L#CSTA#ALPHA.SDB.SALES"}}), 0);
    EXPECT_EQ(db.insert(qlistFile, {{600, "FULL2"}, {601, "V#L#OAM#ALPHA.SDB.SALES"}}), SDBERR_QLINK_GROUP_NOT_CSTA);
    EXPECT_EQ(db.insert(qlistFile, {{600, "FULL3"}, {601, "V#L#CSTA#SERVER_13_XXX.SDB"}}), SDBERR_SERVER_NAME_TOO_LONG);
}

}  // namespace
}  // namespace simtest
