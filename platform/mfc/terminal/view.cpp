#include "view.h"

#include <cctype>

namespace tui {
namespace {

// Walks a caption, calling out(ch, isMnemonic) for every shown character.
template <typename Out>
void walkCaption(const std::string &caption, Out out)
{
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            out(caption[i], caption[i] != '&');
        } else if (caption[i] != '&') {
            out(caption[i], false);
        }
    }
}

}  // namespace

std::string plainText(const std::string &caption)
{
    std::string text;
    walkCaption(caption, [&](char ch, bool) { text += ch; });
    return text;
}

char mnemonicOf(const std::string &caption)
{
    char letter = 0;
    walkCaption(caption, [&](char ch, bool mnemonic) {
        if (mnemonic && letter == 0) {
            letter = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
    });
    return letter;
}

int mnemonicColumn(const std::string &caption)
{
    int column = -1;
    int at = 0;
    walkCaption(caption, [&](char, bool mnemonic) {
        if (mnemonic && column < 0) {
            column = at;
        }
        ++at;
    });
    return column;
}

bool takesFocus(const ControlView &control)
{
    switch (control.kind) {
    case ControlKind::Label:
    case ControlKind::Icon:
    case ControlKind::GroupBox:
        return false;
    default:
        return control.enabled && control.visible;
    }
}

// A dialog unit across is a quarter of a character. One tab stop repeats at
// its distance; past the last of several a tab is one space, as the list
// box draws it; with none the stops are every 32 units.
std::string expandTabs(const std::string &text, const std::vector<int> &stops)
{
    std::string out;
    size_t next = 0;
    for (char ch : text) {
        if (ch != '\t') {
            out += ch;
            continue;
        }
        size_t column = out.size() + 1;
        if (stops.size() <= 1) {
            size_t every = stops.empty() ? 8 : std::max<size_t>(static_cast<size_t>(std::max(stops[0], 0)) / 4, 1);
            column = (out.size() / every + 1) * every;
        } else {
            while (next < stops.size() && static_cast<size_t>(std::max(stops[next], 0)) / 4 <= out.size()) {
                ++next;
            }
            if (next < stops.size()) {
                column = static_cast<size_t>(stops[next]) / 4;
            }
        }
        out.append(column - out.size(), ' ');
    }
    return out;
}

}  // namespace tui
