// Places a window's controls on a character screen. Templates carry no
// coordinates we can use, so the layout follows the template order: a label
// stands beside the field that follows it, check boxes, group headings and
// lone texts take a line each, and the push buttons share a row at the
// bottom. The window is a framed box centred on the screen; when it is
// taller than the screen its inside scrolls to keep the focus in view.
#pragma once

#include <vector>

#include "view.h"

namespace tui {

struct Rect {
    int row = 0;
    int col = 0;
    int height = 0;
    int width = 0;

    bool empty() const { return height <= 0 || width <= 0; }
};

struct Layout {
    Rect box;  // the frame, in screen coordinates
    // Inside the frame: screen position of content row 0, column 0.
    int innerRow = 0;
    int innerCol = 0;
    int innerHeight = 0;  // rows of content shown
    int innerWidth = 0;
    int scroll = 0;       // first content row shown
    // Per control, in content coordinates; empty for a control not placed.
    std::vector<Rect> controls;
    // The lines a wrapped text (a label) shows, per control.
    std::vector<std::vector<std::string>> lines;
};

// Widest text a message is allowed before it wraps.
constexpr int kWrapWidth = 60;

Layout layOut(const WindowView &window, int screenRows, int screenCols);

// The words of text laid into lines of at most width characters; "\n"
// breaks a line, and a word longer than width is cut.
std::vector<std::string> wrapText(const std::string &text, int width);

}  // namespace tui
