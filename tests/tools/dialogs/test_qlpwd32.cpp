// The password program as a person runs it, under the script driver against
// the simulator: each case a script and the transcript it must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/tools/dialogs/program_run.h"

namespace {

using tooltest::caseFile;
using tooltest::expectTranscript;
using tooltest::runScript;
using tooltest::startSimulator;

constexpr const char *kAdministration =
    "service oam PELMORA#QSRV_OAM#OAM#QSIM versions=1-5\n"
    "user demo demo\n";

// Only the names of the Qserver's administration service, in exactly this
// letter case, are listed: the others differ in vendor, service, type or case.
constexpr const char *kManyServices =
    "service oam PELMORA#QSRV_OAM#OAM#BETA versions=1-5\n"
    "service oam PELMORA#QSRV_OAM#OAM#ALPHA versions=1-5\n"
    "advertise oam pelmora#qsrv_oam#oam#LOWER\n"
    "advertise oam OTHER#QSRV_OAM#OAM#VENDOR\n"
    "advertise oam PELMORA#CSRV_OAM#OAM#SERVICE\n"
    "advertise oam PELMORA#QSRV_OAM#CSTA#TYPE\n"
    "advertise oam NOHASH\n";

constexpr const char *kCallControlOnly = "service csta PELMORA#CSTA#CSTA#QSIM versions=1-2\n";

struct Case {
    const char *name;
    const char *config;
};

class PasswordProgram : public ::testing::TestWithParam<Case> {};

TEST_P(PasswordProgram, TranscriptAsKept)
{
    const Case &c = GetParam();
    auto sim = startSimulator(c.config);
    ASSERT_TRUE(sim);
    const std::string name = std::string("qlpwd32_") + c.name;
    const tooltest::ProgramRun run = runScript(QL_QLPWD32, caseFile(name + ".script"), *sim);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    expectTranscript(name + ".transcript", run.transcript);
}

const Case kCases[] = {
    // Text 3, then 5, then 4: the order of the checks; every change then
    // ends in text 9, and typed letters are upper case.
    {"checks", kAdministration},
    {"no_servers", kCallControlOnly},
    {"listing", kManyServices},
};

INSTANTIATE_TEST_SUITE_P(Scripts, PasswordProgram, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

bool contains(const std::vector<uint8_t> &bytes, const char *text)
{
    const size_t n = std::strlen(text);
    return std::search(bytes.begin(), bytes.end(), text, text + n) != bytes.end();
}

// The new passwords of the changes go nowhere: not to the network, not to
// the program's own output.
TEST(PasswordSecrecy, NewPasswordNeverLeavesTheProgram)
{
    auto sim = startSimulator(kAdministration);
    ASSERT_TRUE(sim);
    const tooltest::ProgramRun run = runScript(QL_QLPWD32, caseFile("qlpwd32_checks.script"), *sim);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const char *secret : {"SECRET1", "OTHER"}) {
        for (const qlsim::ReceivedMessage &m : sim->received())
            EXPECT_FALSE(contains(m.raw, secret)) << secret;
        EXPECT_EQ(run.errors.find(secret), std::string::npos) << secret;
    }
}

}  // namespace
