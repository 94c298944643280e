// DOOR.SYS: a 52-line file as a BBS writes it, read and written back after
// a session, and the edge cases of the format.
#include "dropfiles/dropfile_testing.h"

using namespace droptest;

namespace {

std::vector<std::string> doorSys52() {
    return {
        "COM2:", "14400", "8", "3", "38400", "Y", "N", "Y", "Y", "JOHN Q CALLER",
        "SPRINGFIELD, IL", "217-555-1212", "217-555-3434", "SECRET", "100", "57", "03/11/94",
        "2700", "45", "GR", "24", "N", "1,2,3", "1", "12/31/99", "42", "Z", "12", "34", "150",
        "1024", "01/15/60", "C:\\BBS\\", "C:\\BBS\\GEN\\", "MARY SYSOP", "JQC", "23:30", "Y",
        "Y", "N", "7", "0", "03/10/94", "09:55", "14:20", "99", "2", "300", "1200",
        "Likes trivia", "4", "11",
    };
}

using DoorSysTest = DropFileTest;

TEST_F(DoorSysTest, ReadsEveryLineOfTheFullFile) {
    session.dropFilePath = place("DOOR.SYS", crlf(doorSys52()));
    readDropFile();
    const DoorSession& s = session;
    EXPECT_EQ(s.dropFileFormat, 3);
    EXPECT_EQ(s.comPortText, "COM2:");
    EXPECT_EQ(s.comPort, 2);
    EXPECT_EQ(s.connectSpeed, "14400");
    EXPECT_EQ(s.localMode, 0);
    EXPECT_EQ(s.nodeNumber, 3);
    EXPECT_EQ(s.portSpeed, "38400");
    EXPECT_EQ(s.screenDisplay, -1);
    EXPECT_EQ(s.printerOn, 0);
    EXPECT_EQ(s.fullName, "JOHN Q CALLER");
    EXPECT_EQ(s.firstName, "JOHN");
    EXPECT_EQ(s.securityLevel, 100);
    EXPECT_EQ(s.timesOn, 57);
    EXPECT_EQ(s.lastCallDate, "03-11-94");
    EXPECT_EQ(s.minutesLeftAtEntry, 45);
    EXPECT_EQ(s.ansiGraphics, -1);
    EXPECT_EQ(s.userRecordNumber, 42);
    EXPECT_EQ(s.dailyDownloadKLimit, 1024);
    EXPECT_EQ(s.errorCorrecting, 1);
    EXPECT_EQ(s.logonTimeText, "09:55");
    EXPECT_EQ(s.logonMinute, 9 * 60 + 55);
    EXPECT_EQ(s.messagesLeft, 11);
}

TEST_F(DoorSysTest, WrittenBackAfterASessionWithOnlyTheChangedLinesNew) {
    // A Linux BBS ending its lines with LF alone gets LF back.
    std::string lf;
    for (const auto& line : doorSys52()) lf += line + "\n";
    session.dropFilePath = place("door.sys", lf);
    readDropFile();
    startDoor();
    session.securityLevel = 110;
    session.screenDisplay = 0;
    passMinutes(10);
    writeDropFile();

    std::vector<std::string> expected = doorSys52();
    expected[5] = "N";          // screen display switched off
    expected[14] = "110";       // level raised by the sysop
    expected[16] = "03-11-94";  // the date comes back with dashes
    expected[18] = "35";        // 45 at entry, 10 minutes in the door
    std::string back;
    for (const auto& line : expected) back += line + "\n";
    EXPECT_EQ(read("door.sys"), back);
}

TEST_F(DoorSysTest, ShortFilesComeBackWith31Or33Lines) {
    std::vector<std::string> lines = doorSys52();
    lines.resize(31);
    session.dropFilePath = place("DOOR.SYS", crlf(lines));
    readDropFile();
    EXPECT_EQ(session.logonTimeText, "10:00");  // no line 44: the clock
    EXPECT_EQ(session.logonMinute, 600);
    startDoor();
    writeDropFile();
    std::vector<std::string> expected = lines;
    expected[16] = "03-11-94";
    EXPECT_EQ(read("DOOR.SYS"), crlf(expected));  // the 31-line form as it came

    // A main directory without a gen directory: 33 lines.
    resetProgramState();
    lines = doorSys52();
    lines[33] = "";
    session.dropFilePath = place("DOOR.SYS", crlf(lines));
    readDropFile();
    writeDropFile();
    expected = lines;
    expected.resize(33);
    expected[16] = "03-11-94";
    expected[18] = "0";  // no refresh ran: nothing left
    EXPECT_EQ(read("DOOR.SYS"), crlf(expected));
}

TEST_F(DoorSysTest, PortLineDecidesAboutALocalSession) {
    struct Case {
        const char* line1;
        const char* portText;
        int port, local;
    };
    const Case cases[] = {
        {"COM2:", "COM2:", 2, 0}, {"Local", "COM0:", 0, 1}, {"LOCAL", "COM0:", 0, 1},
        {"lOcAl", "COM0:", 0, 1}, {"COM0:", "COM0:", 0, 1}, {"COM16", "COM16", 0, 1},
        {"COM15", "COM15", 15, 0}, {"COM", "COM", 0, 1},
    };
    for (const auto& c : cases) {
        resetProgramState();
        std::vector<std::string> lines = doorSys52();
        lines[0] = c.line1;
        session.dropFilePath = place("DOOR.SYS", crlf(lines));
        readDropFile();
        EXPECT_EQ(session.comPortText, c.portText) << c.line1;
        EXPECT_EQ(session.comPort, c.port) << c.line1;
        EXPECT_EQ(session.localMode, c.local) << c.line1;
        EXPECT_EQ(session.connectSpeed, c.local ? "LOCAL" : "14400") << c.line1;
        EXPECT_EQ(session.doorSysRateText, "14400") << c.line1;
        writeDropFile();
        EXPECT_EQ(dropfile::splitLines(read("DOOR.SYS"), 2)[0], c.portText) << c.line1;
        EXPECT_EQ(dropfile::splitLines(read("DOOR.SYS"), 2)[1], "14400") << c.line1;
    }
}

TEST_F(DoorSysTest, GraphicsLineIsHeldInUpperCase) {
    struct Case {
        const char* line20;
        const char* held;
        int ansi;
    };
    const Case cases[] = {{"rip", "RIP", -1}, {"gr", "GR", -1}, {"NG", "NG", 0}, {"", "", 0}};
    for (const auto& c : cases) {
        resetProgramState();
        std::vector<std::string> lines = doorSys52();
        lines[19] = c.line20;
        ASSERT_EQ(parseDropFileBytes(kFormatDoorSys, crlf(lines)), 0);
        EXPECT_EQ(session.graphicsText, c.held);
        EXPECT_EQ(session.ansiGraphics, c.ansi) << c.line20;
        EXPECT_EQ(dropfile::splitLines(formatDoorSys(), 52)[19], c.held);
    }
}

TEST_F(DoorSysTest, MalformedLinesFailWithTheirCode) {
    struct Case {
        int line;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {1, "CO", 5},            // too short for a port number
        {1, "", 5},              // an empty first line too
        {4, "40000", 6},         // the node does not fit an integer (time left is clamped)
        {15, "99999999999", 6},  // nor the level a long
        {19, "abc", 0},          // letters read as 0
    };
    for (const auto& c : cases) {
        resetProgramState();
        std::vector<std::string> lines = doorSys52();
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        EXPECT_EQ(parseDropFileBytes(kFormatDoorSys, crlf(lines)), c.code) << c.line << " " << c.text;
    }
    EXPECT_EQ(parseDropFileBytes(kFormatDoorSys, ""), 5);
}

TEST_F(DoorSysTest, AMalformedFileIsReportedAtItsLocation) {
    std::vector<std::string> lines = doorSys52();
    lines[0] = "C";
    session.dropFilePath = place("DOOR.SYS", crlf(lines));
    EXPECT_NE(endsWith([] { readDropFile(); }), -999);
    EXPECT_NE(errorLog().find("ERROR #  5  in Line 30 "), std::string::npos) << errorLog();
    EXPECT_EQ(session.localMode, 1);
}

}  // namespace

