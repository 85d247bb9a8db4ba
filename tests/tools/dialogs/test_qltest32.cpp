// The call test as a person runs it, under the script driver against the
// simulator: each case a script and the transcript it must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <quillon/acs.h>
#include <quillon/csta.h>

#include "tests/tools/dialogs/program_run.h"

namespace {

using tooltest::caseFile;
using tooltest::expectTranscript;
using tooltest::runScript;
using tooltest::startSimulator;

constexpr const char *kCallControl =
    "service csta PELMORA#CSTA#CSTA#QSIM versions=1-2\n"
    "user demo demo\n"
    "device 201\n"
    "device 202\n";

// One service of each kind of login; the key exchange of the first says
// nothing of it (authType 2), the others tell it.
constexpr const char *kAuthKinds =
    "service csta PELMORA#CSTA#CSTA#KEY versions=1-2\n"
    "service csta PELMORA#CSTA#CSTA#TYPE0 versions=1-2 auth=info auth-type=0 auth-login=OPER0\n"
    "service csta PELMORA#CSTA#CSTA#TYPE1 versions=1-2 auth=info auth-type=1 auth-login=OPER1\n"
    "service csta PELMORA#CSTA#CSTA#TYPE2 versions=1-2 auth=info auth-type=2 auth-login=OPER2\n"
    "service csta PELMORA#CSTA#CSTA#TYPE3 versions=1-2 auth=info auth-type=3 auth-login=OPER3\n";

constexpr const char *kNoCallControl = "service oam PELMORA#QSRV_OAM#OAM#QSIM versions=1-5\n";

struct Case {
    const char *name;
    const char *config;
    std::function<void(qlsim::Simulator &)> disturb;  // before the program starts
    std::function<void(qlsim::Simulator &)> atPause;  // at the script's "@@" line
};

// The CSTA requests the simulator received, by type.
std::vector<uint16_t> cstaRequests(const qlsim::Simulator &sim)
{
    std::vector<uint16_t> types;
    for (const qlsim::ReceivedMessage &m : sim.received())
        if (m.wellFormed && m.header.messageClass == cstaRequest)
            types.push_back(m.header.messageType);
    return types;
}

class CallTest : public ::testing::TestWithParam<Case> {};

TEST_P(CallTest, TranscriptAsKept)
{
    const Case &c = GetParam();
    auto sim = startSimulator(c.config);
    ASSERT_TRUE(sim);
    if (c.disturb)
        c.disturb(*sim);
    const std::string name = std::string("qltest32_") + c.name;
    const tooltest::ProgramRun run =
        runScript(QL_QLTEST32, caseFile(name + ".script"), *sim, [&] {
            if (c.atPause)
                c.atPause(*sim);
        });
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    expectTranscript(name + ".transcript", run.transcript);
}

// The service stops being advertised once the list is filled: the open's
// look-up finds nothing.
void stopAdvertising(qlsim::Simulator &sim)
{
    qlsim::Faults silent;
    silent.drop = qlsim::Faults::Drop::instead;
    sim.setNameServerFaults(silent);
    qlsim::SapFaults noSap;
    noSap.silent = true;
    sim.setSapFaults(noSap);
}

const Case kCases[] = {
    {"dial", kCallControl, nullptr, nullptr},
    {"no_service", kNoCallControl, nullptr, nullptr},
    {"auth_types", kAuthKinds, nullptr, nullptr},
    {"wrong_password", kCallControl, nullptr, nullptr},
    {"server_not_found", kCallControl, nullptr, stopAdvertising},
    {"call_refused", kCallControl, nullptr, nullptr},
    // The confirmation comes as another class: it is no answer, so the wait
    // runs to its bound and says so.
    {"no_answer", kCallControl,
     [](qlsim::Simulator &sim) {
         qlsim::Faults faults;
         faults.onRequest = CSTAMakeCall_PDU;
         faults.answerClass = cstaMonitorEvent;
         sim.setServiceFaults("PELMORA#CSTA#CSTA#QSIM", faults);
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Scripts, CallTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// What the call test asks of the switch: one call made and cleared with the
// ConnectionID its confirmation gave, and nothing left open.
TEST(CallTestOnTheSwitch, CallIsMadeThenClearedAndTheStreamAborted)
{
    auto sim = startSimulator(kCallControl);
    ASSERT_TRUE(sim);
    const tooltest::ProgramRun run = runScript(QL_QLTEST32, caseFile("qltest32_dial.script"), *sim);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(cstaRequests(*sim), (std::vector<uint16_t>{CSTAMakeCall_PDU, CSTAClearConnection_PDU}));
    const auto received = sim->received();
    EXPECT_TRUE(std::any_of(received.begin(), received.end(), [](const qlsim::ReceivedMessage &m) {
        return m.wellFormed && m.header.messageClass == acsRequest &&
               m.header.messageType == ACSAbortStream_PDU;
    }));
    for (const qlsim::ConnectionInfo &info : sim->connections())
        EXPECT_FALSE(info.open && info.live) << info.service;
}

}  // namespace
