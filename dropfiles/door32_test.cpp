// DOOR32.SYS and BBSDEV.DRP as today's boards write them, and the files the
// door refuses.
#include <cstdlib>

#include "dropfiles/dropfile_testing.h"

using namespace droptest;

namespace {

std::string door32(const std::string& type, const std::string& handle, const std::string& minutes,
                   const std::string& emulation = "1",
                   const std::string& software = "Synchronet 3.20") {
    return crlf({type, handle, "38400", software, "42", "Jane Caller", "JANE", "90", minutes,
                 emulation, "3"});
}

// DOOR32.SYS exactly as WWIV 5.9 wrote it for a socket chain (node 1, 48
// minutes left): LF line ends, line 9 in seconds.
const char* const kWwivDoor32 = "0\n4\n38400\nWWIV 5.9.0\n2\nAlice\nALICE\n50\n2880\n1\n1\n";

// Nineteen BBSDEV.DRP lines: index 3 holds a name with a non-ASCII letter, 5 and 6 the screen
// size, 10 the logoff time (empty here), 16 the level, 17 the node.
std::vector<std::string> bbsdevLines() {
    return {"1.0",   "stdio", "", "J\u00fcrgen", "u-1234", "132",    "50",        "Y",
            "N",     "",      "", "UTF-8",       "de-DE",  "ENiGMA", "The Board", "sysop alias",
            "sysop", "4",     "Y"};
}
// Unlike crlf, this ends every line, the last one included, with LF alone.
std::string lf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

struct Door32Test : DropFileTest {
    // Clears BBSDEV_DRP, which the refusal test sets, so it cannot steer the dispatcher in later
    // tests.
    void TearDown() override { unsetenv("BBSDEV_DRP"); }
    std::string doorLogText() { return read("gorvant.log"); }
};

TEST_F(Door32Test, Door32SysAsEachBoardWritesIt) {
    struct Case {
        const char* board;
        std::string file;
        std::string handle;
        // In ansi, -1 means ANSI on and 0 means off.
        i16 minutes, ansi;
    } cases[] = {
        {"Synchronet socket door", door32("2", "7", "45"), "7", 45, -1},
        {"Synchronet stdio door", door32("0", "-1", "45"), "-1", 45, -1},
        {"ENiGMA stdio", door32("0", "0", "60"), "0", 60, -1},
        {"WWIV 5.9 as it wrote the file", kWwivDoor32, "4", 48, -1},
        {"WWIV development build", door32("0", "4", "2879", "1", "WWIV 5.9.0development"), "4", 47,
         -1},
        {"WWIV, unlimited", door32("0", "4", "99999999", "1", "WWIV 5.9.0"), "4", 32767, -1},
        {"a board named otherwise: minutes", door32("0", "4", "2880", "1", "WWIVX 1"), "4", 2880,
         -1},
        {"unlimited 32767", door32("2", "5", "32767"), "5", 32767, -1},
        {"past what the record holds", door32("2", "5", "99999999"), "5", 32767, -1},
        {"negative", door32("2", "5", "-5"), "5", 0, -1},
        {"no ANSI", door32("2", "5", "10", "0"), "5", 10, 0},
        {"LF line ends, no last one", "2\n9\n0\nMystic\n1\nReal Name\nA B\n10\n20\n1\n2", "9", 20,
         -1},
    };
    for (const auto& c : cases) {
        resetProgramState();
        session.dropFilePath = place("DOOR32.SYS", c.file);
        readDropFile();
        EXPECT_EQ(session.dropFileFormat, 11) << c.board;
        EXPECT_EQ(session.lineHandleText, c.handle) << c.board;
        EXPECT_EQ(session.minutesLeftAtEntry, c.minutes) << c.board;
        EXPECT_EQ(session.ansiGraphics, c.ansi) << c.board;
        // Line 1 saying "local" never makes the session local.
        EXPECT_EQ(session.localMode, 0) << c.board;
        // Even with a handle of -1 or 0, the port is at least 1.
        EXPECT_GE(session.comPort, 1) << c.board;
        writeDropFile();  // read only: the file stays as the board wrote it
        EXPECT_EQ(read("DOOR32.SYS"), c.file) << c.board;
    }
    EXPECT_EQ(session.fullName, "A B");
    EXPECT_EQ(session.firstName, "A");
    EXPECT_EQ(session.securityLevel, 10);
    EXPECT_EQ(session.nodeNumber, 2);
}

TEST_F(Door32Test, TheHandleIsTheNameAndTheRealNameStandsIn) {
    struct Case {
        const char* real;
        const char* handle;
        const char* name;
    } cases[] = {
        {"John Carter", "StdioGame", "StdioGame"},
        {"Jane Caller", "", "Jane Caller"},
        {"", "JANE", "JANE"},
        {"  ", "  Ace ", "Ace"},
    };
    // The handle is trimmed and used as the name; when it is empty, the real name is used instead.
    for (const auto& c : cases) {
        resetProgramState();
        session.dropFilePath = place("DOOR32.SYS", crlf({"2", "5", "38400", "Synchronet 3.22a", "1",
                                                         c.real, c.handle, "10", "20", "1", "1"}));
        readDropFile();
        EXPECT_EQ(session.fullName, c.name) << c.real << "/" << c.handle;
    }
}

TEST_F(Door32Test, RefusedFilesEndWithAClearMessage) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
        int code;
    } cases[] = {
        {"DOOR32.SYS", "2\r\n5\r\n38400\r\n", "it has 3 lines of 11", 62},
        {"DOOR32.SYS", door32("2", "five", "10"), "line 2 is not a number", 13},
        {"DOOR32.SYS", door32("2", "5", "10 min"), "line 9 is not a number", 13},
    };
    // Too few lines give error 62 and a line that is not a number gives 13; all are reported at
    // location 90.
    for (const auto& c : cases) {
        resetProgramState();
        session.dropFilePath = place(c.name, c.bytes);
        // -999 would mean the read returned; a refused file must end the program.
        EXPECT_NE(endsWith([] { readDropFile(); }), -999) << c.problem;
        EXPECT_NE(doorLogText().find(std::string(c.name) + " refused: " + c.problem),
                  std::string::npos)
            << doorLogText();
        EXPECT_NE(errorLog().find("ERROR #  " + std::to_string(c.code) + "  in Line 90 "),
                  std::string::npos)
            << errorLog();
        // A refused file is left exactly as the board wrote it.
        EXPECT_EQ(read(c.name), c.bytes);
    }
}

