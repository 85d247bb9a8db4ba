// The script driver. See README.md for its commands and transcript.
#include "script_driver.h"

#include <cstdlib>
#include <vector>

#include <sys/stat.h>

#include "dialog_manager.h"

namespace mfc {
namespace {

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A word, or a text in double quotes with the escapes \" \\ \n \t.
std::string takeArgument(std::string &rest)
{
    rest = trim(rest);
    std::string out;
    if (!rest.empty() && rest[0] == '"') {
        size_t i = 1;
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            if (rest[i] == '\\' && i + 1 < rest.size()) {
                char c = rest[++i];
                out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
            } else {
                out += rest[i];
            }
        }
        rest = i < rest.size() ? rest.substr(i + 1) : std::string();
        return out;
    }
    size_t end = rest.find_first_of(" \t");
    out = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end);
    return out;
}

// The rest of the line as one text: quoted, or as it stands.
std::string takeText(std::string &rest)
{
    std::string t = trim(rest);
    if (!t.empty() && t[0] == '"') {
        return takeArgument(rest);
    }
    rest.clear();
    return t;
}

int entryIndex(HWND control, const std::string &entry)
{
    if (entry.size() > 1 && entry[0] == '#') {
        return std::atoi(entry.c_str() + 1);
    }
    char name[32];
    GetClassNameA(control, name, sizeof name);
    bool combo = std::string(name) == WC_COMBOBOX;
    LPARAM text = reinterpret_cast<LPARAM>(entry.c_str());
    LRESULT exact = SendMessageA(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
    if (exact >= 0) {
        return static_cast<int>(exact);
    }
    return static_cast<int>(SendMessageA(control, combo ? CB_FINDSTRING : LB_FINDSTRING, static_cast<WPARAM>(-1), text));
}

// The control of the window with the id written in a command, or nullptr.
HWND controlNamed(HWND window, const std::string &id)
{
    char *end = nullptr;
    long n = std::strtol(id.c_str(), &end, 10);
    return id.empty() || *end != '\0' ? nullptr : findControl(window, static_cast<int>(n));
}

// The character an edit shows for each one typed, or 0 when it shows them
// as they are (and for any other control).
char passwordMask(HWND control)
{
    char name[32];
    if (control == nullptr || GetClassNameA(control, name, sizeof name) == 0 || std::string(name) != WC_EDIT) {
        return 0;
    }
    return static_cast<char>(SendMessageA(control, EM_GETPASSWORDCHAR, 0, 0));
}

// The command as the transcript shows it: what is typed into a password
// edit appears masked, as the window shows it.
std::string echoOf(const std::string &line)
{
    std::string rest = line;
    std::string command = takeArgument(rest);
    HWND window = activeWindow();
    if (command == "type" || command == "set") {
        std::string id = takeArgument(rest);
        if (char mask = passwordMask(controlNamed(window, id))) {
            std::string text = takeText(rest);
            return command + " " + id + " " + (text.empty() ? std::string("\"\"") : std::string(text.size(), mask));
        }
    } else if (command == "key") {
        HWND focus = GetFocus();
        char mask = passwordMask(focus);
        if (takeArgument(rest).size() == 1 && mask != 0 && topLevelOf(focus) == window) {
            return std::string("key ") + mask;
        }
    }
    return line;
}

int keyNamed(const std::string &name, bool &shift)
{
    shift = name == "shift-tab";
    if (name == "enter") return VK_RETURN;
    if (name == "escape") return VK_ESCAPE;
    if (name == "tab" || name == "shift-tab") return VK_TAB;
    if (name == "space") return VK_SPACE;
    if (name == "backspace") return VK_BACK;
    return name.size() == 1 ? static_cast<unsigned char>(name[0]) : -1;
}

}  // namespace

ScriptDriver::ScriptDriver(std::FILE *in, std::FILE *out) : in_(in), out_(out)
{
    // A file, or a stream in memory (no descriptor): neither blocks.
    struct stat info {};
    const int fd = fileno(in);
    fromFile_ = fd < 0 || (fstat(fd, &info) == 0 && S_ISREG(info.st_mode));
}

