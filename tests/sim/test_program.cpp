// The simulator program: "ready" once it serves the default configuration,
// and a clean end on the end of its input or on SIGTERM.
#include "raw_client.h"

#include <gtest/gtest.h>

#include <ipxnet/address.h>
#include <quillon/acs.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace simtest {
namespace {

// An offset no network uses now: where a simulator could start.
uint16_t freeOffset() {
    std::string error;
    auto probe = qlsim::Simulator::startOnFreeOffset(qlsim::Config{}, error);
    EXPECT_TRUE(probe) << error;
    return probe ? probe->portOffset() : 0;
}

class Program {
public:
    explicit Program(std::vector<std::string> args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv{const_cast<char*>(QLSIM_PROGRAM)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(QLSIM_PROGRAM, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Program() {
        closeInput();
        if (output_ >= 0) close(output_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Everything it printed until its output ends or a line is complete.
    std::string firstLine() {
        std::string line;
        char c;
        while (read(output_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    void write(const std::string& text) { ASSERT_EQ(::write(input_, text.data(), text.size()), ssize_t(text.size())); }
    void closeInput() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }
    void signal(int s) { kill(pid_, s); }
    // The exit status, or -1 when it has not ended within `ms`.
    int exitStatus(int ms) {
        for (int waited = 0; waited < ms; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    bool reaped_ = false;
};

// The program serving the default configuration. An offset found free can
// be taken by another test program before the simulator binds it, so a start
// that fails is tried again on another offset.
std::unique_ptr<Program> startReady(uint16_t& offset, std::vector<std::string> options = {}) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        offset = freeOffset();
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-", std::to_string(offset)});
        auto program = std::make_unique<Program>(args);
        if (program->firstLine() == "ready") return program;
    }
    return nullptr;
}

TEST(SimProgram, ServesTheDefaultUntilItsInputEnds) {
    uint16_t offset = 0;
    auto started = startReady(offset);
    ASSERT_TRUE(started);
    Program& program = *started;
    ipxnet::Settings settings;
    settings.port_offset = offset;
    const auto replies = sapQuery(settings, 1, 0x0559);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0].size(), 66u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&replies[0][4])), "PELMORA#CSTA#CSTA#QSIM");
    program.closeInput();
    EXPECT_EQ(program.exitStatus(5000), 0);
}

TEST(SimProgram, EndsOnSigterm) {
    uint16_t offset = 0;
    auto started = startReady(offset);
    ASSERT_TRUE(started);
    Program& program = *started;
    program.signal(SIGTERM);
    EXPECT_EQ(program.exitStatus(5000), 0);
}

TEST(SimProgram, LogNamesEachRequestAndWhereItCameIn) {
    uint16_t offset = 0;
    auto started = startReady(offset, {"--log"});
    ASSERT_TRUE(started);
    ipxnet::Settings settings;
    settings.port_offset = offset;
    auto client = SpxClient::connect(settings, ipxnet::local_ipx_address(0x4000, settings));
    ASSERT_TRUE(client);
    ACSNameSrvRequest request{};
    request.streamType = cstaStream;
    ASSERT_TRUE(client->request(ACSNameSrvRequest_PDU, &request));
    EXPECT_EQ(started->firstLine(), "qlsim: name server: ACSNameSrvRequest");
    started->closeInput();
    EXPECT_EQ(started->exitStatus(5000), 0);
}

// Commands come a line each, also when a line arrives in pieces; an unknown
// one is skipped and the next still runs. No stream listens here, so the
// alarm reaches none.
TEST(SimProgram, RaisesAnAlarmOnACommandLine) {
    uint16_t offset = 0;
    auto started = startReady(offset);
    ASSERT_TRUE(started);
    started->write("no-such-command\nala");
    started->write("rm Qlink LINK1 down\n");
    EXPECT_EQ(started->firstLine(), "alarm 0");
    started->write("alarm\n");
    EXPECT_EQ(started->firstLine(), "alarm 0");
    started->write("requests\n");
    EXPECT_EQ(started->firstLine(), "requests end");
    started->closeInput();
    EXPECT_EQ(started->exitStatus(5000), 0);
}

// "failure SERVICE [ERROR]" sends the server's failure event on the newest
// open stream of the service and names its connection; with none open, or
// with a malformed line, nothing is sent.
TEST(SimProgram, SendsAFailureEventOnTheNewestStreamOfAService) {
    uint16_t offset = 0;
    auto started = startReady(offset);
    ASSERT_TRUE(started);
    ipxnet::Settings settings;
    settings.port_offset = offset;
    const auto address = ipxnet::local_ipx_address(0x4002, settings);  // the default's QSIM administration
    auto older = openStream(settings, address, "PELMORA#QSRV_OAM#OAM#QSIM", oamStream);
    auto newer = openStream(settings, address, "PELMORA#QSRV_OAM#OAM#QSIM", oamStream);
    ASSERT_TRUE(older && newer);

    started->write("failure PELMORA#CSTA#CSTA#QSIM 43\n");
    EXPECT_EQ(started->firstLine(), "failure 0");
    started->write("failure pelmora#qsrv_oam#oam#qsim 43\n");
    const std::string named = "failure " + std::to_string(newer->id());
    EXPECT_EQ(started->firstLine(), named);
    Reply failure;
    ASSERT_TRUE(receiveReply(*newer, failure));
    expectHeader(failure, acsEvent, ACSUniversalFailureEvent_PDU, 0);
    ASSERT_TRUE(failure.value);
    EXPECT_EQ(failure.as<ACSUniversalFailureEvent>().error, 43);
    Bytes none;
    EXPECT_EQ(older->receive(none, 200), SpxClient::Got::timedOut);

    // Without an error the event carries 0; a malformed line sends nothing.
    started->write("failure\nfailure PELMORA#QSRV_OAM#OAM#QSIM x\nfailure PELMORA#QSRV_OAM#OAM#QSIM 1 2\n");
    started->write("failure PELMORA#QSRV_OAM#OAM#QSIM\n");
    EXPECT_EQ(started->firstLine(), named);
    Reply second;
    ASSERT_TRUE(receiveReply(*newer, second));
    ASSERT_TRUE(second.value);
    EXPECT_EQ(second.as<ACSUniversalFailureEvent>().error, 0);
    EXPECT_EQ(newer->receive(none, 200), SpxClient::Got::timedOut);
    started->closeInput();
    EXPECT_EQ(started->exitStatus(5000), 0);
}

TEST(SimProgram, RefusesBadArguments) {
    for (auto args : {std::vector<std::string>{"/no/such/file"},
                      std::vector<std::string>{"-", "70000"},
                      std::vector<std::string>{"-", "1", "extra"}}) {
        Program program(args);
        EXPECT_EQ(program.firstLine(), "");  // never ready
        EXPECT_NE(program.exitStatus(5000), 0);
    }
}

}  // namespace
}  // namespace simtest
