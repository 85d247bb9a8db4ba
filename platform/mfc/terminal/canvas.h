// A character grid the windows are drawn into. The terminal copies it to
// the screen; tests read it back as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout.h"

namespace tui {

enum Attr : uint8_t {
    kNormal = 0,
    kReverse = 1,    // focus, selection
    kBold = 2,       // default button
    kUnderline = 4,  // mnemonic letter
    kDim = 8,        // disabled
};

// Line-drawing glyphs; text() shows them as '+', '-' and '|'.
enum Glyph : char {
    kHorizontal = '\x01',
    kVertical = '\x02',
    kTopLeft = '\x03',
    kTopRight = '\x04',
    kBottomLeft = '\x05',
    kBottomRight = '\x06',
};

struct Cell {
    char ch = ' ';
    uint8_t attr = kNormal;
};

class Canvas {
public:
    Canvas(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    const Cell &at(int row, int col) const { return cells_[row * cols_ + col]; }

    // Drawing is clipped to the clip rectangle (the whole grid by default).
    void clip(const Rect &rect) { clip_ = rect; }
    void unclip() { clip_ = {0, 0, rows_, cols_}; }
    void put(int row, int col, char ch, uint8_t attr = kNormal);
    // Writes at most width characters of text; returns the columns used.
    int write(int row, int col, const std::string &text, uint8_t attr = kNormal, int width = -1);
    void fill(const Rect &rect, char ch = ' ', uint8_t attr = kNormal);
    void frame(const Rect &rect, const std::string &caption);

    // Where the terminal's cursor should stand; row -1 hides it.
    void setCursor(int row, int col) { cursorRow_ = row, cursorCol_ = col; }
    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }

    // The grid as lines of text, trailing blanks removed.
    std::vector<std::string> text() const;

private:
    int rows_;
    int cols_;
    std::vector<Cell> cells_;
    Rect clip_;
    int cursorRow_ = -1;
    int cursorCol_ = -1;
};

}  // namespace tui
