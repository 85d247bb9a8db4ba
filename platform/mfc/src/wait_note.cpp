// The wait cursor has no picture on a terminal or in a transcript: the front
// end shows a note in its place, and a wait that dispatches only its own
// messages asks for the person's keys here, since the front ends read keys
// only in a modal loop's idle time, which such a wait never reaches.
#include "wait_note.h"

#include <string>

#include <mfc/frontend.h>

namespace mfc {
namespace {

// The class library's own note, for a program that gives none.
constexpr const char *kPleaseWait = "Please wait...";

std::string note;  // the program's note; the window thread's alone
bool shown = false;

const std::string &currentNote()
{
    static const std::string fallback = kPleaseWait;
    return note.empty() ? fallback : note;
}

}  // namespace

void setWaitNote(const std::string &text)
{
    note = text;
    if (FrontEnd *fe = frontEnd(); fe != nullptr && shown) {
        fe->waitNote(currentNote());
    }
}

void waitCursorShown(bool on)
{
    shown = on;
    if (FrontEnd *fe = frontEnd()) {
        fe->waitNote(on ? currentNote() : std::string());
    }
}

void takeInputDuringWait()
{
    if (FrontEnd *fe = frontEnd()) {
        fe->takeInputDuringWait();
    }
}

}  // namespace mfc
