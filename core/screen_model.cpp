// The PC text screen and its ANSI interpreter.
#include "core/screen_model.h"

#include <algorithm>
#include <cstring>

namespace {
// Parameter bytes past 64 are dropped, so a long sequence cannot grow params_ without bound.
constexpr std::size_t kMaxParams = 64;
// Each number is capped at 9999 while it is parsed, which keeps the multiply-by-ten inside int.
constexpr int kMaxParamValue = 9999;
// ANSI colour order (black red green yellow blue magenta cyan white) to the PC's.
constexpr unsigned char kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// Blanks every cell with the default Cell attribute and homes the cursor. The text area becomes
// the whole screen, the attribute is 7 with no reverse, and the parser returns to plain text.
void ScreenModel::reset() {
    fillCells(0, kRows * kCols, Cell{}.attr);
    row_ = col_ = 1;
    top_ = 1;
    bottom_ = kRows;
    savedRow_ = savedCol_ = 1;
    attr_ = 7;
    reverse_ = false;
    cursorVisible_ = true;
    state_ = 0;
    params_.clear();
    bells = 0;
    dirty = true;
}

// Takes a half-open range of cell indices, from up to but not including to, and clamps both ends,
// so callers may pass ranges off the screen. An empty range does nothing. Example: for 2000 cells
// the copies are blocks of 1, 2, 4 … 512, then 976.
void ScreenModel::fillCells(int from, int to, unsigned char a) {
    from = clampInt(from, 0, kRows * kCols);
    to = clampInt(to, from, kRows * kCols);
    if (from >= to) return;
    // One cell set, then copied onto the rest in doubling blocks: a clear of
    // the whole screen costs a dozen copies rather than 2000 stores.
    Cell* first = &cells[static_cast<std::size_t>(from)];
    *first = Cell{' ', a};
    const std::size_t count = static_cast<std::size_t>(to - from);
    for (std::size_t done = 1; done < count;) {
        const std::size_t block = std::min(done, count - done);
        std::memcpy(first + done, first, block * sizeof(Cell));
        done += block;
    }
}

// Parser state is 0 for plain text, 1 after ESC, and 2 inside ESC [ while parameter bytes are
// collected. The state lasts between calls, so a sequence split across writes still completes.
void ScreenModel::write(std::string_view bytes) {
    if (bytes.empty()) return;
    dirty = true;
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // ESC after ESC stays in state 1, so the second ESC still starts a sequence.
        if (state_ == 1) {
            if (b == '[') {
                state_ = 2;
                params_.clear();
            } else if (b != 27) {
                state_ = 0;  // ESC and an unknown byte: both dropped
            }
            continue;
        }
        if (state_ == 2) {
            if (b >= 0x20 && b <= 0x3F) {  // parameters and intermediates
                if (params_.size() < kMaxParams) params_.push_back(static_cast<char>(b));
                continue;
            }
            if (b >= 0x40 && b <= 0x7E) {
                state_ = 0;
                applyCsi(static_cast<char>(b));
                continue;
            }
            // Anything else breaks the sequence off and counts as itself.
            state_ = 0;
        }
        // Plain bytes. A byte that broke off a CSI also lands here.
        switch (b) {
            case 27: state_ = 1; break;
            case '\r': col_ = 1; break;
            case '\n': lineFeed(); break;
            case '\b':
                if (col_ > 1) --col_;
                break;
            case 7: ++bells; break;
            // Tab goes to the next stop at 8k+1: from column 1 to 9, from 9 to 17, and from 79 to
            // the cap at 80.
            case '\t': col_ = std::min(kCols, ((col_ - 1) / 8 + 1) * 8 + 1); break;
            // Form feed clears only the text area and puts the cursor at its top row.
            case 12: clearTextArea(); break;
            default: putChar(b); break;
        }
    }
}

// Writes at the cursor with the current attribute. Writing in the last column wraps to column 1 of
// the next line, which scrolls if the cursor was on the text area's bottom row.
void ScreenModel::putChar(unsigned char ch) {
    cells[static_cast<std::size_t>((row_ - 1) * kCols + (col_ - 1))] = Cell{ch, attr_};
    if (col_ < kCols) {
        ++col_;
    } else {
        col_ = 1;
        lineFeed();
    }
}

