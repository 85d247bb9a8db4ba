// The status line: one line at the foot of the screen where the terminal
// front end tells a person what no window shows (a help topic asked for,
// say). Each notice has a kind; setting a kind again replaces its text,
// clearing it takes it away. The windows are laid out above the line while
// it holds a notice, so that it hides nothing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "canvas.h"

namespace tui {

class StatusLine {
public:
    // Shows `text` as the notice of `kind` ("help", ...); an empty text
    // clears it.
    void set(const std::string &kind, const std::string &text);
    void clear(const std::string &kind);

    bool empty() const { return notices_.empty(); }
    // The rows it takes at the foot of the screen: 1 with a notice, else 0.
    int rows() const { return empty() ? 0 : 1; }
    // The notices in the order their kinds were first set, joined by " | ".
    std::string text() const;
    // Draws the line on the canvas's last row in reverse video, cut to its
    // width; nothing when there is no notice.
    void draw(Canvas &canvas) const;

private:
    std::vector<std::pair<std::string, std::string>> notices_;  // kind, text
};

// The notice for a help request: the help file and the topic asked for.
// A file too long for `width` columns loses the start of its path, so
// that its name and the topic stay in view.
std::string helpNotice(const std::string &file, unsigned command, unsigned long data, int width);

}  // namespace tui
