// The script driver: prints every window that opens or changes and runs
// one command of its script whenever the program waits for input.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include <mfc/frontend.h>

namespace mfc {

class ScriptDriver : public FrontEnd {
public:
    // Reads commands from `in` (not closed) and writes the transcript to `out`.
    ScriptDriver(std::FILE *in, std::FILE *out);

    void idle() override;
    void windowClosed(HWND hwnd) override { shown_.erase(hwnd); }
    // The wait cursor's note, as a line of the transcript when it goes on.
    void waitNote(const std::string &note) override;
    // A script file may give a wait up: `expect` of the note, then `escape`.
    void takeInputDuringWait() override;

    // How long `wait` and `expect` give the program, in milliseconds.
    static constexpr DWORD kPatience = 10000;
    // A timer due sooner than this still counts as work to wait for.
    static constexpr DWORD kIdleHorizon = 1000;

private:
    enum class Pending { None, Wait, Expect };

    void show(bool always = false);
    bool onScreen(const std::string &text);
    // Keeps waiting for `wait` or `expect`; false once it is over.
    bool keepWaiting();
    // True while the first command still waits for the program's first window.
    bool awaitingFirstWindow();
    bool readCommand(std::string &command, int &line);
    bool nextCommand(std::string &command);
    void run(const std::string &line);
    [[noreturn]] void fail(const std::string &why, int code = 2);

    std::FILE *in_;
    std::FILE *out_;
    int line_ = 0;
    std::map<HWND, std::string> shown_;
    Pending pending_ = Pending::None;
    std::string expected_;
    DWORD deadline_ = 0;
    DWORD firstWindowDeadline_ = 0;  // 0 until the first command is due
    UINT helpShown_ = QlHelpRequestCount();
    bool fromFile_ = false;  // the script is a file: reading ahead never blocks
    std::string note_;       // the wait cursor's note while it is on
    bool noteSeen_ = false;  // an `expect` of the note ran during this wait
    // A command read ahead during a wait and left for idle time.
    struct Ahead {
        bool read = false;
        bool atEnd = false;  // the script ended there
        std::string text;
        int line = 0;
    } ahead_;
};

}  // namespace mfc
