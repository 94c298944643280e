// The local screen model driven by byte scripts as the door writes them.
#include "core/screen_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
// rowText keeps the trailing blanks, so this cuts them off. For a row of blanks, find_last_not_of
// gives npos, and npos + 1 wraps to 0, so the whole row is erased and "" comes back.
std::string trimmed(const ScreenModel& s, int row) {
    std::string t = s.rowText(row);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}
}  // namespace

// Each case starts on a fresh screen and checks where the cursor ends up. An empty or zero
// parameter counts as 1, and positions are held to 1..25 and 1..80. For example, 12;5 followed by
// 3A gives row 9, and 2;5 followed by 9A stops at row 1. A tab from column 1 goes to 9, and two
// tabs from column 70 stop at 80.
TEST(PlatformScreen, CursorPositioningAndMoves) {
    struct Case {
        const char* bytes;
        int row, col;
    } cases[] = {
        {"\x1b[5;10H", 5, 10},   {"\x1b[5;10f", 5, 10}, {"\x1b[H", 1, 1},      {"\x1b[;7H", 1, 7},
        {"\x1b[0;0H", 1, 1},     {"\x1b[99;999H", 25, 80}, {"\x1b[12;5H\x1b[3A", 9, 5},
        {"\x1b[2;5H\x1b[9A", 1, 5}, {"\x1b[2;5H\x1b[A", 1, 5}, {"\x1b[1;75H\x1b[20C", 1, 80},
        {"\x1b[1;5H\x1b[9D", 1, 1}, {"\x1b[1;5H\x1b[2D", 1, 3}, {"\x1b[3;3H\x1b[2B", 5, 3},
        {"\x1b[4;4H\x1b[s\x1b[20;70H\x1b[u", 4, 4},
        {"\x1b[1;1H\x1b[99999999999999999999999;5H", 25, 5},  // long digit runs stay bounded
        {"ab\x08\x08\x08", 1, 1}, {"abc\r", 1, 1}, {"\t", 1, 9}, {"\x1b[1;70H\t\t", 1, 80},
    };
    for (const Case& c : cases) {
        ScreenModel s;
        s.write(c.bytes);
        // `c.bytes + 1` skips the first byte, which is the ESC in most cases, so the failure
        // message begins at the '['.
        EXPECT_EQ(s.cursorRow(), c.row) << c.bytes + 1;
        EXPECT_EQ(s.cursorCol(), c.col) << c.bytes + 1;
    }
}

// Worked attributes: 1;31 is bright (8) plus red (4), giving 0x0C. 0;34;47 is blue (1) on white (7
// << 4), giving 0x71. 5;32;41 is blink 0x80 plus red background 0x40 plus green 2, giving 0xC2. A
// second 7m leaves the colours swapped once, at 0x70.
TEST(PlatformScreen, ColoursAsPcAttributes) {
    struct Case {
        const char* bytes;
        unsigned char attr;
    } cases[] = {
        {"\x1b[0m", 0x07},         {"\x1b[1;31m", 0x0C},  {"\x1b[0;34;47m", 0x71}, {"\x1b[33m", 0x06},
        {"\x1b[1;33m", 0x0E},      {"\x1b[5;32;41m", 0xC2}, {"\x1b[7m", 0x70},     {"\x1b[36;44m\x1b[m", 0x07},
        {"\x1b[1;37;44m\x1b[0;35m", 0x05}, {"\x1b[7m\x1b[7m", 0x70},
    };
    for (const Case& c : cases) {
        ScreenModel s;
        // The trailing X is written at row 1, column 1, so the attribute is read from a cell that
        // was actually drawn.
        s.write(std::string(c.bytes) + "X");
        EXPECT_EQ(s.cell(1, 1).attr, c.attr) << c.bytes + 1;
        EXPECT_EQ(s.cell(1, 1).ch, 'X');
    }
}

TEST(PlatformScreen, WrapsAfterColumn80AndScrollsOnlyTheTextArea) {
    ScreenModel s;
    s.setTextArea(1, 23);
    s.putText(24, 1, "status one", 0x1F);
    s.putText(25, 1, "status two", 0x1F);
    s.write("\x1b[1;1Htop line");
    // Columns 75 to 80 take 123456. The 7 wraps past row 23, the bottom of the text area, so the
    // area scrolls: the first six move up to row 22 and the 7 lands at row 23, column 1.
    s.write("\x1b[23;75H1234567");  // 6 fit in row 23, the 7th wraps and scrolls
    EXPECT_EQ(s.cursorRow(), 23);
    EXPECT_EQ(s.cursorCol(), 2);
    EXPECT_EQ(trimmed(s, 22), std::string(74, ' ') + "123456");
    EXPECT_EQ(trimmed(s, 23), "7");
    EXPECT_EQ(trimmed(s, 1), "");  // "top line" scrolled away
    EXPECT_EQ(trimmed(s, 24), "status one");
    EXPECT_EQ(trimmed(s, 25), "status two");
    EXPECT_EQ(s.cell(24, 1).attr, 0x1F);
    // Exactly 80 characters on a line: the cursor is at the next line's start.
    s.write("\x1b[5;1H" + std::string(80, 'x'));
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.cursorCol(), 1);
    // A line end on the text area's bottom row scrolls it; rows below stay.
    s.write("\x1b[23;1Hlast\r\n");
    EXPECT_EQ(trimmed(s, 22), "last");
    EXPECT_EQ(trimmed(s, 24), "status one");
}

