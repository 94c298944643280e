#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "door/door_test_util.h"
#include "platform/files.h"

namespace {

struct StartUpTest : ::testing::Test {
    TestSession ts;
    TempDir dir;
    void SetUp() override {
        ts.line.opened = false;
        door.keyboardTimeoutSeconds = 180;
        session.doorName = "Gorvant";
    }
    void TearDown() override {
        for (const char* name : {"IRQ", "PCBDRIVE", "PCBDIR", "WCNODEID"}) unsetenv(name);
    }
    static void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    std::string logText() {
        std::string log;
        files::readAll("TULVEX.ERR", log);
        return log;
    }
};

TEST_F(StartUpTest, CommandLineWords) {
    struct Case {
        std::string line;
        const char* irq;
        int comIrq, useFossil;
    };
    const std::vector<Case> cases = {
        {"GAME.CFG LOCAL", nullptr, 0, 0},
        {"  game.cfg local", nullptr, 0, 0},
        {"LoCaL", nullptr, 0, 0},
        {"GAME.CFG /5 LOCAL", nullptr, 5, 0},
        {"GAME.CFG /12 LOCAL", nullptr, 12, 0},
        {"GAME.CFG /%IRQ% LOCAL", "7", 7, 0},
        {"GAME.CFG *%IRQ% LOCAL", "4", 4, 0},
    };
    for (const auto& c : cases) {
        resetProgramState();
        session.doorName = "Gorvant";
        if (c.irq) setenv("IRQ", c.irq, 1);
        door.commandLine = c.line;
        doorStartUp();
        EXPECT_EQ(session.localMode, 1) << c.line;
        EXPECT_EQ(session.fullName, "SysOp");
        EXPECT_EQ(session.minutesLeftAtEntry, 999);
        EXPECT_EQ(session.connectSpeed, "LOCAL");
        EXPECT_EQ(session.bbsName, "Local");
        EXPECT_EQ(session.lastCallDate, "121226");
        EXPECT_EQ(session.logonTimeText, "10:00");
        EXPECT_EQ(door.comIrq, c.comIrq) << c.line;
        EXPECT_EQ(door.useFossil, c.useFossil) << c.line;
        EXPECT_FALSE(ts.line.opened) << "no line is opened in a local session";
        EXPECT_EQ(session.minutesLeft, 999);
        EXPECT_NE(ts.screen().rowText(24).find("(LOCAL) SysOp"), std::string::npos);
        unsetenv("IRQ");
    }
}

// "LOCAL" inside a path or another word, or beside "/FD", is no local
// session: the configuration file is read (here it is missing, which the
// error report says).
TEST_F(StartUpTest, LocalOnlyAsAWordOfItsOwnAndNeverWithAHandedOverLine) {
    for (const std::string line :
         {"/usr/local/bbs/NODE1.CFG /FD", "C:\\LOCALBBS\\GAME.CFG", "GAME.CFG LOCALS",
          "GAME.CFG /LOCAL", "GAME.CFG /FD LOCAL", "GAME.CFG local /fd"}) {
        resetProgramState();
        session.doorName = "Gorvant";
        door.commandLine = line;
        EXPECT_NE(runToEnd([] { doorStartUp(); }), -1) << line;
        EXPECT_NE(session.fullName, "SysOp") << line;
        EXPECT_NE(logText().find("  in Line 0  ON "), std::string::npos) << line;
        std::remove("TULVEX.ERR");
    }
}

TEST_F(StartUpTest, EmptyCommandLineShowsTheErrorScreenAndEnds) {
    door.commandLine = "";
    const std::int64_t before = ts.clock.nowMs();
    EXPECT_NE(runToEnd([] { doorStartUp(); }), -1);
    EXPECT_EQ(ts.screen().rowText(20).substr(19, 41), "No Configuration file has been specified!");
    bool bigLetters = false;
    for (int r = 8; r <= 15; ++r)
        for (int c = 20; c <= 67; ++c) bigLetters = bigLetters || ts.screen().cell(r, c).attr == 207;
    EXPECT_TRUE(bigLetters);
    EXPECT_NEAR(ts.clock.nowMs() - before, 2967, 1);
    EXPECT_FALSE(files::exists("TULVEX.ERR"));
    EXPECT_TRUE(ts.line.sent.empty());
}

TEST_F(StartUpTest, ConfigurationMarkersAndNames) {
    setenv("PCBDRIVE", "C:", 1);
    setenv("PCBDIR", "\\PCB", 1);
    setenv("WCNODEID", "3", 1);
    struct Case {
        std::string firstLine, dropFilePath;
    };
    const std::vector<Case> cases = {
        {"%PCBDRIVE%%PCBDIR%\\PCBOARD.SYS", "C:\\PCB\\PCBOARD.SYS"},
        {"  c:\\wc\\door%wcnodeid%.sys  ", "C:\\WC\\DOOR3.SYS"},
        {"%PCBNODE%x%PCBNODE%\\DOOR.SYS", "X%PCBNODE%\\DOOR.SYS"},  // first only; unset inserts nothing
    };
    for (const auto& c : cases) {
        resetProgramState();
        writeFile("game.cfg", c.firstLine + "\r\n  My BBS \r\nJoe\r\n Smith\r\n5\r\n2\r\n");
        door.commandLine = "game.cfg";
        // The drop file is missing, which ends the start-up after the
        // configuration file has been read.
        EXPECT_NE(runToEnd([] { doorStartUp(); }), -1);
        EXPECT_EQ(session.dropFilePath, c.dropFilePath);
        EXPECT_EQ(session.bbsName, "My BBS");
        EXPECT_EQ(session.sysopName, "Joe Smith");
        EXPECT_EQ(door.configExtraLines, (std::vector<std::string>{"5", "2"}));
    }
}

TEST_F(StartUpTest, MissingOrShortConfigurationFileIsReported) {
    door.commandLine = "NOSUCH.CFG";
    EXPECT_NE(runToEnd([] { doorStartUp(); }), -1);
    writeFile("short.cfg", "DOOR.SYS\nBBS\nJoe\n");
    resetProgramState();
    door.commandLine = "SHORT.CFG";
    EXPECT_NE(runToEnd([] { doorStartUp(); }), -1);
    const std::string log = logText();
    // The configuration file has no location code of its own: position 0.
    EXPECT_NE(log.find("ERROR #  53  in Line 0  ON "), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR #  62  in Line 0  ON "), std::string::npos) << log;
}

// A remote DOOR.SYS session on COM1 at 2400 with 45 minutes.
void writeRemoteSession() {
    std::ofstream("door.cfg", std::ios::binary) << "DOOR.SYS\r\nTest BBS\r\nJoe\r\nSmith\r\n";
    std::string lines[20] = {"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", "Ann Caller",
                             "Town", "", "", "", "20", "12", "12-01-26", "2700", "45", "GR"};
    std::ofstream file("DOOR.SYS", std::ios::binary);
    for (const auto& l : lines) file << l << "\r\n";
}

TEST_F(StartUpTest, RemoteSessionOpensTheLineAndArmsTheCarrierWatch) {
    writeRemoteSession();
    door.commandLine = "door.cfg";
    doorStartUp();
    EXPECT_EQ(session.localMode, 0);
    EXPECT_TRUE(ts.line.opened);
    EXPECT_EQ(session.fullName, "Ann Caller");
    EXPECT_EQ(session.minutesLeft, 45);
    // The notification is armed: a send to a vanished caller ends the door.
    ts.line.carrier = false;
    EXPECT_EQ(runToEnd([] { colourPrint("x", 7, 0, 0, 0, 0, 0, 0, 0, 0, 0); }), 0);
    std::string drop;
    files::readAll("DOOR.SYS", drop);
    EXPECT_NE(drop.find("Ann Caller"), std::string::npos);
}

TEST_F(StartUpTest, FossilModeWithoutAUsableLineSaysSoAndExits) {
    writeRemoteSession();
    door.commandLine = "door.cfg /FD";
    ts.line.fossilAnswer = 0;
    EXPECT_EQ(runToEnd([] { doorStartUp(); }), 0);
    EXPECT_EQ(door.useFossil, 1);
    EXPECT_NE(ts.screen().rowText(10).find("Fossil driver not initialized!"), std::string::npos);
}

// A drop file that describes the session as local (DOOR.SYS port COM0:)
// while the command line hands over the caller's line: the line is opened and
// used, the drop file's own facts stay as read and go back unchanged, and the
// door's log says which way it went.
TEST_F(StartUpTest, DropFileSayingLocalKeepsTheCommandLinesLine) {
    std::ofstream("door.cfg", std::ios::binary) << "DOOR.SYS\r\nTest BBS\r\nJoe\r\nSmith\r\n";
    {
        std::ofstream file("DOOR.SYS", std::ios::binary);
        for (const char* l :
             {"COM0:", "LOCAL", "8", "1", "LOCAL", "Y", "N", "N", "N", "Ann Caller"})
            file << l << "\r\n";
    }
    door.commandLine = "door.cfg /FD";
    doorStartUp();
    EXPECT_EQ(session.localMode, 0);
    EXPECT_TRUE(ts.line.opened);
    EXPECT_EQ(door.fossilStatus, 6484);
    EXPECT_EQ(session.comPort, 0);
    EXPECT_EQ(session.connectSpeed, "LOCAL");
    colourPrint("to the caller", 7, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_NE(ts.line.sent.find("to the caller"), std::string::npos);
    std::string log;
    files::readAll(kDoorLogName, log);
    EXPECT_NE(log.find("drop file describes a local session (port COM0:, speed LOCAL)"),
              std::string::npos)
        << log;
    EXPECT_EQ(runToEnd([] { doorExit("N"); }), 0);
    std::string drop;
    files::readAll("DOOR.SYS", drop);
    EXPECT_EQ(drop.substr(0, 14), "COM0:\r\nLOCAL\r\n");
}

// ---- exit ---------------------------------------------------------------------------

using ExitTest = DoorFixture;

TEST_F(ExitTest, FarewellOnAPlainTerminal) {
    session.ansiTerminal = 0;
    EXPECT_EQ(runToEnd([] { doorExit("y"); }), 0);
    const std::string expected = "\r\n" + std::string(26, ' ') + "Thank you for using Gorvant\r\n\r\n" +
                                 std::string(22, ' ') + "Please wait while Test BBS reloads. \r\n";
    EXPECT_EQ(ts.line.sent, expected);
    EXPECT_FALSE(ts.line.opened) << "the line is closed";
}

TEST_F(ExitTest, FarewellOnAnAnsiTerminal) {
    session.bbsName = "  Test BBS ";
    EXPECT_EQ(runToEnd([] { doorExit("Y"); }), 0);
    const std::string& sent = ts.line.sent;
    const auto thanks = sent.find("\x1b[2;26f\x1b[1;33;40mThank you for using ");
    ASSERT_NE(thanks, std::string::npos) << sent;
    EXPECT_NE(sent.find("\x1b[1;31;40mGorvant", thanks), std::string::npos);
    const auto wait = sent.find("\x1b[4;22f\x1b[1;36;40mPlease wait while ");
    ASSERT_NE(wait, std::string::npos) << sent;
    EXPECT_NE(sent.find("\x1b[1;35;40mTest BBS", wait), std::string::npos);
    EXPECT_NE(sent.find(" reloads.", wait), std::string::npos);
}

TEST_F(ExitTest, QuietExitSendsNothingButWritesTheDropFileBack) {
    TempDir dir;
    session.dropFileFormat = 3;
    session.dropFilePath = "DOOR.SYS";
    EXPECT_EQ(runToEnd([] { doorExit("N"); }), 0);
    EXPECT_TRUE(ts.line.sent.empty());
    EXPECT_TRUE(files::exists("DOOR.SYS"));
}

TEST_F(ExitTest, LocalCommandLineAndUnknownFormat) {
    makeLocal();
    door.commandLine = "GAME.CFG LOCAL";
    session.dropFileFormat = 0;
    EXPECT_EQ(runToEnd([] { doorExit("Y"); }), 0);
    EXPECT_NE(screenText().find("Returning you to DOS"), std::string::npos);
    EXPECT_EQ(screenText().find("Error writing System File!!"), std::string::npos);
    EXPECT_EQ(screenText().find("Thank you"), std::string::npos);

    // Local only by the drop file: the full path, and format 0 has no writer.
    door.commandLine = "GAME.CFG";
    ts.screen().reset();
    EXPECT_EQ(runToEnd([] { doorExit("N"); }), 0);
    EXPECT_NE(ts.screen().rowText(20).find("Error writing System File!!"), std::string::npos);
}

TEST_F(ExitTest, PendingFailureIsLoggedAtTheExit) {
    TempDir dir;
    notePendingFailure(7, 240);
    EXPECT_EQ(runToEnd([] { doorExit("N"); }), 0);
    std::string log;
    files::readAll("TULVEX.ERR", log);
    EXPECT_EQ(log, "Tulvex: ERROR #  7  AT LINE  240  ON 12-12-2026 AT 10:00:00\r\n");
}

}  // namespace
