/*
 * Tests for the colour output routines: the ANSI sequence table, colourPrint's bytes and cursor
 * tracking for each of its switches, line breaks and the scrolling of the text area, where output
 * goes (the caller's line, the local screen or both), and the removal of colour codes. Each test
 * builds a fresh TestSession and mostly starts from ansiCaller, so the session's terminal flags
 * and the shared output cursor start known before the first call.
 */
#include <gtest/gtest.h>

#include "display/display.h"
#include "display/display_test_support.h"

namespace {

TEST(DisplayColour, SequenceTable) {
    TestSession t;
    // With graphics on (-1), foregrounds 0 to 15 and backgrounds 0 to 7 map through the tables
    // below; any value outside them falls back to the last foreground and the first background.
    session.ansiGraphics = -1;
    const char* fg[16] = {"[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;",
                          "[0;33;", "[0;37;", "[1;30;", "[1;34;", "[1;32;", "[1;36;",
                          "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
    const char* bg[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
    for (int f = 0; f < 16; ++f) EXPECT_EQ(colourSequence(f, 0).foreground, fg[f]) << f;
    for (int b = 0; b < 8; ++b) EXPECT_EQ(colourSequence(0, b).background, bg[b]) << b;
    EXPECT_EQ(colourSequence(16, 8).foreground, "[1;37;");
    EXPECT_EQ(colourSequence(-1, -1).foreground, "[1;37;");
    EXPECT_EQ(colourSequence(-1, -1).background, "40m");
    // With graphics off (0), every pair gives the same fallback pair, whatever the colours asked
    // for.
    session.ansiGraphics = 0;
    EXPECT_EQ(colourSequence(4, 3).foreground, "[1;37;");
    EXPECT_EQ(colourSequence(4, 3).background, "40m");
}

TEST(DisplayColour, WorkedExamples) {
    TestSession t;
    ansiCaller(t);
    // Arguments run text, foreground, background, blink, bell, row, column, line break, centre,
    // case change, colour codes; here the text is centred on row 23, so the column passed is
    // ignored.
    colourPrint(" Press (%}ENTER}) to Continue ", 12, 0, 0, 0, 23, 1, 0, 1, 0, 1);
    EXPECT_EQ(t.line.take(), esc("$[23;26f$[1;31;40m Press ($[0m$[1;37;40m$[5;37;40mENTER"
                                 "$[0m$[1;31;40m) to Continue $[0m"));
    EXPECT_EQ(output.cursorRow, 23);
    // The cursor advances by the 27 characters actually sent, without the code bytes.
    EXPECT_EQ(output.cursorColumn, 26 + 27);

    // Line break on: the text is followed by CR LF and the tracked cursor moves to column 1 of the
    // next row.
    colourPrint("Welcome to Gorvant Trivia", 13, 0, 0, 0, 5, 22, 1, 0, 0, 0);
    EXPECT_EQ(t.line.take(), esc("$[5;22f$[1;35;40mWelcome to Gorvant Trivia$[0m\r\n"));
    EXPECT_EQ(output.cursorRow, 6);
    EXPECT_EQ(output.cursorColumn, 1);
}

struct PrintCase {
    const char* name;
    int ansiTerminal, ansiGraphics;
    const char* text;
    // Each int mirrors a colourPrint argument of the same name; the bell is always passed as 0.
    int fg, bg, blink, row, column, lineBreak, centre, caseChange, codes;
    const char* expected;  // "$" stands for ESC
    // The tracked cursor expected after the call.
    int rowAfter, columnAfter;
};

TEST(DisplayColour, PrintCases) {
    const PrintCase cases[] = {
        {"tracked position", -1, -1, "x", 7, 0, 0, 0, 0, 0, 0, 0, 0, "$[7;12f$[0;37;40mx$[0m", 7, 13},
        {"row and column limited", -1, -1, "ab", 7, 0, 0, 30, 95, 0, 0, 0, 0,
         "$[23;80f$[0;37;40mab$[0m", 23, 80},
        {"negative row and column", -1, -1, "", 7, 0, 0, -4, -9, 0, 0, 0, 0, "$[1;1f$[0;37;40m$[0m", 1, 1},
        {"past column 80", -1, -1, "abcdefghijklmnopqrst", 7, 0, 0, 2, 70, 0, 0, 0, 0,
         "$[2;70f$[0;37;40mabcdefghijklmnopqrst$[0m", 2, 80},
        {"centred 25 bytes", -1, -1, "abcdefghijklmnopqrstuvwxy", 7, 0, 0, 3, 9, 0, 1, 0, 0,
         "$[3;27f$[0;37;40mabcdefghijklmnopqrstuvwxy$[0m", 3, 52},
        {"plain terminal", 0, -1, "@Hi@ there", 7, 0, 0, 4, 4, 1, 0, 0, 1, "Hi there\r\n", 5, 1},
        {"ansi without colour", -1, 0, "%}Go} on", 12, 3, 1, 4, 4, 0, 0, 0, 1, "$[4;4fGo on$[0m", 4, 9},
        {"code in light cyan", -1, -1, "@Hi@", 7, 0, 0, 1, 1, 0, 0, 0, 1,
         "$[1;1f$[0;37;40m$[0m$[1;36;40mHi$[0m$[0;37;40m$[0m", 1, 3},
        {"dark code", -1, -1, "*{x{", 7, 0, 0, 1, 1, 0, 0, 0, 1,
         "$[1;1f$[0;37;40m$[0m$[0;33;40mx$[0m$[0;37;40m$[0m", 1, 2},
        {"dark blinking code", -1, -1, "%*@x@", 7, 0, 0, 1, 1, 0, 0, 0, 1,
         "$[1;1f$[0;37;40m$[0m$[5;36;40mx$[0m$[0;37;40m$[0m", 1, 2},
        {"blinking dark code, other order", -1, -1, "a*%`x`", 7, 0, 0, 1, 1, 0, 0, 0, 1,
         "$[1;1f$[0;37;40ma$[0m$[5;32;40mx$[0m$[0;37;40m$[0m", 1, 3},
        {"lone colour character", -1, -1, "a@b", 7, 0, 0, 1, 1, 0, 0, 0, 1, "$[1;1f$[0;37;40ma@b$[0m", 1, 4},
        {"codes not asked for", -1, -1, "@Hi@", 7, 0, 0, 1, 1, 0, 0, 0, 0, "$[1;1f$[0;37;40m@Hi@$[0m", 1, 5},
        {"bright blink", -1, -1, "x", 14, 1, 1, 1, 1, 0, 0, 0, 0, "$[1;1f$[1;33;44m$[5;33;44mx$[0m", 1, 2},
        {"normal blink", -1, -1, "x", 2, 0, 1, 1, 1, 0, 0, 0, 0, "$[1;1f$[5;32;40mx$[0m", 1, 2},
        {"call blink restored after a code", -1, -1, "@x@y", 7, 0, 1, 1, 1, 0, 0, 0, 1,
         "$[1;1f$[5;37;40m$[0m$[1;36;40mx$[0m$[5;37;40my$[0m", 1, 3},
        {"nested code returns to the call's colour", -1, -1, "@a{b{c@", 7, 0, 0, 1, 1, 0, 0, 0, 1,
         "$[1;1f$[0;37;40m$[0m$[1;36;40ma$[0m$[1;33;40mb$[0m$[0;37;40mc$[0m$[0;37;40m$[0m", 1, 4},
        {"two codes", -1, -1, "~a~-^b^", 7, 0, 0, 1, 1, 0, 0, 0, 1,
         "$[1;1f$[0;37;40m$[0m$[1;34;40ma$[0m$[0;37;40m-$[0m$[1;31;40mb$[0m$[0;37;40m$[0m", 1, 4},
        {"empty text moves the cursor", -1, -1, "", 7, 0, 0, 5, 10, 0, 0, 0, 0, "$[5;10f$[0;37;40m$[0m", 5, 10},
        {"upper case", 0, 0, "MiXed", 7, 0, 0, 1, 1, 0, 0, 1, 0, "MIXED", 1, 6},
        {"lower case", 0, 0, "MiXed", 7, 0, 0, 1, 1, 0, 0, -1, 0, "mixed", 1, 6},
    };
    // Each case gets its own session, and the cursor is preset to 7,12 so that row and column 0
    // ("tracked position") can be seen to keep it.
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        ansiCaller(t);
        session.ansiTerminal = static_cast<i16>(c.ansiTerminal);
        session.ansiGraphics = static_cast<i16>(c.ansiGraphics);
        output.cursorRow = 7;
        output.cursorColumn = 12;
        colourPrint(c.text, c.fg, c.bg, c.blink, 0, c.row, c.column, c.lineBreak, c.centre,
                    c.caseChange, c.codes);
        // After a call the column is clamped to 80, e.g. 70 plus 20 bytes gives 80, not 90, while
        // rows and columns passed in are kept within 1 to 23 and 1 to 80.
        EXPECT_EQ(t.line.take(), esc(c.expected));
        EXPECT_EQ(output.cursorRow, c.rowAfter);
        EXPECT_EQ(output.cursorColumn, c.columnAfter);
    }
}

TEST(DisplayColour, CentringLimits) {
    TestSession t;
    ansiCaller(t);
    session.ansiTerminal = 0;
    struct {
        std::size_t length;
        // The column the routine should pick for text of this length, with 9 passed in.
        int column;
    } cases[] = {{79, 1}, {80, 1}, {78, 1}, {77, 1}, {76, 2}, {81, 9}};
    for (auto c : cases) {
        colourPrint(std::string(c.length, 'x'), 7, 0, 0, 0, 1, 9, 0, 1, 0, 0);
        // The expected column after printing is the start plus the length, capped at 80.
        EXPECT_EQ(output.cursorColumn, std::min<int>(80, c.column + static_cast<int>(c.length)))
            << c.length;
    }
    // The centring counts the text without its colour codes.
    colourPrint("%*{abc{", 7, 0, 0, 0, 1, 1, 0, 1, 0, 1);
    // Three visible bytes centre at column 38, so the cursor ends at 41.
    EXPECT_EQ(output.cursorColumn, 38 + 3);
}

TEST(DisplayColour, LiteralOutputEchoesCodesAndIsOneShot) {
    TestSession t;
    ansiCaller(t);
    // Literal output sends the colour characters as text even with codes asked for, and lasts for
    // one call only.
    output.literalOutput = 1;
    colourPrint("@", 11, 0, 0, 0, 2, 3, 0, 0, 0, 1);
    EXPECT_EQ(t.line.take(), esc("$[2;3f$[1;36;40m@$[0m"));
    EXPECT_EQ(output.literalOutput, 0);
    colourPrint("@a@", 7, 0, 0, 0, 2, 3, 0, 0, 0, 1);
    // The second call reads "@" as a code again, so the text after it appears in that code's
    // colour.
    EXPECT_NE(t.line.take().find(esc("$[1;36;40ma")), std::string::npos);
}

TEST(DisplayColour, BellOnlyToTheCallerAndOneWritePerCall) {
    TestSession t;
    ansiCaller(t);
    // Bell and line break both on: the bell byte goes after the reset sequence and before CR LF,
    // all in one send.
    colourPrint("Hi", 7, 0, 0, 1, 3, 1, 1, 0, 0, 0);
    EXPECT_EQ(t.line.sent, esc("$[3;1f$[0;37;40mHi$[0m\a\r\n"));
    EXPECT_EQ(t.line.sends, 1);
    EXPECT_EQ(t.screen().bells, 0);
    // The bell reaches the caller only; neither the local screen nor the console rings.
    EXPECT_EQ(t.console.bells, 0);
}

TEST(DisplayColour, LocalScreenShowsWhatWasSent) {
    TestSession t;
    ansiCaller(t);
    colourPrint("@Hi@ there", 7, 1, 0, 0, 3, 5, 0, 0, 0, 1);
    ScreenModel& s = t.screen();
    EXPECT_EQ(s.rowText(3).substr(4, 8), "Hi there");
    EXPECT_EQ(s.cell(3, 5).attr, 0x1B);  // light cyan on blue
    EXPECT_EQ(s.cell(3, 7).attr, 0x17);  // white on blue
    EXPECT_EQ(s.cell(3, 12).attr, 0x17);
    EXPECT_EQ(s.attribute(), 15);
    EXPECT_EQ(s.cursorRow(), 3);
    // The local cursor ends after the eight visible characters, at column 5 + 8 = 13.
    EXPECT_EQ(s.cursorCol(), 13);

    colourPrint("x", 14, 0, 1, 0, 4, 1, 0, 0, 0, 0);
    EXPECT_EQ(s.cell(4, 1).attr, 0x8E);  // blinking yellow
}

TEST(DisplayColour, OutputGoesOnlyWhereTheSessionSays) {
    TestSession t;
    ansiCaller(t);
    // In local mode nothing is sent on the line, but the local screen still draws the text.
    session.localMode = 1;
    colourPrint("local", 7, 0, 0, 1, 2, 1, 1, 0, 0, 0);
    EXPECT_EQ(t.line.sent, "");
    EXPECT_EQ(t.screen().rowText(2).substr(0, 5), "local");

    session.localMode = 0;
    // With the local screen off, only the line gets output and row 5 stays blank.
    session.screenDisplay = 0;
    colourPrint("remote", 7, 0, 0, 0, 5, 1, 0, 0, 0, 0);
    EXPECT_NE(t.line.sent, "");
    EXPECT_EQ(t.screen().rowText(5).substr(0, 6), "      ");
}

TEST(DisplayColour, LineBreakAtRow23ScrollsOnlyTheTextArea) {
    TestSession t;
    ansiCaller(t);
    ScreenModel& s = t.screen();
    s.putText(24, 1, "status 24", 0x70);
    s.putText(25, 1, "status 25", 0x70);
    colourPrint("top", 7, 0, 0, 0, 1, 1, 0, 0, 0, 0);
    colourPrint("bottom", 7, 0, 0, 0, 23, 1, 0, 0, 0, 0);
    t.line.take();
    // Breaking past row 23 scrolls rows 1 to 23 up by one and leaves the cursor on row 23; rows 24
    // and 25 keep their text and attribute.
    lineBreaks(1);
    EXPECT_EQ(output.cursorRow, 23);
    EXPECT_EQ(output.cursorColumn, 1);
    EXPECT_EQ(s.rowText(22).substr(0, 6), "bottom");
    EXPECT_EQ(s.rowText(23).substr(0, 6), "      ");
    EXPECT_EQ(s.rowText(1).substr(0, 3), "   ");  // "top" scrolled away
    EXPECT_EQ(s.rowText(24).substr(0, 9), "status 24");
    EXPECT_EQ(s.rowText(25).substr(0, 9), "status 25");
    EXPECT_EQ(s.cell(24, 1).attr, 0x70);
    // Passing row 23 sends one more line end to the caller...
    EXPECT_EQ(t.line.take(), "\r\n\r\n");
    // ...unless the last input was a lone CR.
    door.inputText = "\r";
    // With a lone CR as the last input, the extra line end is left out.
    lineBreaks(1);
    EXPECT_EQ(t.line.take(), "\r\n");
}

TEST(DisplayColour, LineBreakCounts) {
    TestSession t;
    ansiCaller(t);
    output.cursorRow = 5;
    output.cursorColumn = 9;
    lineBreaks(0);
    // Zero and negative counts send nothing and leave the column alone.
    lineBreaks(-2);
    EXPECT_EQ(t.line.sent, "");
    EXPECT_EQ(output.cursorColumn, 9);
    lineBreaks(3);
    EXPECT_EQ(t.line.sent, "\r\n\r\n\r\n");
    // Three breaks from row 5 leave the cursor on row 8, column 1.
    EXPECT_EQ(output.cursorRow, 8);
    EXPECT_EQ(output.cursorColumn, 1);
}

// Only opening markers are removed, with their "*" and "%" prefixes in either order; the closing
// marker stays, and a "*" or "%" not followed by a colour character is kept.
TEST(DisplayColour, StripColourCodes) {
    struct {
        const char* in;
        int start;
        const char* out;
    } cases[] = {
        {" Press (%}ENTER}) to Continue ", 1, " Press (ENTER}) to Continue "},
        {"*{x{", 1, "x{"},
        {"%*@x@", 1, "x@"},
        {"*%@x@", 1, "x@"},
        {"a*b%c", 1, "a*b%c"},
        {"ab%*@x@ and *~y~", 3, "abx@ and y~"},
        {"*{x{", 2, "*{x{"},
        {"", 1, ""},
    };
    // The start is 1-based: with 2, a code at the first byte is kept, and with 3, the bytes before
    // it stay untouched.
    for (auto c : cases) {
        std::string text = c.in;
        stripColourCodes(text, c.start);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

}  // namespace
