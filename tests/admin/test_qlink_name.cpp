// A Qlink's name taken apart and put together, and the service type its
// operations mask follows.
#include "admin/dialogs/qlink_name.h"

#include <gtest/gtest.h>

namespace {

using namespace qladmin;

TEST(QlinkName, TakingApartStopsAtAMissingOrLeadingSeparator) {
    const struct {
        const char* name;
        QlinkNameParts parts;
    } cases[] = {
        {"V#L#CSTA#S", {"V", "L", "CSTA", "S"}},
        {"V#L#OAM#S", {"V", "L", "OAM", "S"}},
        {"V#L#CSTA#S#T", {"V", "L", "CSTA", "S#T"}},  // the server part is what is left
        {"V#L#CSTA#", {"V", "L", "CSTA", ""}},
        {"V#L#CSTA", {"V", "L", "", ""}},  // no server: the type is not known either
        {"V##CSTA#S", {"V", "", "", ""}},
        {"#L#CSTA#S", {"", "", "", ""}},
        {"PLAIN", {"", "", "", ""}},
        {"", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        const QlinkNameParts p = splitQlinkName(c.name);
        EXPECT_EQ(p.vendor, c.parts.vendor) << c.name;
        EXPECT_EQ(p.link, c.parts.link) << c.name;
        EXPECT_EQ(p.serviceType, c.parts.serviceType) << c.name;
        EXPECT_EQ(p.server, c.parts.server) << c.name;
    }
    EXPECT_EQ(joinQlinkName({"V", "L", "OAM", "S"}), "V#L#OAM#S");
}

TEST(QlinkName, APartMayHoldNeitherSeparatorNorDot) {
    EXPECT_EQ(qlinkPartFault("LINK1"), 0);
    EXPECT_EQ(qlinkPartFault(""), 0);
    EXPECT_EQ(qlinkPartFault("A#B"), 217);
    EXPECT_EQ(qlinkPartFault("A.B"), 551);
    EXPECT_EQ(qlinkPartFault("A.#B"), 217);  // the separator is named first
}

}  // namespace
