// Choosing the reader from the configured path, the missing-file and
// configuration-error paths, and the writer chosen at exit.
#include "display/display.h"
#include "dropfiles/dropfile_testing.h"

using namespace droptest;

namespace {

using DispatcherTest = DropFileTest;

// Each case pairs a drop-file name with the location code its reader reports, and says whether a
// missing file of that kind forces the session local.
TEST_F(DispatcherTest, MissingDropFileIsShownThenReportedWithTheReadersLocation) {
    struct Case {
        const char* name;
        int location;
        bool forcedLocal;
    };
    const Case cases[] = {
        {"DOOR.SYS", 30, true},       {"CALLINFO.BBS", 20, true}, {"DORINFO1.DEF", 40, true},
        {"PCBOARD.SYS", 50, true},    {"SFDOORS.DAT", 120, false}, {"GTUSER.BBS", 45, false},
        {"TRIBBS.SYS", 73, false},
    };
    for (const auto& c : cases) {
        // Reset and log removal come first in each pass, so the searches below can only match what
        // this case produced, not text left by the case before.
        resetProgramState();
        std::filesystem::remove(dir.path / "TULVEX.ERR");
        // The file is never written, so the reader chosen from this name finds it missing; the
        // path is upper case, as the configuration gives it.
        session.dropFilePath = dropfile::upper((dir.path / c.name).string());
        // Elapsed time is measured on the simulated clock, so the pause shows up here without the
        // test waiting.
        std::int64_t before = sim.clock.nowMs();
        std::filesystem::remove(dir.path / kDoorLogName);
        // Its own exit code (boards log it) and a line in the door's log.
        EXPECT_EQ(endsWith([] { readDropFile(); }), kExitDropFileMissing) << c.name;
        EXPECT_NE(read(kDoorLogName).find("drop file missing: " + session.dropFilePath),
                  std::string::npos)
            << read(kDoorLogName);
        std::string expected = "ERROR #  53  in Line " + std::to_string(c.location) + " ";
        EXPECT_NE(errorLog().find(expected), std::string::npos) << c.name << ": " << errorLog();
        EXPECT_GE(sim.clock.nowMs() - before, 3900) << c.name;  // the 4-second pause
        // Only the first four names force local mode; for SFDOORS.DAT, GTUSER.BBS and TRIBBS.SYS a
        // missing file leaves localMode other than 1.
        EXPECT_EQ(session.localMode == 1, c.forcedLocal) << c.name;
    }
}

// Remembers every view of the local screen that showed the message.
struct WatchingConsole : MemoryConsole {
    // Counts calls to show, so one message that stays up over several refreshes is counted once
    // per refresh.
    int messageViews = 0;
    void show(const ScreenModel& screen) override {
        MemoryConsole::show(screen);
        // A view counts only if row 19 holds the 27-character message from column 19, the cell at
        // row 19, column 20 has attribute 12, and row 20 is entirely blank.
        if (screen.rowText(19).substr(19, 27) == "Error reading System File!!" &&
            screen.cell(19, 20).attr == 12 && screen.rowText(20).find_first_not_of(' ') == std::string::npos)
            ++messageViews;
    }
};

TEST_F(DispatcherTest, MissingFileMessageStandsOnTheLocalScreenOnly) {
    WatchingConsole console;
    // Puts this console in place of the fixture's, so every screen refresh passes through show
    // above.
    installTestPlatform(&sim.clock, &sim.line, &console);
    session.dropFilePath = dropfile::upper((dir.path / "TRIBBS.SYS").string());
    (void)endsWith([] { readDropFile(); });
    EXPECT_GE(console.messageViews, 1);
    EXPECT_GE(console.bells, 1);
    // Nothing reaches the caller's line, so the message is for the local screen alone.
    EXPECT_EQ(sim.line.sent, "");
}

TEST_F(DispatcherTest, UnknownFileNameIsAConfigurationError) {
    // INFO.BBS matches none of the readers' names, so the dispatcher reports a configuration error
    // instead of a missing file.
    session.dropFilePath = place("INFO.BBS", "x\r\n");
    std::int64_t before = sim.clock.nowMs();
    EXPECT_EQ(endsWith([] { readDropFile(); }), kExitConfiguration);
    EXPECT_NE(read(kDoorLogName)
                  .find("configuration error: the drop-file path \"" + session.dropFilePath),
              std::string::npos)
        << read(kDoorLogName);
    // About three seconds of simulated time pass before the program ends.
    EXPECT_GE(sim.clock.nowMs() - before, 2900);
    std::string screen;
    // All 25 rows are joined with newlines so each expected sentence is found whatever row it is
    // on; the checks below then pin the rows.
    for (int row = 1; row <= 25; ++row) screen += sim.screen().rowText(row) + "\n";
    for (const char* text :
         {"Configuration error!  You must specify the path to one of the following:",
          "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
          "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS"})
        EXPECT_NE(screen.find(text), std::string::npos) << text;
    // One empty line, then the three lines.
    EXPECT_EQ(sim.screen().rowText(1), std::string(80, ' '));
    // With row 1 blank, the three lines of the message fall on rows 2, 3 and 4.
    EXPECT_EQ(sim.screen().rowText(2).substr(0, 20), "Configuration error!");
    EXPECT_EQ(sim.screen().rowText(4).substr(0, 12), "DORINFOx.DEF");
    // Unlike a missing file, a configuration error writes no error log.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "TULVEX.ERR"));
    EXPECT_EQ(read("INFO.BBS"), "x\r\n");
}

TEST_F(DispatcherTest, DorinfoAnywhereInTheLastTwelveCharacters) {
    // Twelve DORINFO lines plus an empty string, which adds a final line end.
    const std::string file = crlf({"BBS", "MARY", "SYSOP", "COM1", "2400 BAUD,N,8,1", "0", "JOHN",
                                   "CALLER", "HERE", "1", "100", "45", ""});
    struct Case {
        const char* name;
        int node;
    };
    // Past node 9 a board goes on with 0 (node 10), then a, b, ...
    for (const Case& c :
         {Case{"DORINFO3.DEF", 3}, Case{"DORINFOA.DEF", 11}, Case{"DORINFO1.DEF", 1},
          Case{"DORINFO0.DEF", 10}, Case{"dorinfob.def", 12}, Case{"DORINFOZ.DEF", 36},
          Case{"DORINFO_.DEF", 1}}) {
        // Reset in each pass, so the node and format come from this file alone.
        resetProgramState();
        writeFile(dir.path / c.name, file);
        // Not passed through place, so the path keeps its own case; this lets the lower-case
        // dorinfob.def show that the name is matched in any case.
        session.dropFilePath = (dir.path / c.name).string();
        readDropFile();
        // 6 is the DORINFOx.DEF format.
        EXPECT_EQ(session.dropFileFormat, 6) << c.name;
        // The node comes from the letter before ".DEF": A is 11, so Z is 11 + 25 = 36, b in lower
        // case is 12, and '_' gives 1, the same as "1".
        EXPECT_EQ(session.nodeNumber, c.node) << c.name;
    }
}

TEST_F(DispatcherTest, NamesInAnyCaseChooseTheirReader) {
    // As a path from the environment or the command line gives them: the
    // case of the board's own file name. A missing file shows which reader
    // ran by its location code.
    struct Case {
        const char* name;
        int location;
    };
    // userinfo.dat reports location 30, the same as DOOR.SYS; door32.sys reports 90 and bbsdev.drp
    // 95.
    const Case cases[] = {
        {"door.sys", 30},     {"Door.Sys", 30},    {"door32.sys", 90}, {"dorinfo1.def", 40},
        {"callinfo.bbs", 20}, {"pcboard.sys", 50}, {"users.sys", 80},  {"sfdoors.dat", 120},
        {"gtuser.bbs", 45},   {"tribbs.sys", 73},  {"bbsdev.drp", 95}, {"userinfo.dat", 30},
    };
    for (const auto& c : cases) {
        resetProgramState();
        std::filesystem::remove(dir.path / "TULVEX.ERR");
        session.dropFilePath = (dir.path / c.name).string();
        const int code = endsWith([] { readDropFile(); });
        // Either exit code is accepted, because this test shows which reader ran only through the
        // location in the error log.
        EXPECT_TRUE(code == kExitDropFileMissing || code == kExitFailure) << c.name << " " << code;
        const std::string expected = "in Line " + std::to_string(c.location) + " ";
        // The trailing space in the expected text keeps, for example, 30 from matching a longer
        // number that starts with 30.
        EXPECT_NE(errorLog().find(expected), std::string::npos) << c.name << ": " << errorLog();
    }
    // And one read through: a lower-case DOOR32.SYS.
    resetProgramState();
    // Eleven DOOR32.SYS lines; the last one, "3", is the node.
    writeFile(dir.path / "door32.sys", crlf({"2", "-1", "38400", "ENiGMA 0.2", "1", "Jo Real", "Jo",
                                             "100", "45", "1", "3"}));
    session.dropFilePath = (dir.path / "door32.sys").string();
    readDropFile();
    EXPECT_EQ(session.dropFileFormat, kFormatDoor32Sys);
    EXPECT_EQ(session.nodeNumber, 3);
}

TEST_F(DispatcherTest, GtuserTakesPortAndNodeFromTheConfigurationFile) {
    // The single line of GTUSER.BBS holds no port and no node; both come from the door's
    // configuration lines.
    const std::string line = "0 JOHN CALLER X 2400 ANSI 03-11-94 60 60 09:50\r\n";
    struct Case {
        std::vector<std::string> extra;
        int port, node;
        const char* portText;
    };
    // With no extra lines, port and node are 1 and the port text is empty; " 2 " is trimmed to
    // port 2 and "4" gives node 4; "0" keeps its text, but the port falls back to 1.
    const Case cases[] = {
        {{}, 1, 1, ""},
        {{" 2 ", "4"}, 2, 4, "2"},
        {{"0"}, 1, 1, "0"},
    };
    for (const auto& c : cases) {
        resetProgramState();
        door.configExtraLines = c.extra;
        session.dropFilePath = place("GTUSER.BBS", line);
        readDropFile();
        EXPECT_EQ(session.dropFileFormat, 9);
        EXPECT_EQ(session.comPort, c.port);
        EXPECT_EQ(session.nodeNumber, c.node);
        EXPECT_EQ(session.comPortText, c.portText);
        // Format 9 has no writer, so the bytes compared next are the ones placed.
        writeDropFile();  // GTUSER.BBS is never written
        EXPECT_EQ(read("GTUSER.BBS"), line);
    }
}

TEST_F(DispatcherTest, FormatsWithoutAWriterWriteNothing) {
    // Formats 9 to 12 count as known, while 0 and 13 do not; 11 and 12 are known but have no
    // writer.
    EXPECT_FALSE(dropFileFormatKnown(0));
    EXPECT_TRUE(dropFileFormatKnown(9));
    EXPECT_TRUE(dropFileFormatKnown(11));  // DOOR32.SYS and BBSDEV.DRP: read only
    EXPECT_TRUE(dropFileFormatKnown(12));
    EXPECT_FALSE(dropFileFormatKnown(13));
    // For the unknown format 0 and the read-only formats 11 and 12, writeDropFile leaves the
    // placed file byte for byte.
    for (int format : {0, 11, 12}) {
        session.dropFileFormat = static_cast<i16>(format);
        session.dropFilePath = place(format == 12 ? "BBSDEV.DRP" : "DOOR32.SYS", "unchanged");
        writeDropFile();
        EXPECT_EQ(read(format == 12 ? "BBSDEV.DRP" : "DOOR32.SYS"), "unchanged");
    }
}

}  // namespace
