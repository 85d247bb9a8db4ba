/*
 * Draws text, filled areas and captioned frames into a grid of character cells. Each drawing call
 * ends in put, which clips and blanks control characters, so callers may pass shapes that reach
 * past the edges. Lines are stored as low character codes, which text() turns into plain
 * characters.
 */
#include "canvas.h"

#include <algorithm>

namespace tui {

// The cell count and the clip rectangle use rows_ and cols_, so these must stay declared before
// them. Negative sizes become 0.
Canvas::Canvas(int rows, int cols)
    : rows_(std::max(rows, 0)),
      cols_(std::max(cols, 0)),
      cells_(static_cast<size_t>(rows_) * cols_),
      clip_{0, 0, rows_, cols_}
{
}

void Canvas::put(int row, int col, char ch, uint8_t attr)
{
    // The grid is tested as well as the clip, because a clip rectangle may reach past the grid.
    if (row < clip_.row || row >= clip_.row + clip_.height || col < clip_.col ||
        col >= clip_.col + clip_.width || row < 0 || row >= rows_ || col < 0 || col >= cols_) {
        return;
    }
    // Control characters from outside (a tab, an escape) would move the
    // terminal's cursor: show them as blanks.
    if ((static_cast<unsigned char>(ch) < 0x20 && (ch < kHorizontal || ch > kBottomRight)) ||
        ch == '\x7f') {
        ch = ' ';
    }
    cells_[row * cols_ + col] = {ch, attr};
}

int Canvas::write(int row, int col, const std::string &text, uint8_t attr, int width)
{
    int count = static_cast<int>(text.size());
    if (width >= 0) {
        count = std::min(count, width);
    }
    for (int i = 0; i < count; ++i) {
        char ch = text[i];
        // Glyph codes are blanked here because put would let them through, and a caption could
        // then draw lines.
        put(row, col + i, static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch, attr);  // no glyphs
    }
    return count;
}

void Canvas::fill(const Rect &rect, char ch, uint8_t attr)
{
    for (int r = rect.row; r < rect.row + rect.height; ++r) {
        for (int c = rect.col; c < rect.col + rect.width; ++c) {
            put(r, c, ch, attr);
        }
    }
}

void Canvas::frame(const Rect &rect, const std::string &caption)
{
    if (rect.height < 2 || rect.width < 2) {
        return;
    }
    int bottom = rect.row + rect.height - 1;
    int right = rect.col + rect.width - 1;
    fill(rect);
    for (int c = rect.col + 1; c < right; ++c) {
        put(rect.row, c, kHorizontal);
        put(bottom, c, kHorizontal);
    }
    for (int r = rect.row + 1; r < bottom; ++r) {
        put(r, rect.col, kVertical);
        put(r, right, kVertical);
    }
    put(rect.row, rect.col, kTopLeft);
    put(rect.row, right, kTopRight);
    put(bottom, rect.col, kBottomLeft);
    put(bottom, right, kBottomRight);
    // In a frame 20 wide, "Open" becomes 6 characters and starts 7 columns in. A long title is cut
    // to 16, which leaves the corner and one line cell on each side.
    if (!caption.empty() && rect.width > 6) {
        std::string title = " " + caption + " ";
        int width = std::min(static_cast<int>(title.size()), rect.width - 4);
        write(rect.row, rect.col + (rect.width - width) / 2, title, kBold, width);
    }
}

std::vector<std::string> Canvas::text() const
{
    std::vector<std::string> lines;
    for (int r = 0; r < rows_; ++r) {
        std::string line;
        for (int c = 0; c < cols_; ++c) {
            char ch = at(r, c).ch;
            switch (ch) {
            case kHorizontal: ch = '-'; break;
            case kVertical: ch = '|'; break;
            case kTopLeft: case kTopRight: case kBottomLeft: case kBottomRight: ch = '+'; break;
            default: break;
            }
            line += ch;
        }
        // On a blank line the search gives npos, and adding 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace tui
