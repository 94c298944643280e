/*
 * Tests the door's start-up and exit against a simulated platform whose clock, line, console and
 * screen come from the fixture's TestSession. Each case resets program state, sets
 * door.commandLine, and calls doorStartUp or doorExit, often through runToEnd, whose result is
 * compared with the expected exit code. Start-up cases cover the command-line words (LOCAL, IRQ
 * markers, /FD, /DROP=), reading the configuration file and expanding its markers, nodes sharing a
 * configuration, choosing a drop file by name case, and telling the caller on failure. Exit cases
 * cover the farewell text, writing the drop file back, read-only drop-file formats and the
 * pending-failure log line.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "door/door_test_util.h"
#include "platform/files.h"

namespace {

struct StartUpTest : ::testing::Test {
    // Holds the simulated clock, line and screen that the tests inspect after each call.
    TestSession ts;
    // Kept for the whole test; every case writes and reads its files by relative names such as
    // "game.cfg" and "DOOR.SYS".
    TempDir dir;
    void SetUp() override {
        // The line starts closed, so a test can tell whether start-up opened it.
        ts.line.opened = false;
        door.keyboardTimeoutSeconds = 180;
        // The door name shows up in the expected texts, as in "Gorvant Trivia cannot start" and
        // "Thank you for using Gorvant".
        session.doorName = "Gorvant";
    }
    void TearDown() override {
        // setenv changes the whole process, so each variable a test may set is cleared here;
        // otherwise it would leak into later tests.
        for (const char* name : {"IRQ", "PCBDRIVE", "PCBDIR", "WCNODEID"}) unsetenv(name);
    }
    static void writeFile(const std::string& name, const std::string& text) {
        // Binary mode keeps the "\r\n" endings byte for byte on every platform.
        std::ofstream(name, std::ios::binary) << text;
    }
    std::string logText() {
        std::string log;
        files::readAll("TULVEX.ERR", log);
        return log;
    }
};

// Every line here has LOCAL as a word of its own, in any case and after leading spaces, so the
// local defaults are taken: SysOp, 999 minutes and "LOCAL" speed. A "/n" or "*n" word sets comIrq,
// and a %IRQ% marker in it takes the number from the environment.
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
        // The reset clears the door name too, so it is set again on the next line.
        resetProgramState();
        session.doorName = "Gorvant";
        // IRQ is set only for the cases that use the marker, and is unset at the end of each pass
        // so the next case cannot see it.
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
        // No /FD appears in any of these lines, so the fossil flag stays 0.
        EXPECT_EQ(door.useFossil, c.useFossil) << c.line;
        EXPECT_FALSE(ts.line.opened) << "no line is opened in a local session";
        EXPECT_EQ(session.minutesLeft, 999);
        // The status line on row 24 names the local user.
        EXPECT_NE(ts.screen().rowText(24).find("(LOCAL) SysOp"), std::string::npos);
        unsetenv("IRQ");
    }
}

// "LOCAL" inside a path or another word, or beside "/FD", is no local
// session: the configuration file is read (here it is missing, which the
// error report says).
TEST_F(StartUpTest, LocalOnlyAsAWordOfItsOwnAndNeverWithAHandedOverLine) {
    // Each line puts LOCAL inside a path or a longer word, or pairs it with /FD. So the named
    // configuration file is looked for, is not there, and the run ends with the configuration exit
    // code.
    for (const std::string line :
         {"/usr/local/bbs/NODE1.CFG /FD", "C:\\LOCALBBS\\GAME.CFG", "GAME.CFG LOCALS",
          "GAME.CFG /LOCAL", "GAME.CFG /FD LOCAL", "GAME.CFG local /fd"}) {
        resetProgramState();
        session.doorName = "Gorvant";
        door.commandLine = line;
        EXPECT_EQ(runToEnd([] { doorStartUp(); }), kExitConfiguration) << line;
        EXPECT_NE(session.fullName, "SysOp") << line;
        std::string log;
        files::readAll(kDoorLogName, log);
        EXPECT_NE(log.find("configuration error: configuration file "), std::string::npos) << line;
        // The log is removed so the next case's search cannot match text left by this one.
        std::remove(kDoorLogName);
    }
}

TEST_F(StartUpTest, EmptyCommandLineShowsTheErrorScreenAndEnds) {
    door.commandLine = "";
    const std::int64_t before = ts.clock.nowMs();
    // An empty command line still ends the program, so runToEnd does not give -1.
    EXPECT_NE(runToEnd([] { doorStartUp(); }), -1);
    // The 41-character message starts at offset 19 of row 20's text.
    EXPECT_EQ(ts.screen().rowText(20).substr(19, 41), "No Configuration file has been specified!");
    bool bigLetters = false;
    for (int r = 8; r <= 15; ++r)
        for (int c = 20; c <= 67; ++c) bigLetters = bigLetters || ts.screen().cell(r, c).attr == 207;
    EXPECT_TRUE(bigLetters);
    // The error screen waits on the simulated clock; a tolerance of 1 ms allows for rounding.
    EXPECT_NEAR(ts.clock.nowMs() - before, 2967, 1);
    // This failure writes no TULVEX.ERR and sends nothing down the line.
    EXPECT_FALSE(files::exists("TULVEX.ERR"));
    EXPECT_TRUE(ts.line.sent.empty());
}

// The configuration's first line is trimmed, its %NAME% markers are filled from the environment,
// and the result is upper-cased. For example, "%PCBDRIVE%%PCBDIR%\\PCBOARD.SYS" becomes "C:" +
// "\\PCB" + "\\PCBOARD.SYS". Lower-case "%wcnodeid%" still finds WCNODEID.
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
        // " Smith" is trimmed and joined to "Joe" with one space.
        EXPECT_EQ(session.sysopName, "Joe Smith");
        EXPECT_EQ(door.configExtraLines, (std::vector<std::string>{"5", "2"}));
    }
}

// A name a board cut short (NODE1.C) or a file of fewer than four lines:
// the file is named on the local screen and in the log, the door ends with
// the configuration exit code, and the caller on a known line is told.
TEST_F(StartUpTest, MissingOrShortConfigurationFileIsNamed) {
    // Only three lines, where four are needed, so the report reads "3 lines of 4".
    writeFile("short.cfg", "DOOR.SYS\nBBS\nJoe\n");
    struct Case {
        const char* line;
        const char* file;
        const char* problem;
        // True only for lines with /FD, where the caller's line is handed over and can be told.
        bool callerTold;
    } cases[] = {
        {"NODE1.C /FD", "NODE1.C", "it is not there", true},
        {"NOSUCH/NODE2.CFG", "NOSUCH/NODE2.CFG", "it is not there", false},
        {"SHORT.CFG /FD", "short.cfg", "it has 3 lines of 4", true},
    };
    for (const auto& c : cases) {
        resetProgramState();
        session.doorName = "Gorvant";
        ts.line.sent.clear();
        door.commandLine = c.line;
        EXPECT_EQ(runToEnd([] { doorStartUp(); }), kExitConfiguration) << c.line;
        std::string screen;
        // All 25 rows are joined, since the test does not fix which row names the file.
        for (int r = 1; r <= 25; ++r) screen += ts.screen().rowText(r);
        EXPECT_NE(screen.find(std::string("Configuration file ") + c.file), std::string::npos)
            << screen;
        std::string log;
        files::readAll(kDoorLogName, log);
        // The log names the file as it was found: "SHORT.CFG" on the command line matched
        // "short.cfg" on disk.
        EXPECT_NE(log.find(std::string("configuration file ") + c.file + ": " + c.problem),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(std::string("cannot start: ") + c.file + ": " + c.problem),
                  std::string::npos)
            << log;
        EXPECT_EQ(ts.line.sent.find(
                      "Gorvant Trivia cannot start on this node; the sysop has been told.") !=
                      std::string::npos,
                  c.callerTold)
            << c.line << ": " << ts.line.sent;
        // These failures go to kDoorLogName, not to TULVEX.ERR.
        EXPECT_FALSE(files::exists("TULVEX.ERR"));
        std::remove(kDoorLogName);
    }
}

// Nodes beyond those set up: NODE.CFG, else the first node's configuration,
// when its drop-file path is the node's own (a marker or /DROP=).
TEST_F(StartUpTest, NodeWithoutAConfigurationOfItsOwnSharesOne) {
    // PCBDIR=node7 makes %PCBDIR% a marker whose value differs from node to node; node 7's
    // DOOR32.SYS sits under it.
    setenv("PCBDIR", "node7", 1);
    std::filesystem::create_directory("node7");
    writeFile("node7/DOOR32.SYS",
              "2\r\n-1\r\n38400\r\nENiGMA\r\n1\r\nReal\r\nAce\r\n10\r\n30\r\n1\r\n7\r\n");
    struct Case {
        const char* shared;  // file written, then used
        const char* firstLine;
        const char* line;
        int exitCode;  // -1: starts
    } cases[] = {
        {"NODE.CFG", "%PCBDIR%/DOOR32.SYS", "NODE7.CFG /FD", -1},
        {"NODE1.CFG", "%PCBDIR%/DOOR32.SYS", "node7.cfg /FD", -1},
        {"NODE1.CFG", "node1/DOOR32.SYS", "NODE7.CFG /FD /DROP=node7/DOOR32.SYS", -1},
        {"NODE1.CFG", "node1/DOOR32.SYS", "NODE7.CFG /FD", kExitConfiguration},
        {"OTHER.CFG", "%PCBDIR%/DOOR32.SYS", "NODE7.CFG /FD", kExitConfiguration},
        // a marker, but not one that differs from node to node
        {"NODE1.CFG", "%PCBDRIVE%node1/DOOR32.SYS", "NODE7.CFG /FD", kExitConfiguration},
        {"NODE1.CFG", "node1/100%/DOOR32.SYS", "NODE7.CFG /FD", kExitConfiguration},
    };
    // Lookup order for NODE7.CFG: it is not there; NODE.CFG is used if present; else NODE1.CFG,
    // but only when its drop-file path is the node's own. A literal "node1/" path needs /DROP= to
    // point elsewhere. OTHER.CFG is never tried, %PCBDRIVE% does not count as a per-node marker,
    // and "100%" is no marker at all.
    for (const auto& c : cases) {
        resetProgramState();
        session.doorName = "Gorvant";
        // Only the one shared candidate written below exists in each case.
        for (const char* name : {"NODE.CFG", "NODE1.CFG", "OTHER.CFG"}) std::remove(name);
        writeFile(c.shared, std::string(c.firstLine) + "\r\nShared BBS\r\nJoe\r\nSmith\r\n");
        door.commandLine = c.line;
        std::string log;
        // A negative exit code marks a case that starts, so doorStartUp is called directly,
        // without runToEnd.
        if (c.exitCode < 0) {
            doorStartUp();
            EXPECT_EQ(session.bbsName, "Shared BBS") << c.line;
            // "Ace" and node 7 come from node7/DOOR32.SYS, which shows the shared configuration
            // led to the node's own drop file.
            EXPECT_EQ(session.fullName, "Ace");
            EXPECT_EQ(session.nodeNumber, 7);
            files::readAll(kDoorLogName, log);
            EXPECT_NE(log.find(std::string("uses the shared configuration ") + c.shared),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(runToEnd([] { doorStartUp(); }), c.exitCode) << c.line;
            files::readAll(kDoorLogName, log);
            // When no shared file qualifies, the failure names the node's own configuration file.
            EXPECT_NE(log.find("configuration file NODE7.CFG: it is not there"), std::string::npos)
                << log;
        }
        std::remove(kDoorLogName);
    }
}

// The drop file's path on the command line goes before line 1, with its
// case as given; line 1 serves when there is none.
TEST_F(StartUpTest, DropFileFromTheCommandLine) {
    // Both DOOR32.SYS copies name "FromLine" and DOOR.SYS names "Line One", so fullName shows
    // which file was read.
    std::filesystem::create_directories("nodes/fdoors");
    for (const char* name : {"nodes/door32.sys", "nodes/fdoors/Door32.sys"})
        writeFile(name,
                  "2\r\n-1\r\n38400\r\nSynchronet\r\n1\r\nReal\r\nFromLine\r\n10\r\n30\r\n1\r\n2\r\n");
    writeFile("DOOR.SYS", "COM1:\r\n2400\r\n8\r\n1\r\n2400\r\nY\r\nN\r\nN\r\nN\r\nLine One\r\n");
    writeFile("node1.cfg", "DOOR.SYS\r\nTest BBS\r\nJoe\r\nSmith\r\n");
    struct Case {
        const char* line;
        const char* name;
        // Format 3 is what DOOR.SYS reads as, and 11 is what DOOR32.SYS reads as.
        int format;
        int useFossil;
    } cases[] = {
        {"node1.cfg /FD", "Line One", 3, 1},
        {"node1.cfg /FD /DROP=nodes/door32.sys", "FromLine", 11, 1},
        {"node1.cfg /drop:nodes/door32.sys /FD", "FromLine", 11, 1},
        // "/fd" inside the path is no /FD of its own
        {"node1.cfg /DROP=nodes/fdoors/Door32.sys", "FromLine", 11, 0},
    };
    for (const auto& c : cases) {
        resetProgramState();
        session.doorName = "Gorvant";
        door.commandLine = c.line;
        doorStartUp();
        EXPECT_EQ(session.fullName, c.name) << c.line;
        EXPECT_EQ(session.dropFileFormat, c.format) << c.line;
        EXPECT_EQ(door.useFossil, c.useFossil) << c.line;
    }
    // nor does it keep LOCAL from being a local session
    resetProgramState();
    session.doorName = "Gorvant";
    // A /DROP= path does not keep LOCAL from making a local session.
    door.commandLine = "node1.cfg LOCAL /DROP=nodes/fdoors/Door32.sys";
    doorStartUp();
    EXPECT_EQ(session.fullName, "SysOp");
    resetProgramState();
    // "/DROP=" with an empty path ends with the configuration exit code.
    door.commandLine = "node1.cfg /FD /DROP=";
    EXPECT_EQ(runToEnd([] { doorStartUp(); }), kExitConfiguration);
}

// Every failure before the game's first screen tells the caller once.
TEST_F(StartUpTest, ACallerIsToldWhenTheDoorCannotStart) {
    // Failures are set up one per case: DOOR.SYS is absent, CALLER.TXT is not a known drop-file
    // name, and DOOR32.SYS has only 3 lines.
    writeFile("node1.cfg", "DOOR.SYS\r\nTest BBS\r\nJoe\r\nSmith\r\n");
    writeFile("bad.cfg", "CALLER.TXT\r\nTest BBS\r\nJoe\r\nSmith\r\n");
    writeFile("DOOR32.SYS", "2\r\n-1\r\n38400\r\n");
    writeFile("d32.cfg", "DOOR32.SYS\r\nTest BBS\r\nJoe\r\nSmith\r\n");
    struct Case {
        const char* line;
        int exitCode;
        const char* logged;
    } cases[] = {
        {"node1.cfg /FD", kExitDropFileMissing, "cannot start: DOOR.SYS: the drop file is missing"},
        {"bad.cfg /FD", kExitConfiguration,
         "cannot start: CALLER.TXT: names none of the drop files"},
        {"d32.cfg /FD", kExitFailure,
         "cannot start: DOOR32.SYS: Input Past End (error 62 at position 90)"},
    };
    const std::string told =
        "\r\nGorvant Trivia cannot start on this node; the sysop has been told.\r\n";
    // Notes when the first byte went out.
    struct TimedLine : MemoryLine {
        SimClock* clock = nullptr;
        std::int64_t firstSendMs = -1;
        void send(std::string_view bytes) override {
            // Only the first send is timed; the clock is read before the bytes are stored.
            if (firstSendMs < 0) firstSendMs = clock->nowMs();
            MemoryLine::send(bytes);
        }
    } line;
    line.clock = &ts.clock;
    // The platform is pointed at the timing line for this test alone.
    installTestPlatform(&ts.clock, &line, &ts.console);
    for (const auto& c : cases) {
        resetProgramState();
        session.doorName = "Gorvant";
        line.sent.clear();
        line.firstSendMs = -1;
        door.commandLine = c.line;
        const std::int64_t before = ts.clock.nowMs();
        EXPECT_EQ(runToEnd([] { doorStartUp(); }), c.exitCode) << c.line;
        // An exact match proves the notice went out once, with no other bytes around it.
        EXPECT_EQ(line.sent, told) << c.line;           // once, and nothing else
        // The notice is sent before the simulated clock moves, and the wait checked next comes
        // after it.
        EXPECT_EQ(line.firstSendMs, before) << c.line;  // before any wait
        EXPECT_GT(ts.clock.nowMs(), before) << c.line;  // which came after
        std::string log;
        files::readAll(kDoorLogName, log);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        std::remove(kDoorLogName);
        // Both log files are removed so each case starts with neither.
        std::remove("TULVEX.ERR");
    }
    // `line` is a local that dies when the test returns, so the platform is pointed back at the
    // fixture's line.
    installTestPlatform(&ts.clock, &ts.line, &ts.console);
}

// A remote DOOR.SYS session on COM1 at 2400 with 45 minutes.
void writeRemoteSession() {
    // Both files are written in binary with "\r\n" endings; the array holds exactly 20 lines.
    std::ofstream("door.cfg", std::ios::binary) << "DOOR.SYS\r\nTest BBS\r\nJoe\r\nSmith\r\n";
    std::string lines[20] = {"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", "Ann Caller",
                             "Town", "", "", "", "20", "12", "12-01-26", "2700", "45", "GR"};
    std::ofstream file("DOOR.SYS", std::ios::binary);
    for (const auto& l : lines) file << l << "\r\n";
}

// There is no /FD here, yet COM1 in DOOR.SYS makes the session remote, so the line is opened.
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
    // With carrier dropped, the next print ends the door, and runToEnd reports exit code 0.
    EXPECT_EQ(runToEnd([] { colourPrint("x", 7, 0, 0, 0, 0, 0, 0, 0, 0, 0); }), 0);
    std::string drop;
    files::readAll("DOOR.SYS", drop);
    // DOOR.SYS still holds the caller's name after the door ends this way.
    EXPECT_NE(drop.find("Ann Caller"), std::string::npos);
}

TEST_F(StartUpTest, FossilModeWithoutAUsableLineSaysSoAndExits) {
    writeRemoteSession();
    door.commandLine = "door.cfg /FD";
    // With the simulated line's fossil answer at 0, start-up reports the driver message on row 10
    // and ends with code 0.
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
    // /FD hands over the line, so it is opened even though the drop file reads as local.
    door.commandLine = "door.cfg /FD";
    doorStartUp();
    EXPECT_EQ(session.localMode, 0);
    EXPECT_TRUE(ts.line.opened);
    EXPECT_EQ(door.fossilStatus, 6484);
    // The port and speed keep the drop file's own values: 0 and "LOCAL".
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
    // The first 14 bytes are "COM0:" and "LOCAL", each followed by "\r\n" (5+2+5+2), so both are
    // written back unchanged.
    EXPECT_EQ(drop.substr(0, 14), "COM0:\r\nLOCAL\r\n");
}

// The configuration's path is upper-cased for its markers, yet a board's
// "door.sys" is the file of that name: an old DOOR.SYS beside it is neither
// read nor written. Without the exact name, the name in any case is taken.
TEST_F(StartUpTest, DropFileOfTheConfiguredNameBeforeOneInAnotherCase) {
    // Builds a 10-line DOOR.SYS with the given caller name on the last line. The board's file gets
    // "Board Caller" and every other file "Stale Caller", so fullName shows which one was read.
    auto doorSys = [](const char* name) {
        std::string text;
        for (const char* l : {"COM1:", "2400", "8", "1", "2400", "Y", "N", "N", "N", name})
            text += std::string(l) + "\r\n";
        return text;
    };
    struct Case {
        std::vector<std::string> present;  // the board's file first
        std::string board;
    };
    const Case cases[] = {
        {{"door.sys", "DOOR.SYS"}, "door.sys"},
        {{"Door.Sys", "DOOR.SYS"}, "DOOR.SYS"},  // no door.sys: the first in any case
        {{"Door.Sys"}, "Door.Sys"},
    };
    for (const auto& c : cases) {
        std::filesystem::create_directory("node");
        for (const auto& name : c.present)
            writeFile("node/" + name, doorSys(name == c.board ? "Board Caller" : "Stale Caller"));
        // The configuration names "node/door.sys" in lower case, even though its markers are
        // expanded on an upper-cased path.
        writeFile("door.cfg", "node/door.sys\r\nTest BBS\r\nJoe\r\nSmith\r\n");
        resetProgramState();
        session.doorName = "Gorvant";
        door.commandLine = "door.cfg /FD";
        doorStartUp();
        EXPECT_EQ(session.fullName, "Board Caller") << c.board;
        EXPECT_EQ(runToEnd([] { doorExit("N"); }), 0);
        for (const auto& name : c.present) {
            std::string bytes;
            files::readAll("node/" + name, bytes);
            // A file counts as written when its bytes differ from what was first put there; only
            // the board's file may change.
            const bool written = bytes != doorSys(name == c.board ? "Board Caller" : "Stale Caller");
            EXPECT_EQ(written, name == c.board) << name << " of " << c.board;
        }
        std::size_t files = 0;
        // Counting the entries shows the exit created no new file beside the old ones, such as an
        // upper-case copy.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("node")) ++files;
        EXPECT_EQ(files, c.present.size()) << c.board;
        // The directory is removed so the next case starts with only its own files.
        std::filesystem::remove_all("node");
    }
}

// ---- exit ---------------------------------------------------------------------------

using ExitTest = DoorFixture;

TEST_F(ExitTest, FarewellOnAPlainTerminal) {
    // On a plain terminal the farewell is centred with spaces only: 26 before the thanks and 22
    // before the wait line.
    session.ansiTerminal = 0;
    // A lower-case "y" still gives the full farewell.
    EXPECT_EQ(runToEnd([] { doorExit("y"); }), 0);
    const std::string expected = "\r\n" + std::string(26, ' ') + "Thank you for using Gorvant\r\n\r\n" +
                                 std::string(22, ' ') + "Please wait while Test BBS reloads. \r\n";
    EXPECT_EQ(ts.line.sent, expected);
    EXPECT_FALSE(ts.line.opened) << "the line is closed";
}

TEST_F(ExitTest, FarewellOnAnAnsiTerminal) {
    // The surrounding spaces are dropped when the name is shown, as the search for "Test BBS"
    // right after the colour code requires.
    session.bbsName = "  Test BBS ";
    EXPECT_EQ(runToEnd([] { doorExit("Y"); }), 0);
    const std::string& sent = ts.line.sent;
    // ANSI cursor moves to row 2, column 26 and to row 4, column 22 match the plain layout's
    // spacing.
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
    // Format 3 with a DOOR.SYS path; "N" sends no farewell, yet the drop file is still written.
    session.dropFileFormat = 3;
    session.dropFilePath = "DOOR.SYS";
    EXPECT_EQ(runToEnd([] { doorExit("N"); }), 0);
    EXPECT_TRUE(ts.line.sent.empty());
    EXPECT_TRUE(files::exists("DOOR.SYS"));
}

TEST_F(ExitTest, LocalCommandLineAndUnknownFormat) {
    // With LOCAL on the command line, the local farewell "Returning you to DOS" appears, and no
    // write of format 0 is tried.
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
    // Without the LOCAL word the drop file is written, and format 0 has no writer, so the error
    // shows on row 20.
    EXPECT_EQ(runToEnd([] { doorExit("N"); }), 0);
    EXPECT_NE(ts.screen().rowText(20).find("Error writing System File!!"), std::string::npos);
}

// DOOR32.SYS and BBSDEV.DRP are read only: the exit writes nothing, shows
// nothing and does not wait.
TEST_F(ExitTest, ReadOnlyDropFilesEndAtOnce) {
    TempDir dir;
    // Formats 11 and 12 are the read-only drop files, so the exit leaves the clock, screen, bell,
    // file and log untouched.
    for (const int format : {11, 12}) {
        session.dropFileFormat = static_cast<i16>(format);
        session.dropFilePath = format == 11 ? "DOOR32.SYS" : "BBSDEV.DRP";
        std::ofstream(session.dropFilePath, std::ios::binary) << "as the board wrote it";
        ts.screen().reset();
        const std::int64_t before = ts.clock.nowMs();
        EXPECT_EQ(runToEnd([] { doorExit("Y"); }), 0);
        // The clock not moving proves the exit waited for nothing.
        EXPECT_EQ(ts.clock.nowMs(), before) << format;
        EXPECT_EQ(screenText().find("Error writing System File!!"), std::string::npos) << format;
        EXPECT_EQ(ts.console.bells, 0) << format;
        std::string drop;
        files::readAll(session.dropFilePath, drop);
        EXPECT_EQ(drop, "as the board wrote it");
        std::string log;
        files::readAll(kDoorLogName, log);
        EXPECT_EQ(log.find("Error writing"), std::string::npos) << log;
    }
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
