// The stream calls against the simulator with a trace receiver of the
// test's own, and helper processes that use the library at the same time.
#pragma once

#include "tests/client/api/acs_fixture.h"

#include "trace_receiver.h"

#include <quillon/acs_trace.h>

#include <spawn.h>
#include <sys/wait.h>

#include <memory>

extern char** environ;

namespace tracetest {

// A helper process (trace_peer unless named): its standard input held open
// until finish().
class Peer {
public:
    explicit Peer(std::vector<std::string> args, const char* program = QL_TRACE_PEER) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Peer() { finish(); }

    // The peer's next line of output, without its newline.
    std::string line() {
        std::string text;
        char c;
        while (read(output_, &c, 1) == 1 && c != '\n') text += c;
        return text;
    }
    // Everything the peer still writes until it ends.
    std::string rest() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        return text;
    }
    // Lets the peer end; its exit status.
    int finish() {
        if (pid_ <= 0) return -1;
        close(input_);
        close(output_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
};

class TraceStreamsTest : public acstest::AcsTest {
protected:
    static void SetUpTestSuite() {
        AcsTest::SetUpTestSuite();
        // For the whole program: the library keeps its mailslot open.
        receiver = std::make_unique<Receiver>();
    }
    static void TearDownTestSuite() {
        receiver.reset();
        AcsTest::TearDownTestSuite();
    }

    static inline std::unique_ptr<Receiver> receiver;
};

inline std::vector<Record> withCode(const std::vector<Record>& records, uint32_t code) {
    std::vector<Record> out;
    for (const Record& r : records)
        if (r.code == code) out.push_back(r);
    return out;
}

// The PDU text block whose value is of `type`, or none.
inline const Record* pduOf(const std::vector<Record>& records, const std::string& type) {
    for (const Record& r : records)
        if ((r.code == kSent || r.code == kReceived) && r.text().find("value " + type + " ::=") != std::string::npos)
            return &r;
    return nullptr;
}

}  // namespace tracetest