TEST(PlatformScreen, WritingBelowTheTextAreaNeverScrollsIt) {
    ScreenModel s;
    s.setTextArea(1, 23);
    s.write("\x1b[1;1Hkeep");
    // Row 25 lies below the text area, so the wrap from column 80 and both line feeds leave the
    // cursor on row 25 without scrolling anything.
    s.write("\x1b[25;78Habcdef\n\n");
    EXPECT_EQ(trimmed(s, 1), "keep");
    EXPECT_EQ(s.cursorRow(), 25);
    // A line feed on row 24 moves the cursor down to row 25 but does not scroll.
    s.write("\x1b[24;1H\n");
    EXPECT_EQ(s.cursorRow(), 25);
    EXPECT_EQ(trimmed(s, 1), "keep");
    // Relative moves from inside the text area stay in it.
    s.write("\x1b[20;1H\x1b[10B");
    EXPECT_EQ(s.cursorRow(), 23);
}

TEST(PlatformScreen, Erasing) {
    ScreenModel s;
    s.setTextArea(1, 23);
    s.putText(24, 1, "status", 0x1F);
    // ESC [ K at column 6 erases from the cursor to the end of row 2, leaving "line " and not
    // moving the cursor.
    s.write("\x1b[1;1Hline one\r\nline two\x1b[2;6H\x1b[K");
    EXPECT_EQ(trimmed(s, 2), "line");
    EXPECT_EQ(trimmed(s, 1), "line one");
    EXPECT_EQ(s.cursorCol(), 6);
    // ESC [ 2 J fills the text area with the current attribute, blue background (0x10) with grey
    // 7, giving 0x17, and homes the cursor.
    s.write("\x1b[44m\x1b[2J");
    EXPECT_EQ(trimmed(s, 1), "");
    EXPECT_EQ(s.cell(23, 80).attr, 0x17);
    EXPECT_EQ(trimmed(s, 24), "status");  // the status line is outside the text area
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorCol(), 1);
    // ESC [ J at 1;2 erases from the cursor to the end of the text area: row 1 keeps "a" and row 3
    // is blanked.
    s.write("\x1b[0mabc\x1b[3;1Hdef\x1b[1;2H\x1b[J");
    EXPECT_EQ(trimmed(s, 1), "a");
    EXPECT_EQ(trimmed(s, 3), "");
    // ESC [ 1 K erases from the start of the row through the cursor, column 3, so "abc" becomes
    // three blanks.
    s.write("\x1b[1;1Habcdef\x1b[1;3H\x1b[1K");
    EXPECT_EQ(trimmed(s, 1), "   def");
    // FF clears the text area and homes the cursor.
    s.write("\x1b[5;1Hxyz\x0c");
    EXPECT_EQ(trimmed(s, 5), "");
    EXPECT_EQ(s.cursorRow(), 1);
}

TEST(PlatformScreen, ControlBytesAndUnknownSequences) {
    ScreenModel s;
    // Each BEL is counted in `bells` and prints nothing.
    s.write("a\x07\x07" "b");
    EXPECT_EQ(s.bells, 2);
    EXPECT_EQ(trimmed(s, 1), "ab");
    // Every sequence here is unknown or unsupported and is consumed without printing; only c and d
    // reach row 1.
    s.write("\x1b[?25l\x1b[6n\x1b[=7h\x1bXc\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21zd");
    EXPECT_EQ(trimmed(s, 1), "abcd");
    s.write("ab\x08" "X");  // backspace moves, does not erase
    EXPECT_EQ(trimmed(s, 1), "abcdaX");
    // Row 1 already holds "abcdaX" in columns 1 to 6, so these two glyphs land at columns 7 and 8.
    s.write("\x01\xdb");  // other bytes are CP437 glyphs
    EXPECT_EQ(s.cell(1, 7).ch, 0x01);
    EXPECT_EQ(s.cell(1, 8).ch, 0xDB);
    // A sequence split across writes.
    s.write("\x1b[");
    s.write("3;4");
    s.write("H");
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_EQ(s.cursorCol(), 4);
}

TEST(PlatformScreen, ArbitraryBytesKeepTheModelSane) {
    // The fixed seed makes every run produce the same bytes. Every third round uses fully random
    // bytes, and the other rounds use bytes from the parser's own alphabet.
    std::mt19937 rng(7);
    const std::string alphabet = "\x1b[;0123456789HfABCDsuJKm\r\n\b\t\x07\x0c?x";
    for (int round = 0; round < 300; ++round) {
        ScreenModel s;
        if (round % 2) s.setTextArea(1, 23);
        std::string bytes;
        for (int i = 0; i < 400; ++i)
            bytes.push_back(round % 3 == 0 ? static_cast<char>(rng() & 0xFF)
                                           : alphabet[rng() % alphabet.size()]);
        s.write(bytes);
        ASSERT_GE(s.cursorRow(), 1);
        ASSERT_LE(s.cursorRow(), 25);
        ASSERT_GE(s.cursorCol(), 1);
        ASSERT_LE(s.cursorCol(), 80);
    }
}
