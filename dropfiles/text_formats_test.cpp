// DORINFOx.DEF, CALLINFO.BBS, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS and
// TRIBBS.SYS: each format's own file read, written back after a session,
// and its edge cases.
#include "dropfiles/dropfile_testing.h"

using namespace droptest;

namespace {

using TextFormatTest = DropFileTest;

// Returns line n, counting from 1. splitLines is asked for n lines, so index n - 1 exists even for
// a shorter file.
std::string lineOf(const std::string& bytes, int n) {
    return dropfile::splitLines(bytes, static_cast<std::size_t>(n))[static_cast<std::size_t>(n - 1)];
}

// ---- DORINFOx.DEF --------------------------------------------------------------

std::vector<std::string> dorinfo() {
    // The thirteen lines of a DORINFOx.DEF. The trailing blank on the board name and the leading
    // blanks on the numbers test how they come back.
    return {"GORVANT BBS ", "MARY", "SYSOP", "COM1", "2400 BAUD,N,8,1", " 0", "JOHN", "CALLER",
            "SPRINGFIELD, IL", "1", " 100", " 45", "-1"};
}

TEST_F(TextFormatTest, DorinfoReadAndWrittenBack) {
    // The digit in "DORINFO2.DEF" becomes node 2. Connect and port speed both come from the first
    // word of "2400 BAUD,N,8,1".
    session.dropFilePath = place("DORINFO2.DEF", crlf(dorinfo()));
    readDropFile();
    const DoorSession& s = session;
    EXPECT_EQ(s.dropFileFormat, 6);
    EXPECT_EQ(s.comPort, 1);
    EXPECT_EQ(s.connectSpeed, "2400");
    EXPECT_EQ(s.portSpeed, "2400");
    EXPECT_EQ(s.localMode, 0);
    EXPECT_EQ(s.fullName, "JOHN CALLER");
    EXPECT_EQ(s.firstName, "JOHN");
    EXPECT_EQ(s.ansiGraphics, -1);
    EXPECT_EQ(s.securityLevel, 100);
    EXPECT_EQ(s.minutesLeftAtEntry, 45);
    EXPECT_EQ(s.nodeNumber, 2);
    EXPECT_EQ(s.timesOn, 1);
    // No line of this format carries a last-call date or a times-on count, so these are the values
    // the record gets without them.
    EXPECT_EQ(s.lastCallDate, "01-01-80");
    EXPECT_EQ(s.logonTimeText, "10:00");
    EXPECT_EQ(s.screenDisplay, -1);

    startDoor();
    session.securityLevel = 10;
    passMinutes(10);
    writeDropFile();
    std::vector<std::string> expected = dorinfo();
    expected[0] = "GORVANT BBS";
    expected[5] = "0";
    expected[10] = " 10";
    expected[11] = " 35";
    EXPECT_EQ(read("DORINFO2.DEF"), crlf(expected));
}

TEST_F(TextFormatTest, DorinfoLocalAndEdgeLines) {
    // A local session: COM0, written back as COM0.
    std::vector<std::string> lines = dorinfo();
    lines[3] = "COM0";
    lines[4] = "0 BAUD,N,8,1";
    lines[12] = "";  // no line 13: 12 lines back
    lines[10] = "-5";
    session.dropFilePath = place("DORINFO1.DEF", crlf(lines));
    readDropFile();
    EXPECT_EQ(session.localMode, 1);
    EXPECT_EQ(session.connectSpeed, "LOCAL");
    EXPECT_EQ(session.comPort, 0);
    writeDropFile();
    std::string back = read("DORINFO1.DEF");
    EXPECT_EQ(lineOf(back, 4), "COM0");
    EXPECT_EQ(lineOf(back, 5), "0 BAUD,N,8,1");
    // A negative security level is written back exactly as read.
    EXPECT_EQ(lineOf(back, 11), "-5");
    EXPECT_EQ(dropfile::splitLines(back, 20).size(), 20u);
    // Splitting into 12 lines and joining them again reproduces the file exactly, so it went back
    // with the 12 lines it came with.
    EXPECT_EQ(back, dropfile::joinLines(dropfile::splitLines(back, 12)));

    // A speed line without a blank leaves the speed empty: not local.
    resetProgramState();
    lines = dorinfo();
    lines[4] = "2400";
    EXPECT_EQ(parseDropFileBytes(kFormatDorinfo, crlf(lines)), 0);
    finishSessionRecord();
    EXPECT_EQ(session.connectSpeed, "");
    EXPECT_EQ(session.localMode, 0);

    // A port line too short for a number.
    lines = dorinfo();
    lines[3] = "CO";
    // "CO" is too short to hold a port number, and an empty file is refused the same way, with
    // code 5.
    EXPECT_EQ(parseDropFileBytes(kFormatDorinfo, crlf(lines)), 5);
    EXPECT_EQ(parseDropFileBytes(kFormatDorinfo, ""), 5);
}

// ---- CALLINFO.BBS -----------------------------------------------------------------

std::vector<std::string> callinfo() {
    // The thirty-six lines of a full CALLINFO.BBS.
    return {"JOHN CALLER", "3", "SPRINGFIELD, IL", "100", "45", "COLOR", "SECRET", "42", "0", "1",
            "09:55  03/12/94", "1,2", "0", "1024", "0", "0", "217-555-1212", "03/11/94", "Y", "Z",
            "03/10/94", "57", "24", "N", "12", "34", "NORMAL", "REMOTE", "COM2", "01/15/60",
            "38400", "Y", "MNP/5", "N", "3", "Z"};
}

TEST_F(TextFormatTest, CallinfoReadAndWrittenBack) {
    session.dropFilePath = place("CALLINFO.BBS", crlf(callinfo()));
    readDropFile();
    const DoorSession& s = session;
    EXPECT_EQ(s.dropFileFormat, 4);
    EXPECT_EQ(s.connectSpeed, "9600");
    EXPECT_EQ(s.comPort, 2);
    EXPECT_EQ(s.localMode, 0);
    EXPECT_EQ(s.ansiGraphics, -1);
    EXPECT_EQ(s.logonTimeText, "09:55");
    EXPECT_EQ(s.logonMinute, 595);
    EXPECT_EQ(s.lastCallDate, "03-11-94");
    EXPECT_EQ(s.portSpeed, "38400");
    EXPECT_EQ(s.errorCorrecting, -1);
    EXPECT_EQ(s.nodeNumber, 3);
    EXPECT_EQ(s.timesOn, 57);
    EXPECT_EQ(s.firstName, "JOHN");

    // Minutes used count from the 09:55 logon: 5 minutes before the 10:00 start plus the 10 passed
    // gives 15.
    startDoor();
    passMinutes(10);
    writeDropFile();
    std::vector<std::string> expected = callinfo();
    expected[4] = "35";  // minutes left
    expected[8] = "15";  // minutes used since the 09:55 logon
    EXPECT_EQ(read("CALLINFO.BBS"), crlf(expected));
}

TEST_F(TextFormatTest, CallinfoSpeedCodes) {
    struct Case {
        const char* code;
        const char* speed;
        int local;
    };
    const Case cases[] = {{"0", "2400", 0}, {"1", "300", 0},   {"2", "1200", 0},  {"3", "9600", 0},
                          {"4", "19200", 0}, {"5", "LOCAL", 1}, {"6", "6", 0},     {"14400", "14400", 0}};
    for (const auto& c : cases) {
        resetProgramState();
        std::vector<std::string> lines = callinfo();
        lines[1] = c.code;
        ASSERT_EQ(parseDropFileBytes(kFormatCallinfo, crlf(lines)), 0);
        finishSessionRecord();
        EXPECT_EQ(session.connectSpeed, c.speed) << c.code;
        EXPECT_EQ(session.localMode, c.local) << c.code;
        std::string back = formatCallinfo();
        EXPECT_EQ(lineOf(back, 2), c.code);
        EXPECT_EQ(lineOf(back, 3), "SPRINGFIELD, IL");
    }
    // Line 28 "local" wins over a speed code.
    resetProgramState();
    std::vector<std::string> lines = callinfo();
    lines[27] = "local";
    ASSERT_EQ(parseDropFileBytes(kFormatCallinfo, crlf(lines)), 0);
    finishSessionRecord();
    EXPECT_EQ(session.localMode, 1);
    // MONO is no ANSI.
    lines = callinfo();
    lines[5] = "MONO";
    ASSERT_EQ(parseDropFileBytes(kFormatCallinfo, crlf(lines)), 0);
    EXPECT_EQ(session.ansiGraphics, 0);
    // A missing port line cannot give a port number.
    lines = callinfo();
    lines.resize(28);
    EXPECT_EQ(parseDropFileBytes(kFormatCallinfo, crlf(lines)), 5);
}

TEST_F(TextFormatTest, CallinfoThirtyLinesComeBackAsThirtySix) {
    std::vector<std::string> lines = callinfo();
    lines.resize(30);
    lines[1] = "5";
    lines[27] = "LOCAL";
    lines[28] = "COM0";
    session.dropFilePath = place("CALLINFO.BBS", crlf(lines));
    readDropFile();
    // A 30-line file has no node line, so the node defaults to 1.
    EXPECT_EQ(session.nodeNumber, 1);
    EXPECT_EQ(session.localMode, 1);
    startDoor();
    passMinutes(10);
    writeDropFile();
    std::vector<std::string> expected = lines;
    expected[4] = "35";
    expected[8] = "15";
    for (const char* extra : {"", "", "", "", "1", ""}) expected.push_back(extra);
    EXPECT_EQ(read("CALLINFO.BBS"), crlf(expected));
}

// ---- SFDOORS.DAT -------------------------------------------------------------------

std::vector<std::string> sfdoors() {
    // The thirty-three lines of an SFDOORS.DAT, the last being the optional fossil line.
    return {"42", "JOHN CALLER", "SECRET", "JOHN", "2400", "2", "45", "0", "C:\\SF\\", "TRUE",
            "100", "12", "34", "60", "49500", "0", "FALSE", "FALSE", "FALSE", "FALSE", "TRUE",
            "FALSE", "FALSE", "3", "0", "2", "1024", "150", "300", "1200", "217-555-1212",
            "SPRINGFIELD, IL", "TRUE"};
}

TEST_F(TextFormatTest, SfdoorsReadAndWrittenBack) {
    session.dropFilePath = place("SFDOORS.DAT", crlf(sfdoors()));
    readDropFile();
    const DoorSession& s = session;
    EXPECT_EQ(s.dropFileFormat, 7);
    EXPECT_EQ(s.connectSpeed, "2400");
    EXPECT_EQ(s.comPort, 2);
    EXPECT_EQ(s.ansiTerminal, -1);
    EXPECT_EQ(s.ansiGraphics, -1);
    EXPECT_EQ(s.logonTimeText, "13:45");
    EXPECT_EQ(s.logonMinute, 600);  // the clock, not line 15
    EXPECT_EQ(s.lastCallDate, "12-12-26");
    EXPECT_EQ(s.errorCorrecting, 1);
    EXPECT_EQ(s.nodeNumber, 3);
    EXPECT_EQ(s.timesOn, 1);
    EXPECT_EQ(s.fossilText, "TRUE");

    startDoor();
    passMinutes(10);
    writeDropFile();
    std::vector<std::string> expected = sfdoors();
    expected[6] = "35";
    EXPECT_EQ(read("SFDOORS.DAT"), crlf(expected));
}

TEST_F(TextFormatTest, SfdoorsEdgeLines) {
    struct Case {
        int line;
        const char* text;
        const char* logonText;
        const char* speed;
        int ansi;
    };
    const Case cases[] = {
        {15, "3660", "1:1", "2400", -1},
        {15, "49500", "13:45", "2400", -1},
        {5, "0", "13:45", "LOCAL", -1},
        {10, "true", "13:45", "2400", -1},
        {10, "FALSE", "13:45", "2400", 0},
    };
    for (const auto& c : cases) {
        resetProgramState();
        std::vector<std::string> lines = sfdoors();
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        lines.resize(32);
        ASSERT_EQ(parseDropFileBytes(kFormatSfdoors, crlf(lines)), 0);
        finishSessionRecord();
        EXPECT_EQ(session.logonTimeText, c.logonText) << c.text;
        EXPECT_EQ(session.connectSpeed, c.speed) << c.text;
        EXPECT_EQ(session.ansiGraphics, c.ansi) << c.text;
        startDoor();
        // Written back as read, 32 lines without a fossil line.
        EXPECT_EQ(formatSfdoors(), crlf(lines)) << c.text;
    }
}

// ---- USERINFO.DAT (after the DOOR.SYS beside it) -------------------------------------

TEST_F(TextFormatTest, UserinfoReadAfterDoorSysAndAloneWrittenBack) {
    // A 31-line DOOR.SYS that has to be read before the USERINFO.DAT beside it.
    const std::string doorSys = crlf({"COM1:", "2400", "8", "2", "2400", "Y", "N", "Y", "Y",
                                      "JOHN CALLER", "SPRINGFIELD, IL", "555-1212", "555-3434",
                                      "SECRET", "100", "57", "03/11/94", "2700", "30", "GR", "24",
                                      "N", "1", "1", "12/31/99", "42", "Z", "12", "34", "150",
                                      "1024"});
    const std::vector<std::string> userinfo = {
        "JOHNNY CALLER", "14400", "NORMAL", "NG", "Y", "09:55 03/12/94", "X", "45", "A", "1", "2",
        "B", "3", "C", "JQC", "Y", "100", "200", "03/10/94"};
    place("DOOR.SYS", doorSys);
    session.dropFilePath = place("USERINFO.DAT", crlf(userinfo));
    const std::string configured = session.dropFilePath;
    readDropFile();
    const DoorSession& s = session;
    EXPECT_EQ(s.dropFileFormat, 8);
    // The configured path still names USERINFO.DAT after the DOOR.SYS beside it has been read.
    EXPECT_EQ(s.dropFilePath, configured);
    EXPECT_EQ(s.fullName, "JOHNNY CALLER");
    EXPECT_EQ(s.firstName, "JOHNNY");
    EXPECT_EQ(s.connectSpeed, "14400");
    EXPECT_EQ(s.securityLevel, 100);  // from DOOR.SYS
    EXPECT_EQ(s.comPort, 1);
    EXPECT_EQ(s.minutesLeftAtEntry, 45);
    EXPECT_EQ(s.logonMinute, 595);
    EXPECT_EQ(s.errorCorrecting, 1);

    startDoor();
    passMinutes(10);
    writeDropFile();
    std::vector<std::string> expected = userinfo;
    expected[7] = "35";
    EXPECT_EQ(read("USERINFO.DAT"), crlf(expected));
    // Only USERINFO.DAT is written back; the DOOR.SYS beside it keeps its bytes.
    EXPECT_EQ(read("DOOR.SYS"), doorSys);
}

TEST_F(TextFormatTest, UserinfoWithoutItsDoorSysReportsTheDoorSysLocation) {
    session.dropFilePath = place("USERINFO.DAT", crlf({"JOHN"}));
    EXPECT_NE(endsWith([] { readDropFile(); }), -999);
    // A missing DOOR.SYS ends the read with the missing-file code 53, reported at location 30.
    EXPECT_NE(errorLog().find("ERROR #  53  in Line 30 "), std::string::npos) << errorLog();
}

// ---- GTUSER.BBS ----------------------------------------------------------------------

TEST_F(TextFormatTest, GtuserWordsOfTheLine) {
    // Logged on 10 minutes before the door starts at 10:00.
    ASSERT_EQ(parseDropFileBytes(kFormatGtuser, "  0 JOHN CALLER X 19200,2400 ANSI 03-11-94 60 45 09:50  \r\n"), 0);
    finishSessionRecord();
    const DoorSession& s = session;
    // The first character '0' gives security level 62. "19200,2400" splits into port speed and
    // connect speed. The minutes left, 35, are the 45 less the 10 minutes since the 09:50 logon.
    EXPECT_EQ(s.securityLevel, 62);
    EXPECT_EQ(s.firstName, "JOHN");
    EXPECT_EQ(s.lastName, "CALLER");
    EXPECT_EQ(s.fullName, "JOHN CALLER");
    EXPECT_EQ(s.portSpeed, "19200");
    EXPECT_EQ(s.connectSpeed, "2400");
    EXPECT_EQ(s.ansiGraphics, -1);
    EXPECT_EQ(s.lastCallDate, "03-11-94");
    EXPECT_EQ(s.logonTimeText, "09:50");
    EXPECT_EQ(s.logonMinute, 590);
    EXPECT_EQ(s.minutesLeftAtEntry, 35);
    EXPECT_EQ(s.timesOn, 0);
    EXPECT_EQ(s.localMode, 0);

    resetProgramState();
    // A ";" last name is read as a single blank, so the full name ends in two blanks. "LOCAL"
    // turns local mode on and "NONE" means no ANSI. With 60 and 90 the record gets 50.
    ASSERT_EQ(parseDropFileBytes(kFormatGtuser, "A JOHN ; X LOCAL NONE 03-11-94 60 90 09:50"), 0);
    finishSessionRecord();
    EXPECT_EQ(session.lastName, " ");
    EXPECT_EQ(session.fullName, "JOHN  ");
    EXPECT_EQ(session.connectSpeed, "LOCAL");
    EXPECT_EQ(session.localMode, 1);
    EXPECT_EQ(session.ansiGraphics, 0);
    EXPECT_EQ(session.minutesLeftAtEntry, 50);
}

TEST_F(TextFormatTest, GtuserSecurityCharacters) {
    struct Case {
        char first;
        int level;
    };
    // The levels run down through the characters: '0' to '9' give 62 to 53, 'A' to 'Z' give 52 to
    // 27, and 'a' to 'z' give 26 to 1. A character outside these ranges, such as '#', gives 63.
    for (const Case& c : {Case{'0', 62}, Case{'9', 53}, Case{'A', 52}, Case{'Z', 27}, Case{'a', 26},
                          Case{'z', 1}, Case{'#', 63}}) {
        resetProgramState();
        std::string line = std::string(1, c.first) + "X JOHN CALLER X 2400 ANSI 03-11-94 60 60 09:50";
        ASSERT_EQ(parseDropFileBytes(kFormatGtuser, line), 0);
        EXPECT_EQ(session.securityLevel, c.level) << c.first;
    }
}

TEST_F(TextFormatTest, GtuserWithTooFewWordsFailsAtItsLocation) {
    // A line without its last word is refused with code 5, and when the file itself is that short
    // the error is reported at location 45.
    EXPECT_EQ(parseDropFileBytes(kFormatGtuser, "0 JOHN CALLER X 2400 ANSI 03-11-94 60"), 5);
    EXPECT_EQ(parseDropFileBytes(kFormatGtuser, ""), 5);
    session.dropFilePath = place("GTUSER.BBS", "0 JOHN CALLER\r\n");
    EXPECT_NE(endsWith([] { readDropFile(); }), -999);
    EXPECT_NE(errorLog().find("ERROR #  5  in Line 45 "), std::string::npos) << errorLog();
}

// ---- TRIBBS.SYS -------------------------------------------------------------------------

std::vector<std::string> tribbs() {
    // The eighteen lines of a TRIBBS.SYS, in mixed case.
    return {"42", "John Caller", "SECRET", "100", "Y", "Y", "45", "217-555-1212",
            "Springfield, IL", "01/15/60", "3", "2", "14400", "38400", "Tribbs line 15", "Y",
            "Gorvant BBS", "Mary Sysop"};
}

TEST_F(TextFormatTest, TribbsReadAndWrittenBack) {
    session.sysopFirstName = "Conf";
    session.sysopLastName = "Igured";
    session.dropFilePath = place("TRIBBS.SYS", crlf(tribbs()));
    readDropFile();
    const DoorSession& s = session;
    EXPECT_EQ(s.dropFileFormat, 10);
    EXPECT_EQ(s.firstName, "John");
    EXPECT_EQ(s.ansiTerminal, -1);
    EXPECT_EQ(s.ansiGraphics, -1);  // a TriBBS caller with ANSI gets the game in colour
    EXPECT_EQ(s.connectSpeed, "14400");
    EXPECT_EQ(s.portSpeed, "38400");
    EXPECT_EQ(s.comPort, 2);
    EXPECT_EQ(s.nodeNumber, 3);
    EXPECT_EQ(s.errorCorrecting, -1);
    EXPECT_EQ(s.sysopName, "Mary Sysop");
    EXPECT_EQ(s.sysopFirstName, "Mary");
    EXPECT_EQ(s.sysopLastName, "Sysop");
    EXPECT_EQ(s.lastCallDate, "01-01-80");

    startDoor();
    session.securityLevel = 90;
    passMinutes(10);
    writeDropFile();
    std::vector<std::string> expected = tribbs();
    // Only the changed security level (90) and the minutes left (45 less 10, giving 35) differ
    // from the lines that were read.
    expected[3] = "90";
    expected[6] = "35";
    EXPECT_EQ(read("TRIBBS.SYS"), crlf(expected));
}

TEST_F(TextFormatTest, TribbsLocalSpeedsAndOneWordSysop) {
    std::vector<std::string> lines = tribbs();
    lines[5] = "N";
    lines[12] = "0";
    lines[13] = "0";
    lines[17] = "Sysop";
    session.sysopFirstName = "Conf";
    session.sysopLastName = "Igured";
    session.dropFilePath = place("TRIBBS.SYS", crlf(lines));
    readDropFile();
    EXPECT_EQ(session.connectSpeed, "LOCAL");
    EXPECT_EQ(session.portSpeed, "LOCAL");
    EXPECT_EQ(session.localMode, 1);
    EXPECT_EQ(session.ansiGraphics, 0);
    EXPECT_EQ(session.sysopName, "Sysop");
    EXPECT_EQ(session.sysopFirstName, "Conf");
    EXPECT_EQ(session.sysopLastName, "Igured");
    startDoor();
    writeDropFile();
    // With no minutes passed, every line goes back exactly as read, and the LOCAL speeds go back
    // as "0".
    EXPECT_EQ(read("TRIBBS.SYS"), crlf(lines));
}

}  // namespace

namespace {

// Every text format goes back with the line ends it came with.
TEST_F(TextFormatTest, LineEndsGoBackAsTheyCame) {
    // Each text format is read and written back once with LF and once with CR LF line ends.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"DORINFO1.DEF", dorinfo()},
        {"CALLINFO.BBS", callinfo()},
        {"SFDOORS.DAT", sfdoors()},
        {"TRIBBS.SYS", tribbs()},
    };
    for (const auto& c : cases) {
        for (const std::string end : {"\n", "\r\n"}) {
            resetProgramState();
            std::string bytes;
            for (const auto& line : c.lines) bytes += line + end;
            session.dropFilePath = place(c.name, bytes);
            readDropFile();
            writeDropFile();
            const std::string back = read(c.name);
            EXPECT_EQ(dropfile::lineEndOf(back), end) << c.name;
            // No line of the other kind slipped in.
            std::size_t crlfs = 0, lfs = 0;
            for (std::size_t i = 0; i < back.size(); ++i)
                if (back[i] == '\n') ++(i > 0 && back[i - 1] == '\r' ? crlfs : lfs);
            EXPECT_EQ(end == "\n" ? crlfs : lfs, 0u) << c.name;
        }
    }
}

}  // namespace
