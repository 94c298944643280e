// A model of the PC's 80 x 25 text screen: each cell a CP437 character byte
// and a colour attribute (bits 0-3 foreground, 4-6 background, 7 blink), a
// cursor, and a text area that scrolls. `write` interprets bytes the way the
// DOS ANSI driver did. Pure: no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class ScreenModel {
public:
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;

    struct Cell {
        unsigned char ch = ' ';
        unsigned char attr = 7;
    };

    ScreenModel() { reset(); }
    void reset();

    // Applies bytes as the ANSI driver would: printable bytes (CP437), CR, LF,
    // BS, BEL (counted), TAB, FF, and ESC [ sequences f H A B C D s u J K m.
    void write(std::string_view bytes);

    // Direct cell access, rows and columns from 1; out of range is ignored.
    void putCell(int row, int col, unsigned char ch, unsigned char attr);
    void putText(int row, int col, std::string_view text, unsigned char attr);
    Cell cell(int row, int col) const;
    // The characters of one row (80 bytes, trailing blanks kept).
    std::string rowText(int row) const;

    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    void setCursor(int row, int col);
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; dirty = true; }

    // The scrolling text area: rows top..bottom (1..23 or 1..25).
    void setTextArea(int top, int bottom);
    int textTop() const { return top_; }
    int textBottom() const { return bottom_; }

    unsigned char attribute() const { return attr_; }
    void setAttribute(unsigned char a) { attr_ = a; reverse_ = false; }

    // Clears the text area to the current attribute and homes the cursor.
    void clearTextArea();
    void clearAll(unsigned char attr);

    int bells = 0;
    bool dirty = true;
    std::array<Cell, kRows * kCols> cells{};

private:
    void putChar(unsigned char ch);
    void lineFeed();
    void scrollUp();
    void applyCsi(char final);
    void applySgr();
    int param(int index, int fallback) const;
    void fillCells(int from, int to, unsigned char a);  // cell indexes [from, to)
    int rowDown(int n) const;
    int rowUp(int n) const;

    int row_ = 1, col_ = 1;
    int top_ = 1, bottom_ = 25;
    int savedRow_ = 1, savedCol_ = 1;
    unsigned char attr_ = 7;
    bool reverse_ = false;  // attr_ holds its colours swapped
    bool cursorVisible_ = true;
    // Parser state.
    int state_ = 0;  // 0 text, 1 after ESC, 2 in CSI
    std::string params_;  // bounded: longer parameter runs are dropped
};