TEST_F(Door32Test, BbsdevDrpReadIntoTheRecord) {
    // 10:00 local time in the simulation; the zone's offset given as +1 h.
    const std::int64_t now = sim.clock.nowMs();
    const long offset = 3600;
    std::vector<std::string> lines = bbsdevLines();
    std::string problem;
    // Calls the parser directly, with the simulated clock and the zone offset, bypassing the
    // dispatcher.
    ASSERT_EQ(parseBbsdevDrp(crlf(lines), now, offset, problem), 0) << problem;
    // The UTF-8 ü is held as CP437 byte 0x81.
    EXPECT_EQ(session.fullName, "J\x81rgen");  // CP437 for the ledger and bulletins
    EXPECT_EQ(session.screenWidth, 132);
    EXPECT_EQ(session.screenHeight, 50);
    EXPECT_EQ(session.ansiGraphics, -1);
    EXPECT_EQ(session.characterSetName, "UTF-8");
    // The level text "sysop" maps to 255.
    EXPECT_EQ(session.securityLevel, 255);  // sysop: the highest level
    EXPECT_EQ(session.nodeNumber, 4);
    // An empty logoff line gives 999 minutes.
    EXPECT_EQ(session.minutesLeftAtEntry, 999);  // no logoff time: no limit from the board
    EXPECT_EQ(session.screenDisplay, -1);

    // The logoff time, UTC, becomes the minutes left: 45 minutes from now.
    const std::int64_t utcNowSeconds = now / 1000 - offset;
    // UTC now is now / 1000 - offset; a logoff 45 minutes and 30 seconds later yields 45, the part
    // minute dropped.
    const std::time_t logoff = static_cast<std::time_t>(utcNowSeconds + 45 * 60 + 30);
    struct tm t {};
    gmtime_r(&logoff, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &t);
    // Index 10 is the logoff line and index 16 the level.
    lines[10] = text;
    lines[16] = "20";
    // A 1.x version with an extra line is accepted; only the lines up to the 19th are read.
    lines.push_back("a line of version 1.1");  // later minor versions append lines
    lines[0] = "1.1";
    ASSERT_EQ(parseBbsdevDrp(lf(lines), now, offset, problem), 0) << problem;
    EXPECT_EQ(session.minutesLeftAtEntry, 45);
    EXPECT_EQ(session.securityLevel, 20);
    // A logoff time already past gives 0, never a negative figure.
    lines[10] = "2000-01-01T00:00:00Z";  // already past
    ASSERT_EQ(parseBbsdevDrp(lf(lines), now, offset, problem), 0) << problem;
    EXPECT_EQ(session.minutesLeftAtEntry, 0);
}

