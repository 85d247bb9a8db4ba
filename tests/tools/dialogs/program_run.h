// Runs a dialog program under the script driver against a simulator, the
// way a person would start it, and compares its transcript with the one
// kept beside the test.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sim/simulator.h"

namespace tooltest {

struct ProgramRun {
    std::string transcript;  // standard output
    std::string errors;      // standard error
    int exitCode = -1;       // -1: killed, or it never ran
};

// Called when the script reaches a line "@@ TEXT" and TEXT is in the
// transcript: the script goes on after it returns, so the test can change
// the simulator at a known point of the dialogue.
using Pause = std::function<void()>;

// `program` with `--script -`, the script on its standard input, on the
// simulator's network. A program that runs longer than a minute is killed.
ProgramRun runScript(const std::string &program, const std::string &script,
                     const qlsim::Simulator &sim, const Pause &atPause = {});

// The simulator serving `configText`; a test failure when it cannot start.
std::unique_ptr<qlsim::Simulator> startSimulator(const std::string &configText);

// The contents of cases/<name>, or "" with a test failure.
std::string caseFile(const std::string &name);

// Compares `actual` with cases/<name>. With QL_UPDATE_TRANSCRIPTS set the
// file is rewritten instead, for a reviewer to read in the change.
void expectTranscript(const std::string &name, const std::string &actual);

}  // namespace tooltest