// Scrolls only when the cursor is exactly on the text area's bottom row. A cursor above or below
// the area just moves down, until the screen's last row.
void ScreenModel::lineFeed() {
    if (row_ == bottom_)
        scrollUp();
    else if (row_ < kRows)
        ++row_;
    // On the last screen row below the text area the cursor stays put: only
    // the text area ever scrolls.
}

// Shifts rows top+1..bottom up by one, with memmove because the ranges overlap, then blanks the
// bottom row with the current attribute. A one-row area is only blanked.
void ScreenModel::scrollUp() {
    Cell* base = cells.data();
    const int rows = bottom_ - top_;
    if (rows > 0)
        std::memmove(base + (top_ - 1) * kCols, base + top_ * kCols,
                     static_cast<std::size_t>(rows * kCols) * sizeof(Cell));
    fillCells((bottom_ - 1) * kCols, bottom_ * kCols, attr_);
}

// Fields are separated by ';' and counted from 0; an empty or absent field gives fallback. Example
// with "15;;3": index 0 is 15, index 1 is fallback, index 2 is 3, index 3 is fallback.
int ScreenModel::param(int index, int fallback) const {
    int current = 0;
    int value = -1;  // -1: empty
    for (const char c : params_) {
        if (c == ';') {
            if (current == index) return value < 0 ? fallback : value;
            ++current;
            value = -1;
        } else if (c >= '0' && c <= '9') {
            value = std::min(kMaxParamValue, (value < 0 ? 0 : value) * 10 + (c - '0'));
        }
    }
    if (current == index) return value < 0 ? fallback : value;
    return fallback;
}

// Relative moves keep a cursor that is inside the text area inside it.
int ScreenModel::rowUp(int n) const {
    // A cursor inside the text area stops at its top row; one outside it stops only at row 1.
    const int limit = (row_ >= top_ && row_ <= bottom_) ? top_ : 1;
    return std::max(limit, row_ - n);
}

// Likewise downward: the area's bottom row from inside it, or the screen's last row from outside.
int ScreenModel::rowDown(int n) const {
    const int limit = (row_ >= top_ && row_ <= bottom_) ? bottom_ : kRows;
    return std::min(limit, row_ + n);
}

void ScreenModel::applyCsi(char final) {
    // Private or intermediate forms (ESC[?25h and the like) are swallowed.
    for (const char c : params_)
        if (!((c >= '0' && c <= '9') || c == ';')) return;
    // cur is the cursor's cell index. The erase cases use it as an exclusive start or, plus one,
    // an inclusive end.
    const int cur = (row_ - 1) * kCols + (col_ - 1);
    const bool inArea = row_ >= top_ && row_ <= bottom_;
    switch (final) {
        case 'H':
        case 'f':
            // Absolute moves ignore the text area. A 0 or missing parameter becomes 1 through the
            // default or the clamp.
            row_ = clampInt(param(0, 1), 1, kRows);
            col_ = clampInt(param(1, 1), 1, kCols);
            break;
        // A count of 0 moves one row, as a missing count does.
        case 'A': row_ = rowUp(std::max(1, param(0, 1))); break;
        case 'B': row_ = rowDown(std::max(1, param(0, 1))); break;
        case 'C': col_ = std::min(kCols, col_ + std::max(1, param(0, 1))); break;
        case 'D': col_ = std::max(1, col_ - std::max(1, param(0, 1))); break;
        // There is one saved position: s overwrites it, and u restores it without regard to the
        // text area.
        case 's':
            savedRow_ = row_;
            savedCol_ = col_;
            break;
        case 'u':
            row_ = savedRow_;
            col_ = savedCol_;
            break;
        // J erases within the text area when the cursor is in it, otherwise within the cursor's
        // row. Mode 2 also moves the cursor to the area's top, and other modes do nothing.
        case 'J': {
            const int mode = param(0, 0);
            if (mode == 2) {
                clearTextArea();
            } else if (mode == 0) {  // cursor to the end of the text area (or of its row)
                fillCells(cur, inArea ? bottom_ * kCols : row_ * kCols, attr_);
            } else if (mode == 1) {  // start of the text area (or of the row) to the cursor
                fillCells(inArea ? (top_ - 1) * kCols : (row_ - 1) * kCols, cur + 1, attr_);
            }
            break;
        }
        // Mode 0 erases from the cursor to the row end, 1 from the row start through the cursor,
        // and 2 the whole row. All use the current attribute and leave the cursor where it is.
        case 'K': {
            const int mode = param(0, 0);
            const int rowStart = (row_ - 1) * kCols;
            if (mode == 0) fillCells(cur, rowStart + kCols, attr_);
            if (mode == 1) fillCells(rowStart, cur + 1, attr_);
            if (mode == 2) fillCells(rowStart, rowStart + kCols, attr_);
            break;
        }
        case 'm': applySgr(); break;
        default: break;  // unknown: swallowed
    }
}