void ScriptDriver::show(bool always)
{
    for (HWND w : openWindows()) {
        if (!IsWindowVisible(w)) {
            continue;
        }
        std::string text = renderWindow(describeWindow(w));
        auto it = shown_.find(w);
        if (always ? w == activeWindow() : (it == shown_.end() || it->second != text)) {
            std::fputs(text.c_str(), out_);
            shown_[w] = text;
        }
    }
    // Help has no window of its own: each request is shown as it comes.
    for (UINT n = QlHelpRequestCount(); helpShown_ < n; ++helpShown_) {
        QL_HELP_REQUEST request;
        if (QlGetHelpRequest(helpShown_, &request)) {
            std::fprintf(out_, "=== help \"%s\" command %u data %lu\n", request.file, request.command,
                         static_cast<unsigned long>(request.data));
        }
    }
    std::fflush(out_);
}

void ScriptDriver::waitNote(const std::string &note)
{
    note_ = note;
    noteSeen_ = false;
    if (note.empty()) {
        return;
    }
    show();  // what the program did before it began to wait comes first
    std::fprintf(out_, "=== wait \"%s\"\n", note.c_str());
    std::fflush(out_);
}

bool ScriptDriver::onScreen(const std::string &text)
{
    for (HWND w : openWindows()) {
        if (IsWindowVisible(w) && renderWindow(describeWindow(w)).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void ScriptDriver::fail(const std::string &why, int code)
{
    show();
    std::fprintf(out_, "!!! line %d: %s\n", line_, why.c_str());
    std::fprintf(stderr, "script line %d: %s\n", line_, why.c_str());
    std::fflush(out_);
    std::fflush(stderr);
    // The program is in the middle of a handler: end it without unwinding.
    std::_Exit(code);
}

bool ScriptDriver::keepWaiting()
{
    DWORD now = GetTickCount();
    if (pending_ == Pending::Expect && onScreen(expected_)) {
        pending_ = Pending::None;
        return false;
    }
    DWORD idle = QlIdleTime();
    if (pending_ == Pending::Wait && idle > kIdleHorizon) {
        pending_ = Pending::None;
        return false;
    }
    if (static_cast<int32_t>(now - deadline_) >= 0) {
        fail(pending_ == Pending::Wait ? "the program did not become idle" : "not shown: \"" + expected_ + "\"");
    }
    DWORD left = deadline_ - now;
    QlWaitMessage(std::min<DWORD>(left, pending_ == Pending::Expect ? 50 : std::min(idle, left)));
    return true;
}

// A program may do start-up work in loops of its own before it shows its
// first window (a console connecting to its server, say), and those loops
// ask for input too: the script's first command waits for a window to act
// on, as a person would, up to the usual patience.
bool ScriptDriver::awaitingFirstWindow()
{
    if (line_ != 0 || activeWindow() != nullptr) {
        return false;
    }
    DWORD now = GetTickCount();
    if (firstWindowDeadline_ == 0) {
        firstWindowDeadline_ = now + kPatience;
    }
    if (static_cast<int32_t>(now - firstWindowDeadline_) >= 0) {
        return false;  // the script meets what there is
    }
    QlWaitMessage(50);
    return true;
}

void ScriptDriver::idle()
{
    show();
    // Queued messages are the rest of the program's answer to the last
    // command: they run first. A timer is the program's own later work and
    // does not hold the next command back, due or not; only `wait` waits
    // for it. Whether a timer is already due depends on the machine's
    // speed, and the transcript must not.
    if (QlMessageQueued()) {
        return;
    }
    if (pending_ != Pending::None && keepWaiting()) {
        return;
    }
    if (awaitingFirstWindow()) {
        return;
    }
    std::string line;
    if (!nextCommand(line)) {
        if (activeWindow() == nullptr) {
            // No window is shown, only the program's own loop runs: the script ends it.
            PostQuitMessage(0);
            return;
        }
        fail("the script ended while a window is open", 3);
    }
    std::fprintf(out_, "> %s\n", echoOf(line).c_str());
    run(line);
}

// Reads the script's next command from the file, comments and blank lines
// skipped, counting lines in `line`; false at its end.
bool ScriptDriver::readCommand(std::string &command, int &line)
{
    for (;;) {
        char buffer[4096];
        ++line;
        if (std::fgets(buffer, sizeof buffer, in_) == nullptr) {
            return false;
        }
        command = trim(buffer);
        if (!command.empty() && command[0] != '#') {
            return true;
        }
    }
}

// The next command: the one read ahead during a wait, else the file's next.
bool ScriptDriver::nextCommand(std::string &command)
{
    if (!ahead_.read) {
        return readCommand(command, line_);
    }
    ahead_.read = false;
    line_ = ahead_.line;
    command = ahead_.text;
    return !ahead_.atEnd;
}

// A script's say in a wait of the program's own. Only a script that has
// seen the wait, by an `expect` of its note's text, may give it up, with
// `escape`; every other command waits for idle time as it would without
// the wait, so that the transcript does not depend on how long a reply
// takes. Reading ahead needs a script file, which never blocks.
void ScriptDriver::takeInputDuringWait()
{
    if (note_.empty() || !fromFile_ || pending_ != Pending::None) {
        return;
    }
    for (;;) {
        if (!ahead_.read) {
            ahead_.line = line_;
            ahead_.atEnd = !readCommand(ahead_.text, ahead_.line);
            ahead_.read = true;
        }
        if (ahead_.atEnd) {
            return;
        }
        std::string rest = ahead_.text;
        std::string command = takeArgument(rest);
        bool seesNote = command == "expect" && note_.find(takeText(rest)) != std::string::npos;
        bool givesUp = noteSeen_ && command == "escape";
        if (!seesNote && !givesUp) {
            return;
        }
        std::string line;
        nextCommand(line);
        std::fprintf(out_, "> %s\n", echoOf(line).c_str());
        std::fflush(out_);
        noteSeen_ = seesNote;
        if (givesUp) {
            if (HWND active = activeWindow()) {
                PostMessageA(active, WM_KEYDOWN, VK_ESCAPE, 0);
            }
            return;
        }
    }
}

void ScriptDriver::run(const std::string &line)
{
    std::string rest = line;
    std::string command = takeArgument(rest);
    HWND window = activeWindow();
    std::string error;
    auto control = [&]() {
        std::string id = takeArgument(rest);
        HWND c = controlNamed(window, id);
        if (c == nullptr) {
            fail("no control " + id + " in the active window");
        }
        return c;
    };
    bool ok = true;
    if (command == "type") {
        HWND c = control();
        ok = user::typeText(c, takeText(rest), &error);
    } else if (command == "set") {
        HWND c = control();
        ok = user::replaceText(c, takeText(rest), &error);
    } else if (command == "click") {
        ok = user::click(control(), &error);
    } else if (command == "check" || command == "uncheck") {
        ok = user::setCheck(control(), command == "check", &error);
    } else if (command == "select" || command == "add" || command == "dblclick") {
        HWND c = control();
        std::string entry = takeText(rest);
        int index = entryIndex(c, entry);
        if (index < 0) {
            fail("no entry \"" + entry + "\"");
        }
        ok = command == "dblclick" ? user::doubleClick(c, index, &error)
                                   : user::select(c, index, command == "add", &error);
    } else if (command == "key" || command == "enter" || command == "escape" || command == "tab") {
        std::string name = command == "key" ? takeArgument(rest) : command;
        bool shift = false;
        int vk = keyNamed(name, shift);
        if (vk < 0) {
            fail("no key \"" + name + "\"");
        }
        ok = user::key(window, vk, shift, &error);
    } else if (command == "wait" || command == "expect") {
        pending_ = command == "wait" ? Pending::Wait : Pending::Expect;
        expected_ = takeText(rest);
        deadline_ = GetTickCount() + kPatience;
    } else if (command == "show") {
        show(true);
    } else if (command == "advance") {
        // The program's clock moves on at once: its timers due by then fire.
        std::string ms = takeArgument(rest);
        char *end = nullptr;
        unsigned long n = std::strtoul(ms.c_str(), &end, 10);
        if (ms.empty() || *end != '\0' || n > 0x7FFFFFFFul) {
            fail("no number of milliseconds \"" + ms + "\"");
        }
        QlAdvanceTickCount(static_cast<DWORD>(n));
    } else {
        fail("unknown command \"" + command + "\"");
    }
    if (!ok) {
        fail(error);
    }
}

}  // namespace mfc
