/*
 * Checks drawStatusLine and toggleStatusHelp cell by cell on rows 24 and 25 of the local screen.
 * Each test starts from statusSession's fixed session and a set clock and confirms nothing goes to
 * the caller. Expected rows are built with row(), which places text at 1-based columns of a blank
 * 80-column string.
 */
#include <gtest/gtest.h>

#include "display/display.h"
#include "display/display_test_support.h"

namespace {

// A session as the start-up leaves it, the door started at 10:00.
void statusSession(TestSession& t) {
    ansiCaller(t);
    session.nodeNumber = 7;
    session.connectSpeed = "LOCAL";
    session.localMode = 1;
    session.fullName = "SysOp";
    session.doorName = "Gorvant";
    door.doorVersion = " 1.5";
    // 600 minutes is 10:00, matching logonTimeText; the door starts at the same minute.
    session.logonMinute = 600;
    session.logonTimeText = "10:00";
    session.doorStartMinute = 600;
    session.minutesLeftAtEntry = 999;
    session.lastCallDate = "121226";
    session.securityLevel = 110;
    session.timesOn = 1;
    // A cursor inside the text area, so endStatusRows can be seen to restore it unchanged.
    output.cursorRow = 12;
    output.cursorColumn = 34;
}

// Text placed at 1-based columns of an 80-column row.
std::string row(std::initializer_list<std::pair<int, std::string>> parts) {
    std::string text(80, ' ');
    // Later parts overwrite earlier ones where they overlap.
    for (const auto& [column, part] : parts) text.replace(static_cast<std::size_t>(column - 1), part.size(), part);
    return text;
}

TEST(DisplayStatusLine, LocalSession) {
    TestSession t;
    statusSession(t);
    // At 10:45:30, 45 minutes have passed since the 600-minute start, so minutesUsed is 45 and
    // minutesLeft is 999 - 45 = 954.
    t.clock.set(2026, 12, 12, 10, 45, 30);
    drawStatusLine();
    ScreenModel& s = t.screen();
    // Node 7 is below 10 and gets a trailing blank. The title "Gorvant 1.5" has 11 bytes and is
    // centred at (79 - 11) / 2 = 34, and 45 minutes take the three-column form at 71.
    EXPECT_EQ(s.rowText(24), row({{1, "7 (LOCAL) SysOp"}, {34, "Gorvant 1.5"}, {71, " 45"}, {75, "10:00"}}));
    // Times On shows 1 as " 1 ", so two blanks and "Up:Dn" follow it.
    EXPECT_EQ(s.rowText(25), row({{1, "G"},
                                  {3, "(121226)  "},
                                  {15, "Sec(0)=110"},
                                  {27, "Times On= 1   Up:Dn=0:0"},
                                  {60, "HOME=Help"},
                                  {71, "954"},
                                  {75, "10:45"}}));
    EXPECT_EQ(s.cell(24, 1).attr, 0x4E);
    EXPECT_EQ(s.cell(24, 2).attr, 0x4E);
    EXPECT_EQ(s.cell(24, 3).attr, 0x70);
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.cell(25, c).attr, 0x70) << c;
    EXPECT_EQ(session.minutesUsed, 45);
    EXPECT_EQ(session.minutesLeft, 954);
    // Back to the session's text area, colour and cursor.
    EXPECT_EQ(s.textBottom(), 23);
    EXPECT_EQ(s.attribute(), 15);
    EXPECT_EQ(s.cursorRow(), 12);
    EXPECT_EQ(s.cursorCol(), 34);
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(t.line.sent, "");
}

TEST(DisplayStatusLine, ErrorCorrectingCallWithLongName) {
    TestSession t;
    statusSession(t);
    session.nodeNumber = 12;
    // Not local and error-correcting, so the speed shows as "(2400E)".
    session.connectSpeed = "2400";
    session.localMode = 0;
    session.errorCorrecting = 1;
    session.fullName = "Bartholomew Fitzwilliam Smythe";  // 30 bytes, ends at column 41
    // Format 1 shows the blinking sysop flag at column 74.
    session.dropFileFormat = 1;
    session.sysopFlag = "X";
    session.ansiTerminal = 0;
    session.logonMinute = 180;  // on since 03:00, the door started at 20:00
    session.logonTimeText = "03:00";
    session.doorStartMinute = 1200;
    session.timesOn = 20000;
    session.uploadCount = 3;
    session.downloadCount = 41;
    t.clock.set(2026, 12, 12, 20, 0, 0);
    drawStatusLine();
    ScreenModel& s = t.screen();
    // Two blanks between the name and the title, which cannot be centred.
    EXPECT_EQ(s.rowText(24), row({{1, "12(2400E) Bartholomew Fitzwilliam Smythe"},
                                  {43, "Gorvant 1.5"},
                                  {70, "1020X03:00"}}));
    EXPECT_EQ(s.cell(24, 74).attr, 0xF0);
    EXPECT_EQ(s.cell(24, 75).attr, 0x70);
    EXPECT_EQ(s.rowText(25).substr(0, 1), "A");
    // 20000 is above 9999, so it takes the "##,###" picture.
    EXPECT_EQ(s.rowText(25).substr(26, 28), "Times On=20,000  Up:Dn=3:41 ");
    EXPECT_EQ(t.line.sent, "");
}

