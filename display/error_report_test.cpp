/*
 * Drives reportError through a helper that catches the ProgramEnd it ends with, and checks each
 * trace of a failure: the local screen, the bell, TULVEX.ERR, the door's log and, when both logs
 * fail, the system log. Each test builds its own TestSession and TempDir, so the clock, screen and
 * files start fresh. Between two reports in one test, resetProgramState stands for a new run of
 * the door; without it, the second report would meet the reporting flag and end at once.
 */
#include <gtest/gtest.h>

#include "core/text.h"

#include <filesystem>
#include <vector>

#include "display/display.h"
#include "display/display_test_support.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/system_log.h"

namespace {

// Runs reportError and returns the exit code it ended the program with.
int report(int code, int position) {
    // reportError ends by throwing ProgramEnd with the exit code; falling out of the try means it
    // returned, which counts as a failure.
    try {
        reportError(code, position);
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    }
    ADD_FAILURE() << "reportError returned";
    return -1;
}

std::string errorLog() {
    std::string log;
    files::readAll(files::resolve("TULVEX.ERR"), log);
    return log;
}

TEST(DisplayErrorReport, MissingDropFileForcesALocalReport) {
    TestSession t;
    TempDir dir;
    ansiCaller(t);
    session.screenDisplay = 0;
    t.clock.set(1994, 11, 3, 14, 7, 53);
    // Position 30 is one of those that force localMode 1 and screenDisplay -1, so nothing reaches
    // the caller's line even though ansiCaller set one up.
    EXPECT_EQ(report(53, 30), 1);
    EXPECT_EQ(session.localMode, 1);
    EXPECT_EQ(session.screenDisplay, -1);
    EXPECT_EQ(t.line.sent, "");
    EXPECT_EQ(t.console.bells, 1);
    // The log line is written after the two-second pause.
    EXPECT_EQ(errorLog(), "Tulvex: ERROR #  53  in Line 30  ON 11-03-1994 AT 14:07:55\r\n");

    ScreenModel& s = t.screen();
    // The big letters cover rows 8 to 15 and columns 20 to 67.
    EXPECT_EQ(s.cell(8, 20).ch, '#');
    EXPECT_EQ(s.cell(8, 20).attr, 207);
    EXPECT_EQ(s.rowText(20).substr(19, 31), "File not found  Aborting.......");
    // packAttribute(28, 0): the 16 bit of 28 becomes 128 and its low four bits give 12, so 0x8C;
    // column 34 is 20 plus the 14 letters of the message, the first blank of "  Aborting", back at
    // attribute 15.
    EXPECT_EQ(s.cell(20, 20).attr, 0x8C);
    EXPECT_EQ(s.cell(20, 34).attr, 0x0F);
}

TEST(DisplayErrorReport, MessagesOnScreenAndInTheLog) {
    struct {
        int code;
        const char* message;
    } cases[] = {{61, "Disk Full"}, {8, "Undefined error"}, {62, "Input Past End"},
                 {-3, "Undefined error"}, {76, "Path not found"}};
    for (auto c : cases) {
        TestSession t;
        TempDir dir;
        ansiCaller(t);
        report(c.code, 0);
        EXPECT_EQ(errorMessage(c.code), c.message);
        std::string shown = std::string(c.message) + "  Aborting.......";
        EXPECT_EQ(t.screen().rowText(20).substr(19, shown.size()), shown);
        EXPECT_NE(errorLog().find(" in Line 0  ON "), std::string::npos);
    }
    TestSession t;
    TempDir dir;
    report(-3, 0);
    // printForm(-3) puts the minus sign where a positive number gets a blank, so one blank follows
    // "#" rather than two.
    EXPECT_EQ(errorLog().substr(0, 19), "Tulvex: ERROR # -3 ");
}

TEST(DisplayErrorReport, LogIsOnlyAppended) {
    TestSession t;
    TempDir dir;
    // The lower-case name is expected to be found and appended to; the last check shows no
    // upper-case file was made beside it.
    files::append("tulvex.err", "older line\r\n");
    report(53, 30);
    // A minute between the runs gives the second line its own time.
    t.clock.advanceMs(60'000);
    resetProgramState();  // the next run of the door
    report(57, 0);
    std::string log = errorLog();
    EXPECT_EQ(log.substr(0, 12), "older line\r\n");
    EXPECT_NE(log.find("ERROR #  53  in Line 30 "), std::string::npos);
    EXPECT_NE(log.find("ERROR #  57  in Line 0 "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("TULVEX.ERR"));  // the existing file was used
}

TEST(DisplayErrorReport, LocalKeyCutsThePauseShort) {
    TestSession t;
    TempDir dir;
    // A queued key makes pauseForKey's first readKey return at once, so the clock does not move;
    // without a key the full 2000 ms pass.
    t.console.keys.push_back("x");
    std::int64_t before = t.clock.nowMs();
    report(53, 0);
    EXPECT_EQ(t.clock.nowMs(), before);

    resetProgramState();
    std::int64_t start = t.clock.nowMs();
    report(53, 0);
    EXPECT_EQ(t.clock.nowMs() - start, 2000);
}

TEST(DisplayErrorReport, FailureDuringTheReportEndsAtOnce) {
    TestSession t;
    TempDir dir;
    report(53, 0);
    // The first report left reporting set; the second ends before the screen, the pause and the
    // log.
    t.screen().reset();
    std::int64_t before = t.clock.nowMs();
    EXPECT_EQ(report(57, 0), 1);
    EXPECT_EQ(t.clock.nowMs(), before);
    EXPECT_EQ(errorLog().find("57"), std::string::npos);
}

// Filled by captureSystemLog; cleared at the start of the test that sets the sink.
std::vector<std::string> systemLines;
void captureSystemLog(const std::string& line) {
    systemLines.push_back(line);
}

// A folder where neither TULVEX.ERR nor gorvant.log can be written: the
// failure still leaves a line in the system log. While the door's log takes
// it, the system log is left alone.
TEST(DisplayErrorReport, UnwritableLogsLeaveASystemLogLine) {
    TestSession t;
    TempDir dir;
    systemLines.clear();
    setSystemLogSink(captureSystemLog);
    // The sink is put back even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { setSystemLogSink(nullptr); }
    } restore;
    session.nodeNumber = 3;
    // A folder in TULVEX.ERR's place makes its append fail, while gorvant.log still takes the
    // line, so the system log stays empty.
    std::filesystem::create_directory("TULVEX.ERR");
    EXPECT_EQ(report(70, 0), 1);
    EXPECT_TRUE(systemLines.empty());
    std::filesystem::remove("gorvant.log");
    // Now both logs fail, so exactly one system log line is expected, carrying the node prefix
    // because nodeNumber is above 0.
    std::filesystem::create_directory("gorvant.log");
    resetProgramState();
    session.nodeNumber = 3;
    EXPECT_EQ(report(61, 20), 1);
    ASSERT_EQ(systemLines.size(), 1u);
    EXPECT_EQ(systemLines[0].rfind("node 3: Tulvex: ERROR #  61  in Line 20  ON 12-12-2026 AT ", 0),
              0u)
        << systemLines[0];
    EXPECT_NE(
        systemLines[0].find("(Disk Full); neither TULVEX.ERR nor gorvant.log could be written: "),
        std::string::npos)
        << systemLines[0];
}

TEST(DisplayErrorReport, ExitFormOfTheLogLine) {
    TestSession t;
    t.clock.set(1994, 11, 3, 14, 7, 55);
    // The exit form reads "AT LINE" and passes the position through printForm, hence " 0 " with
    // blanks on both sides.
    EXPECT_EQ(exitErrorLogLine(62, 0), "Tulvex: ERROR #  62  AT LINE  0  ON 11-03-1994 AT 14:07:55");
    EXPECT_EQ(errorLogLine(53, 30), "Tulvex: ERROR #  53  in Line 30  ON 11-03-1994 AT 14:07:55");
}

}  // namespace

TEST(DisplayDoorLog, LinesCarryTimeNodeCallerAndNoControlBytes) {
    TestSession t;
    TempDir dir;
    t.clock.set(2026, 12, 12, 21, 5, 3);
    session.nodeNumber = 2;
    // The escape byte and the line end are dropped from the logged name, leaving "Evil[2JName";
    // the mark is made from the upper-cased name.
    session.fullName = "Evil\x1b[2J\nName";
    EXPECT_EQ(doorLog("first"), 0);
    // The error line is stamped two seconds later, after the report's pause.
    EXPECT_EQ(report(61, 0), 1);
    std::string log;
    files::readAll(files::resolve("gorvant.log"), log);
    EXPECT_EQ(
        log,
        "2026-12-12 21:05:03 node 2 [Evil[2JName #" + nametext::markDigits("EVIL\x1b[2J\nNAME") +
            "] first\n"
            "2026-12-12 21:05:05 node 2 [Evil[2JName #" + nametext::markDigits("EVIL\x1b[2J\nNAME") +
            "] error 61 at position 0: Disk Full\n");
}
