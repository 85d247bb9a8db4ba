/*
 * Runs a program against a simulator, feeds it a script on standard input, gathers both outputs
 * and its exit code, and compares transcripts with stored case files. A script is sent in parts:
 * at each pause line the runner waits until the program has printed the text named there, then
 * calls back so that the test can act on the simulator in mid-run. One deadline spans all parts,
 * and a program that overruns it is killed.
 */
#include "tests/tools/dialogs/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

extern char **environ;

namespace tooltest {

namespace {

constexpr auto kRunLimit = std::chrono::seconds(60);

// The environment of the test with the simulator's network settings.
std::vector<std::string> environmentFor(const qlsim::Simulator &sim)
{
    // Inherited QL_IPX_ settings are dropped, so that only this simulator's port offset reaches
    // the program.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QL_IPX_", 7) != 0)
            env.emplace_back(*e);
    env.push_back("QL_IPX_PORT_OFFSET=" + std::to_string(sim.portOffset()));
    return env;
}

// Reads both outputs until the program closes them (or, with `until`, until
// the transcript holds it) or the deadline passes.
bool collect(pollfd (&fds)[2], ProgramRun &run, std::chrono::steady_clock::time_point deadline,
             const std::string &until = {})
{
    std::string *sinks[2] = {&run.transcript, &run.errors};
    // An end closed during an earlier call is already -1 and is not counted again.
    int open = (fds[0].fd >= 0) + (fds[1].fd >= 0);
    while (open > 0) {
        // Looked for before polling, since an earlier read may have brought the text already. The
        // search covers the whole transcript, not just new output.
        if (!until.empty() && run.transcript.find(until) != std::string::npos)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (poll(fds, 2, static_cast<int>(left.count())) < 0)
            return false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            // A hang-up without data also gets here; read then returns 0 and marks the end.
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                // poll skips negative descriptors. runScript still holds the real one and closes
                // it.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

}  // namespace

ProgramRun runScript(const std::string &program, const std::string &script,
                     const qlsim::Simulator &sim, const Pause &atPause)
{
    ProgramRun run;
    int in[2], out[2], err[2];
    // Close-on-exec leaves the child only its dup2 copies. If it inherited in[1], it would never
    // see its input end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> env = environmentFor(sim);
    std::vector<char *> envp;
    // These pointers refer into `env`, which must stay unchanged until the spawn.
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program, option = "--script", from = "-";
    char *argv[] = {name.data(), option.data(), from.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held the write ends, collect would never see the outputs close.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        ADD_FAILURE() << program << ": " << std::strerror(spawned);
        close(in[1]), close(out[0]), close(err[0]);
        return run;
    }
    // A script is small: the pipe takes each part whole; closing it ends the input.
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string rest = script;
    bool finished = true;
    for (;;) {
        // In "a\n@@ Done\nb\n" the pause is found at 1: "a\n" is sent, "Done" awaited, and "b\n"
        // remains. The match needs a newline in front, so a pause line opening the script or
        // directly following another is sent as input.
        const size_t pause = rest.find("\n@@ ");
        const std::string part = rest.substr(0, pause == std::string::npos ? rest.size() : pause + 1);
        if (write(in[1], part.data(), part.size()) != static_cast<ssize_t>(part.size()))
            ADD_FAILURE() << "the script did not reach " << program;
        if (pause == std::string::npos)
            break;
        const size_t textStart = pause + 4, textEnd = rest.find('\n', textStart);
        const std::string text = rest.substr(textStart, textEnd - textStart);
        rest = textEnd == std::string::npos ? std::string() : rest.substr(textEnd + 1);
        finished = collect(fds, run, deadline, text);
        if (!finished)
            break;
        if (atPause)
            atPause();
    }
    close(in[1]);
    finished = finished && collect(fds, run, deadline);
    close(out[0]);
    close(err[0]);
    if (!finished) {
        // Must come before waitpid, which would otherwise block on a program that is still
        // running.
        kill(pid, SIGKILL);
        ADD_FAILURE() << program << " did not finish within the limit";
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for a run that was killed or ended by a signal.
    run.exitCode = finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::unique_ptr<qlsim::Simulator> startSimulator(const std::string &configText)
{
    std::string error;
    const auto config = qlsim::Config::parse(configText, error);
    if (!config) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto sim = qlsim::Simulator::startOnFreeOffset(*config, error);
    if (!sim)
        ADD_FAILURE() << error;
    return sim;
}

std::string caseFile(const std::string &name)
{
    std::ifstream in(std::string(QL_DIALOG_CASES) + "/" + name);
    if (!in) {
        ADD_FAILURE() << "no case file " << name;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void expectTranscript(const std::string &name, const std::string &actual)
{
    const std::string path = std::string(QL_DIALOG_CASES) + "/" + name;
    // Setting the variable, even to an empty value, rewrites the stored transcript and compares
    // nothing.
    if (std::getenv("QL_UPDATE_TRANSCRIPTS")) {
        std::ofstream(path) << actual;
        return;
    }
    EXPECT_EQ(actual, caseFile(name)) << "transcript of " << name;
}

}  // namespace tooltest