// Drop files as boards and older tools write them: the time left of
// "unlimited" callers, figures that do not fit, an end-of-file byte, and the
// 31-line form, which goes back with 31 lines.
TEST_F(DoorSysTest, ToleratesWhatBoardsWrite) {
    struct Case {
        const char* what;
        std::string minutes;
        std::string tail;
        std::size_t lines;
        int expected;
    };
    const Case cases[] = {
        {"32767 minutes", "32767", "", 52, 32767},
        {"more than the field holds", "99999", "", 52, 32767},
        {"negative", "-5", "", 52, 0},
        {"546 minutes", "546", "", 52, 546},
        {"31 lines, end-of-file byte, rubbish", "45", "\x1a" "COM9:\r\n", 31, 45},
    };
    for (const Case& c : cases) {
        resetProgramState();
        std::vector<std::string> lines = doorSys52();
        lines[18] = c.minutes;
        lines.resize(c.lines);
        session.dropFilePath = place("DOOR.SYS", crlf(lines) + c.tail);
        readDropFile();
        EXPECT_EQ(session.minutesLeftAtEntry, c.expected) << c.what;
        EXPECT_EQ(session.birthDate, c.lines == 31 ? "" : lines[31]) << c.what;
        session.minutesLeft = session.minutesLeftAtEntry;
        std::vector<std::string> back = dropfile::splitLines(formatDoorSys(), 60);
        EXPECT_EQ(back[c.lines], "") << c.what;
        EXPECT_NE(back[c.lines - 1], "") << c.what;
    }
}
