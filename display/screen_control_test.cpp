/*
 * Checks clearScreen, clearToEndOfLine and clearSpan against the bytes they send to an ANSI
 * caller, the local ScreenModel they leave and the cursor kept in output. Each test starts a
 * TestSession and makes it an ANSI caller with ansiCaller. It then calls the routine and compares
 * t.line.sent, or what t.line.take drains, with sequences written through esc. Further tests cover
 * range checks, local sessions and the error path for a negative width.
 */
#include <gtest/gtest.h>

#include <climits>

#include "display/display.h"
#include "display/display_test_support.h"
#include "platform/files.h"
#include "platform/program_end.h"

namespace {

// Backgrounds outside the usual range still give one colour sequence: 9 and 17 send the same one,
// and -3 sends the same as 0.
TEST(DisplayScreenControl, ClearScreenBackgrounds) {
    struct {
        int background;
        const char* sent;
    } cases[] = {{0, "$[1;37;40m$[2J"},  {9, "$[1;37;44m$[2J"},  {17, "$[1;37;44m$[2J"},
                 {30, "$[1;37;43m$[2J"}, {40, "$[1;37;40m$[2J"}, {-3, "$[1;37;40m$[2J"}};
    for (auto c : cases) {
        TestSession t;
        ansiCaller(t);
        // The cursor starts away from the corner so that the reset to row 1, column 1 is seen.
        output.cursorRow = 9;
        output.cursorColumn = 9;
        clearScreen(c.background);
        EXPECT_EQ(t.line.sent, esc(c.sent)) << c.background;
        EXPECT_EQ(output.cursorRow, 1);
        EXPECT_EQ(output.cursorColumn, 1);
    }
}

// After clearing, the local side must also show the status rows again, so they are checked after
// the text area.
TEST(DisplayScreenControl, ClearScreenLocalSideAndStatusLine) {
    TestSession t;
    ansiCaller(t);
    ScreenModel& s = t.screen();
    s.putText(5, 1, "old text", 0x07);
    clearScreen(1);
    EXPECT_EQ(s.rowText(5).substr(0, 8), "        ");
    EXPECT_EQ(s.cell(5, 1).attr, 0x1F);  // cleared in blue
    EXPECT_EQ(s.cell(24, 1).attr, 0x4E);  // the status line was drawn again
    // Column 60 of row 25 is where drawStatusLine puts HOME=Help; substr(59, 9) reads it 0-based.
    EXPECT_EQ(s.rowText(25).substr(59, 9), "HOME=Help");
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorCol(), 1);

    // A plain terminal gets one form feed; only the text area is cleared.
    TestSession u;
    ansiCaller(u);
    // Turning ANSI off after ansiCaller turns this session into a plain terminal.
    session.ansiTerminal = 0;
    u.screen().putText(5, 1, "old text", 0x1F);
    clearScreen(0);
    EXPECT_EQ(u.line.sent, "\f");
    EXPECT_EQ(u.screen().rowText(5).substr(0, 8), "        ");
    // The local clear uses the plain attribute even though the old text had another one.
    EXPECT_EQ(u.screen().cell(5, 1).attr, 0x07);
    EXPECT_EQ(u.screen().rowText(25).substr(59, 9), "HOME=Help");
}

// Row 16 is filled as well, to show that the erase reaches no other row.
TEST(DisplayScreenControl, ClearToEndOfLine) {
    TestSession t;
    ansiCaller(t);
    ScreenModel& s = t.screen();
    s.putText(16, 1, std::string(80, 'a'), 0x07);
    s.putText(17, 1, std::string(80, 'b'), 0x07);
    clearToEndOfLine(17, 5, 0);
    EXPECT_EQ(t.line.sent, esc("$[17;5f$[0;30;40m$[0m$[1;37;40m$[0K$[17;5f$[0;30;40m$[0m"));
    // The whole sequence (position, colour, erase, reposition) goes out in one send.
    EXPECT_EQ(t.line.sends, 1);
    // Clearing from column 5 keeps columns 1 to 4: 4 'b' plus 76 blanks make the 80 columns.
    EXPECT_EQ(s.rowText(17), "bbbb" + std::string(76, ' '));
    EXPECT_EQ(s.rowText(16), std::string(80, 'a'));
    EXPECT_EQ(output.cursorRow, 17);
    EXPECT_EQ(output.cursorColumn, 5);
    EXPECT_EQ(s.cursorRow(), 17);
    EXPECT_EQ(s.cursorCol(), 5);
}

