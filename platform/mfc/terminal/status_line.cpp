/*
 * Holds at most one notice per kind and shows them joined on the canvas's bottom row. Callers set
 * or clear a kind as its state changes, and draw() builds the line afresh from what is held;
 * helpNotice() only makes a text to pass to set().
 */
#include "status_line.h"

#include <algorithm>

namespace tui {
namespace {

// The requests of the help interface that a notice tells apart (the
// numbers of win32/help.h: this layer is plain code and includes none).
constexpr unsigned kHelpContext = 0x0001;
constexpr unsigned kHelpIndex = 0x0003;
constexpr unsigned kHelpFinder = 0x000B;

std::string whatWasAsked(unsigned command, unsigned long data)
{
    switch (command) {
    case kHelpContext: return "topic " + std::to_string(data);
    case kHelpIndex:
    case kHelpFinder: return "contents";
    default: return "command " + std::to_string(command) + ", data " + std::to_string(data);
    }
}

}  // namespace

void StatusLine::set(const std::string &kind, const std::string &text)
{
    if (text.empty()) {
        clear(kind);
        return;
    }
    // A kind already present keeps its place in the line; one cleared and set again goes to the
    // end.
    auto it = std::find_if(notices_.begin(), notices_.end(), [&](const auto &n) { return n.first == kind; });
    if (it != notices_.end()) {
        it->second = text;
    } else {
        notices_.emplace_back(kind, text);
    }
}

void StatusLine::clear(const std::string &kind)
{
    std::erase_if(notices_, [&](const auto &n) { return n.first == kind; });
}

std::string StatusLine::text() const
{
    std::string out;
    for (const auto &[kind, text] : notices_) {
        out += (out.empty() ? "" : " | ") + text;
    }
    return out;
}

void StatusLine::draw(Canvas &canvas) const
{
    if (empty() || canvas.rows() == 0) {
        return;
    }
    // A clip rectangle left by earlier drawing could hide the bottom row.
    canvas.unclip();
    int row = canvas.rows() - 1;
    std::string line = " " + text();
    // The blanks carry the reversed bar to the right edge; a longer line keeps its length here and
    // write() cuts it.
    line.resize(std::max<size_t>(line.size(), static_cast<size_t>(canvas.cols())), ' ');
    canvas.write(row, 0, line, kReverse, canvas.cols());
}

std::string helpNotice(const std::string &file, unsigned command, unsigned long data, int width)
{
    const std::string head = "Help: ";
    const std::string tail = ", " + whatWasAsked(command, data);
    int room = width - 2 - static_cast<int>(head.size() + tail.size());  // the line's margins
    std::string shown = file;
    // The file's end is kept, as it holds the name: width 40 and topic 12 leave room for 22, so
    // dots and the last 19 characters. With too little room the file stays whole, since a negative
    // room would put substr's start past the end and throw.
    if (room > 3 && static_cast<int>(shown.size()) > room) {
        shown = "..." + shown.substr(shown.size() - (room - 3));
    }
    return head + shown + tail;
}

}  // namespace tui