// Attribute bits: 0-2 foreground, 3 bold, 4-6 background, 7 blink. attr_ is stored already swapped
// when reverse is on, so the swap is undone before parameters apply and redone after. Thus after
// ESC[7m a later ESC[32m still changes the colour that shows as background.
void ScreenModel::applySgr() {
    // Take the attribute apart (undoing a reverse), apply, put it together.
    unsigned char fg = attr_ & 7, bg = (attr_ >> 4) & 7;
    if (reverse_) std::swap(fg, bg);
    bool bold = (attr_ & 8) != 0, blink = (attr_ & 0x80) != 0, reverse = reverse_;
    // An empty list counts as one parameter read as 0, so ESC[m resets just as ESC[0m does.
    int count = 1;
    for (const char c : params_)
        if (c == ';') ++count;
    for (int i = 0; i < count; ++i) {
        const int p = param(i, 0);
        // 0 resets colours and all three flags. Numbers not handled below, such as 4, are ignored.
        if (p == 0) {
            fg = 7;
            bg = 0;
            bold = blink = reverse = false;
        } else if (p == 1) {
            bold = true;
        } else if (p == 5) {
            blink = true;
        } else if (p == 7) {
            reverse = true;
        } else if (p >= 30 && p <= 37) {
            fg = kAnsiToPc[p - 30];
        } else if (p >= 40 && p <= 47) {
            bg = kAnsiToPc[p - 40];
        }
    }
    if (reverse) std::swap(fg, bg);
    attr_ = static_cast<unsigned char>(fg | (bold ? 8 : 0) | (bg << 4) | (blink ? 0x80 : 0));
    reverse_ = reverse;
}

// Positions off the screen are ignored rather than clamped. The cursor does not move.
void ScreenModel::putCell(int row, int col, unsigned char ch, unsigned char attr) {
    if (row < 1 || row > kRows || col < 1 || col > kCols) return;
    cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))] = Cell{ch, attr};
    dirty = true;
}

// Stops at the last column without wrapping. Bytes bypass the parser, so ESC and control bytes are
// stored as characters.
void ScreenModel::putText(int row, int col, std::string_view text, unsigned char attr) {
    for (const char c : text) {
        if (col > kCols) break;
        putCell(row, col++, static_cast<unsigned char>(c), attr);
    }
}

// A position off the screen reads as a default Cell.
ScreenModel::Cell ScreenModel::cell(int row, int col) const {
    if (row < 1 || row > kRows || col < 1 || col > kCols) return Cell{};
    return cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

// Characters only, with attributes dropped. A row off the screen reads as 80 spaces.
std::string ScreenModel::rowText(int row) const {
    std::string out(kCols, ' ');
    if (row < 1 || row > kRows) return out;
    for (int c = 0; c < kCols; ++c) out[static_cast<std::size_t>(c)] = static_cast<char>(cells[static_cast<std::size_t>((row - 1) * kCols + c)].ch);
    return out;
}

// Clamps into the whole screen and ignores the text area.
void ScreenModel::setCursor(int row, int col) {
    row_ = clampInt(row, 1, kRows);
    col_ = clampInt(col, 1, kCols);
    dirty = true;
}

// Both ends are clamped, and an inverted range is ignored, keeping the old area. Neither cells nor
// the cursor change.
void ScreenModel::setTextArea(int top, int bottom) {
    top = clampInt(top, 1, kRows);
    bottom = clampInt(bottom, 1, kRows);
    if (top > bottom) return;
    top_ = top;
    bottom_ = bottom;
}

// Uses the current attribute, so a background set by SGR fills the cleared area.
void ScreenModel::clearTextArea() {
    fillCells((top_ - 1) * kCols, bottom_ * kCols, attr_);
    row_ = top_;
    col_ = 1;
    dirty = true;
}

// Unlike clearTextArea, this takes its attribute from the caller and leaves attr_ and the text
// area as they are.
void ScreenModel::clearAll(unsigned char attr) {
    fillCells(0, kRows * kCols, attr);
    row_ = col_ = 1;
    dirty = true;
}
