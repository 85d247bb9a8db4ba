// Every PDU of the drvr, qoam, csrv and sdb modules survives encode, decode
// and re-encode with every field intact, and each library carries exactly
// the PDUs it should.
#include "codec_test_util.h"
#include "every_pdu.h"

#include "client/asn1/modules.h"

#include <gtest/gtest.h>

namespace ql::asn1 {
namespace {

using test::decode;
using test::encode;

struct ModuleCase {
    const char* label;
    const Module* module;
    unsigned pduCount;
};

const ModuleCase modules[] = {
    {"drvr", &drvr_asn_tbl, 3},
    {"qoam client", &qoam_asn_tbl, 44},
    {"qoam unix", &qoam_unix_asn_tbl, 69},
    {"csrv", &csrv_asn_tbl, 11},
    {"sdb", &sdb_asn_tbl, 52},
};

TEST(AdminModules, EveryPduRoundTrips) {
    for (const ModuleCase& c : modules) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(c.module->pduCount, c.pduCount);
        // Full message-rate lists make some qoam answers larger than 4096.
        test::expectEveryPduRoundTrips(*c.module, 64 * 1024);
    }
}

TEST(AdminModules, PduNumbersOutsideTheModuleFail) {
    const uint8_t anything[64] = {};
    const test::Bytes nullPdu{0x30, 0x02, 0x05, 0x00};
    for (const ModuleCase& c : modules) {
        SCOPED_TRACE(c.label);
        for (unsigned pdu : {0u, c.pduCount + 1}) {
            EXPECT_EQ(encode(*c.module, pdu, anything).status, CodecStatus::badPdu) << pdu;
            EXPECT_EQ(decode(*c.module, pdu, nullPdu).status, CodecStatus::badPdu) << pdu;
        }
    }
}

TEST(AdminModules, EachLibraryGetsItsOwnDescriptions) {
    EXPECT_EQ(moduleDescription(ModuleId::drvr, Library::client), &drvr_asn_tbl);
    EXPECT_EQ(moduleDescription(ModuleId::drvr, Library::unixClient), &drvr_asn_tbl);
    EXPECT_EQ(moduleDescription(ModuleId::qoam, Library::client), &qoam_asn_tbl);
    EXPECT_EQ(moduleDescription(ModuleId::qoam, Library::unixClient), &qoam_unix_asn_tbl);
    EXPECT_EQ(moduleDescription(ModuleId::csrv, Library::client), &csrv_asn_tbl);
    EXPECT_EQ(moduleDescription(ModuleId::sdb, Library::client), &sdb_asn_tbl);
    // The Unix library has no CSTA-server or security-database messages.
    EXPECT_EQ(moduleDescription(ModuleId::csrv, Library::unixClient), nullptr);
    EXPECT_EQ(moduleDescription(ModuleId::sdb, Library::unixClient), nullptr);
    // Both qoam descriptions share PDUs 1-44.
    for (unsigned pdu = 1; pdu <= 44; ++pdu)
        EXPECT_EQ(pduType(qoam_asn_tbl, pdu), pduType(qoam_unix_asn_tbl, pdu));
}

}  // namespace
}  // namespace ql::asn1