// Each call breaks a range rule, so nothing may be sent and the cursor set to 4, 6 must stay. Row
// 24 lies outside the text area, and column 77 with width 4 would reach column 80, while ClearSpan
// shows column 76 with width 4 is accepted.
TEST(DisplayScreenControl, OutOfRangeDoesNothing) {
    TestSession t;
    ansiCaller(t);
    output.cursorRow = 4;
    output.cursorColumn = 6;
    clearToEndOfLine(24, 1, 0);
    clearToEndOfLine(1, 0, 0);
    clearToEndOfLine(0, 1, 0);
    clearToEndOfLine(1, 81, 0);
    clearSpan(7, 77, 4, 2);
    clearSpan(24, 1, 4, 2);
    clearSpan(7, 0, 4, 2);
    clearSpan(7, 10, INT_MAX, 2);  // refused, not wrapped round into a huge span
    EXPECT_EQ(t.line.sent, "");
    EXPECT_EQ(output.cursorRow, 4);
    EXPECT_EQ(output.cursorColumn, 6);
}

TEST(DisplayScreenControl, ClearSpan) {
    TestSession t;
    ansiCaller(t);
    ScreenModel& s = t.screen();
    s.putText(21, 1, std::string(80, 'x'), 0x07);
    clearSpan(21, 15, 55, 0);
    // Columns 15 to 69 are blanked: 14 'x', then 55 blanks, then the 11 'x' of columns 70 to 80.
    EXPECT_EQ(s.rowText(21), std::string(14, 'x') + std::string(55, ' ') + std::string(11, 'x'));
    // Drains what the first call sent, so the next comparison sees only the next call's bytes.
    t.line.take();

    clearSpan(7, 76, 4, 2);
    EXPECT_EQ(s.cell(7, 76).attr, 0x2F);
    EXPECT_EQ(s.cell(7, 79).attr, 0x2F);
    // Column 80 keeps its attribute because the span of 4 from column 76 ends at 79.
    EXPECT_EQ(s.cell(7, 80).attr, 0x07);
    EXPECT_EQ(t.line.take(), esc("$[7;76f$[0;30;40m$[0m$[1;37;42m    $[7;76f$[0;30;40m$[0m"));

    clearSpan(7, 5, 0, 2);  // the colour sequence only
    EXPECT_EQ(t.line.take(), esc("$[7;5f$[0;30;40m$[0m$[1;37;42m$[7;5f$[0;30;40m$[0m"));
}

// In a local session nothing goes to the line, yet the local screen is still erased.
TEST(DisplayScreenControl, LocalSessionSendsNothingAndKeepsTheCursor) {
    TestSession t;
    ansiCaller(t);
    session.localMode = 1;
    output.cursorRow = 3;
    output.cursorColumn = 7;
    t.screen().putText(18, 1, "erase me", 0x07);
    clearToEndOfLine(18, 1, 0);
    clearSpan(19, 1, 5, 0);
    clearScreen(0);
    EXPECT_EQ(t.line.sent, "");
    EXPECT_EQ(t.screen().rowText(18).substr(0, 8), "        ");
    EXPECT_EQ(output.cursorRow, 1);  // from clearScreen
}

// In a local session clearToEndOfLine puts both the output cursor and the local screen's cursor
// back where they stood.
TEST(DisplayScreenControl, LocalCursorAfterEraseInLocalSession) {
    TestSession t;
    ansiCaller(t);
    session.localMode = 1;
    output.cursorRow = 3;
    output.cursorColumn = 7;
    clearToEndOfLine(18, 1, 0);
    EXPECT_EQ(output.cursorRow, 3);
    EXPECT_EQ(output.cursorColumn, 7);
    EXPECT_EQ(t.screen().cursorRow(), 3);
    EXPECT_EQ(t.screen().cursorCol(), 7);
}

// Erasing all of row 23, the text area's last row, must not scroll row 22 away.
TEST(DisplayScreenControl, ErasingRow23DoesNotScrollTheLocalScreen) {
    TestSession t;
    ansiCaller(t);
    t.screen().putText(22, 1, "row 22", 0x07);
    t.screen().putText(23, 1, "row 23", 0x07);
    clearToEndOfLine(23, 1, 0);
    clearSpan(23, 1, 3, 0);
    EXPECT_EQ(t.screen().rowText(22).substr(0, 6), "row 22");
    EXPECT_EQ(t.screen().rowText(23).substr(0, 6), "      ");
}

// A negative width does not return: it ends the program, and the error goes to the TULVEX.ERR log.
TEST(DisplayScreenControl, NegativeWidthGoesToTheErrorReport) {
    TestSession t;
    TempDir dir;
    ansiCaller(t);
    try {
        clearSpan(5, 10, -1, 0);
        FAIL() << "clearSpan returned";
    } catch (const ProgramEnd& end) {
        EXPECT_NE(end.exitCode, 0);
    }
    std::string log;
    ASSERT_EQ(files::readAll("TULVEX.ERR", log), 0);
    // The log starts with the program name and the error number, padded to a fixed width.
    EXPECT_EQ(log.substr(0, 20), "Tulvex: ERROR #  5  ");
}

}  // namespace