// The type is matched in any case. "local" leads to a local session; "socket" needs a number of 0
// or more ("x" gives 13, "-1" gives 52); serial kinds give 68; an unknown type gives 5.
TEST_F(Door32Test, BbsdevDrpCommunicationTypes) {
    struct Case {
        std::string type, parameter;
        i16 local;
        int code;
    } cases[] = {
        {"local", "", 1, 0},          {"stdio", "", 0, 0},     {"SOCKET", "0", 0, 0},
        {"socket", "x", 0, 13},       {"socket", "-1", 0, 52}, {"serial", "COM1", 0, 68},
        {"winserial", "", 0, 68},     {"uart", "", 0, 68},     {"fossil", "", 0, 68},
        {"carrier pigeon", "", 0, 5},
    };
    for (const auto& c : cases) {
        resetProgramState();
        std::vector<std::string> lines = bbsdevLines();
        lines[1] = c.type;
        lines[2] = c.parameter;
        std::string problem;
        // Clock and offset are 0 because these files carry no logoff time.
        EXPECT_EQ(parseBbsdevDrp(crlf(lines), 0, 0, problem), c.code) << c.type << ": " << problem;
        if (c.code == 0) {
            // localMode is checked only after finishSessionRecord has run on the parsed record.
            finishSessionRecord();
            EXPECT_EQ(session.localMode, c.local) << c.type;
        }
    }
}

TEST_F(Door32Test, BbsdevDrpRefusals) {
    const std::string good = crlf(bbsdevLines());
    // Four copies of the good file, each broken in one way below.
    std::vector<std::string> v2 = bbsdevLines(), shortFile = bbsdevLines(), wide = bbsdevLines(),
                             yes = bbsdevLines();
    v2[0] = "2.0";
    shortFile.pop_back();
    wide[5] = "70000";
    yes[7] = "yes";
    struct Case {
        std::string bytes, problem;
    } cases[] = {
        {crlf(v2), "version 2.0 is not 1.x"},
        {crlf(shortFile), "it has 18 lines of 19"},
        {"\xEF\xBB\xBF" + good, "it starts with a byte-order mark"},
        {"1.0\rstdio\r\n", "a line ends in a bare CR"},
        {good + "\xff\n", "it is not UTF-8"},
        {crlf(wide), "the screen size is not 1 to 65535"},
        {crlf(yes), "line 8 is not Y or N"},
        {"", "it is empty"},
    };
    for (const auto& c : cases) {
        resetProgramState();
        std::string problem;
        // The problem text must match exactly, since the log line is built from it.
        EXPECT_NE(parseBbsdevDrp(c.bytes, 0, 0, problem), 0) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
    // Through the dispatcher: the board's path from the environment, the
    // refusal in the log and the error report, the file untouched.
    resetProgramState();
    const std::string path = place("node4.drp", crlf(v2));
    // The file is read from the path in the environment; the configured path only names the
    // format, and no file exists at that path.
    setenv("BBSDEV_DRP", (dir.path / "node4.drp").c_str(), 1);
    session.dropFilePath = "C:\\ANY\\BBSDEV.DRP";
    EXPECT_NE(endsWith([] { readDropFile(); }), -999);
    EXPECT_NE(doorLogText().find("BBSDEV.DRP refused: version 2.0 is not 1.x"), std::string::npos)
        << doorLogText();
    // Version refusals report error 5 at location 95.
    EXPECT_NE(errorLog().find("ERROR #  5  in Line 95 "), std::string::npos) << errorLog();
    EXPECT_EQ(read("node4.drp"), crlf(v2));
    // And a good one through the same path.
    resetProgramState();
    writeFile(dir.path / "node4.drp", good);
    session.dropFilePath = "C:\\ANY\\BBSDEV.DRP";
    readDropFile();
    EXPECT_EQ(session.dropFileFormat, 12);
    EXPECT_EQ(session.nodeNumber, 4);
}

}  // namespace