// An empty speed gives no "E" and no brackets, and an empty last-call date leaves columns 3 to 14
// blank.
TEST(DisplayStatusLine, EmptyFieldsLeaveBlankCellsNotBrackets) {
    TestSession t;
    statusSession(t);
    session.connectSpeed = "";
    session.localMode = 0;
    session.errorCorrecting = 1;
    session.lastCallDate = "";
    t.clock.set(2026, 12, 12, 10, 45, 30);
    drawStatusLine();
    ScreenModel& s = t.screen();
    EXPECT_EQ(s.rowText(24), row({{1, "7 SysOp"}, {34, "Gorvant 1.5"}, {71, " 45"}, {75, "10:00"}}));
    EXPECT_EQ(s.rowText(25).substr(0, 26), row({{1, "G"}, {15, "Sec(0)=110"}}).substr(0, 26));
}

// Each case sets minutesLeftAtEntry and expects the left count to end at column 73. Up to 999 it
// fills columns 71 to 73 and column 70 stays blank; from 1000 it starts at column 70.
TEST(DisplayStatusLine, NumberPictures) {
    struct {
        int timesOn;
        const char* shown;
        int minutesLeft;
        const char* left;  // columns 70 to 73
    } cases[] = {{5, "Times On= 5   ", 45, "  45"},  {42, "Times On=42  ", 1000, "1000"},
                 {123, "Times On=123  ", 999, " 999"}, {1234, "Times On=1,234  ", 0, "   0"},
                 {0, "Times On= 0   ", 9999, "9999"}};
    for (auto c : cases) {
        TestSession t;
        statusSession(t);
        session.timesOn = static_cast<i16>(c.timesOn);
        session.minutesLeftAtEntry = static_cast<i16>(c.minutesLeft);
        drawStatusLine();
        std::string row25 = t.screen().rowText(25);
        EXPECT_EQ(row25.substr(26, std::string(c.shown).size()), c.shown) << c.timesOn;
        EXPECT_EQ(row25.substr(69, 4), c.left) << c.minutesLeft;
    }
}

TEST(DisplayStatusLine, HiddenLocalDisplayStillRefreshesTime) {
    TestSession t;
    statusSession(t);
    // screenDisplay 0 means no local display. The time fields are still refreshed, but rows 24 and
    // 25 are not written: 10:30 gives 30 used and 999 - 30 = 969 left.
    session.screenDisplay = 0;
    t.clock.set(2026, 12, 12, 10, 30, 0);
    drawStatusLine();
    EXPECT_EQ(session.minutesUsed, 30);
    EXPECT_EQ(session.minutesLeft, 969);
    EXPECT_EQ(t.screen().rowText(24), std::string(80, ' '));
    EXPECT_EQ(t.screen().cell(25, 1).attr, 0x07);
}

TEST(DisplayStatusLine, HelpPage) {
    const std::string up(1, '\x18'), down(1, '\x19'), right(1, '\x1a'), left(1, '\x1b');
    struct {
        int format;
        std::string text;
    } cases[] = {
        {1, "12ALT-N = NEXT   ALT-X = DOS    " + up + " = Time+   " + down + " = Time-   " + right +
                " = Level+   " + left + " = Level- "},
        {3, "12 " + up + " = Add Time     " + down + " = Subtract Time     " + right +
                " = Add Level     " + left + " = Subtract Level  "},
    };
    for (const auto& c : cases) {
        TestSession t;
        statusSession(t);
        session.nodeNumber = 12;
        session.dropFileFormat = static_cast<i16>(c.format);
        // -1 is the flag value shown as Y; pageBell keeps its default and shows N.
        session.printerOn = -1;
        session.callerAlarm = -1;
        drawStatusLine();
        toggleStatusHelp();
        ScreenModel& s = t.screen();
        EXPECT_EQ(output.statusHelpShown, 1);
        EXPECT_EQ(s.rowText(24), c.text);
        EXPECT_EQ(s.rowText(25),
                  "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat ");
        EXPECT_EQ(s.cell(24, 1).attr, 0x4E);
        EXPECT_EQ(s.cell(24, 3).attr, 0x70);
        // The cursor goes back to the session's row 12, not to the help rows.
        EXPECT_EQ(s.cursorRow(), 12);
        EXPECT_EQ(s.textBottom(), 23);

        // A second toggle brings back the status line itself, shown by HOME=Help at column 60.
        toggleStatusHelp();
        EXPECT_EQ(output.statusHelpShown, 0);
        EXPECT_EQ(s.rowText(25).substr(59, 9), "HOME=Help");
    }

    // Without the local display only the flag changes.
    TestSession t;
    statusSession(t);
    session.screenDisplay = 0;
    toggleStatusHelp();
    EXPECT_EQ(output.statusHelpShown, 1);
    EXPECT_EQ(t.screen().rowText(25), std::string(80, ' '));
    toggleStatusHelp();
    EXPECT_EQ(output.statusHelpShown, 0);
}

}  // namespace
