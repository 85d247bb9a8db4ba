// Draws a window, laid out, into a canvas.
#pragma once

#include "canvas.h"
#include "layout.h"
#include "view.h"

namespace tui {

// Draws the frame, the caption and every visible control; the canvas's
// cursor is left on the focused control (after the text of an edit).
void drawWindow(Canvas &canvas, const WindowView &window, const Layout &layout);

}  // namespace tui
