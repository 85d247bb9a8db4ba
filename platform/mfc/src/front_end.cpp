// Choosing the front end at start, and the message boxes it shows.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

#include <mfc/frontend.h>

#include "message_box.h"
#include "script_driver.h"
#include "terminal_front_end.h"

namespace mfc {
namespace {

// Does not own the front end; `started` or the caller of setFrontEnd does, and must clear this
// before deleting it.
std::atomic<FrontEnd *> current{nullptr};

// What startFrontEnd set up and stopFrontEnd has to undo.
struct Started {
    std::unique_ptr<FrontEnd> frontEnd;
    std::FILE *script = nullptr;  // closed at the end unless standard input
    QlMessageBoxSink previousSink = nullptr;
};
Started started;

int frameworkMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return showMessageBox(owner, text, caption, type);
}

// Takes `--script FILE` out of the arguments; nullptr when absent.
const char *takeScriptArgument(int &argc, char **argv)
{
    // Stops one short of the end, so a final --script without a file is left among the arguments.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0) {
            const char *file = argv[i + 1];
            // Moves the closing null pointer too. For "prog --script f x" with argc 4, x goes to
            // place 1 and the null to place 2, and argc becomes 2.
            for (int j = i; j + 2 <= argc; ++j) {
                argv[j] = argv[j + 2];
            }
            argc -= 2;
            return file;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<FrontEnd> makeScriptDriver(std::FILE *in, std::FILE *out)
{
    return std::make_unique<ScriptDriver>(in, out);
}

void routeMessageBoxes(bool on)
{
    QlSetMessageBoxSink(on ? frameworkMessageBox : nullptr);
}

void setFrontEnd(FrontEnd *frontEnd)
{
    current.store(frontEnd);
}

FrontEnd *frontEnd()
{
    return current.load();
}

int startFrontEnd(int &argc, char **argv)
{
    const char *script = takeScriptArgument(argc, argv);
    // Both input and output must be a terminal; with either one redirected the script driver is
    // used.
    if (script == nullptr && isatty(0) && isatty(1)) {
        started.frontEnd = makeTerminalFrontEnd();
    }
    // Also reached when no terminal front end could be made. The script comes from standard input
    // if none was named or the name is "-".
    if (!started.frontEnd) {
        std::FILE *in = stdin;
        if (script != nullptr && std::strcmp(script, "-") != 0) {
            in = std::fopen(script, "r");
            if (in == nullptr) {
                std::fprintf(stderr, "cannot open the script %s: %s\n", script, std::strerror(errno));
                // Nothing has been installed at this point, so stopFrontEnd has nothing to undo
                // after this failure.
                return 2;
            }
            started.script = in;
        }
        started.frontEnd = std::make_unique<ScriptDriver>(in, stdout);
    }
    setFrontEnd(started.frontEnd.get());
    started.previousSink = QlSetMessageBoxSink(frameworkMessageBox);
    return 0;
}

int stopFrontEnd()
{
    // Makes a call without a start, or a second call, do nothing.
    if (!started.frontEnd) {
        return 0;
    }
    // The sink and the pointer are taken back before the front end is deleted, and the script is
    // closed only after the driver that reads it is gone.
    QlSetMessageBoxSink(started.previousSink);
    setFrontEnd(nullptr);
    started.frontEnd.reset();
    if (started.script != nullptr) {
        std::fclose(started.script);
        started.script = nullptr;
    }
    return 0;
}

}  // namespace mfc
