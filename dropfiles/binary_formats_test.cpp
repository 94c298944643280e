// PCBOARD.SYS with PCBOARD.DAT and the PCBoard user file, and USERS.SYS:
// records read at their offsets and written back with every byte the door
// does not own exactly as it was.
#include <cstdlib>

#include "display/display.h"
#include "dropfiles/dropfile_testing.h"

using namespace droptest;

namespace {

// A binary record filled with a pattern, so that carried bytes show.
struct Record {
    // The record's bytes; `text`, `padded`, `word`, `dword` and `byte` overwrite them in place and
    // never change their length.
    std::string bytes;
    // Each byte is (i * 37 + seed) & 0xFF, so seed 11 gives 11, 48, 85 at offsets 0 to 2. Records
    // with different seeds differ at each offset, so a byte written into the wrong record or field
    // shows in a whole-file comparison.
    explicit Record(std::size_t size, int seed = 11) : bytes(size, '\0') {
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + static_cast<std::size_t>(seed)) & 0xFF);
    }
    // Overwrites t.size() bytes starting at `at`. The record keeps its size as long as the text
    // fits before its end.
    Record& text(std::size_t at, const std::string& t) {
        bytes.replace(at, t.size(), t);
        return *this;
    }
    // The text is cut or padded to exactly `width` bytes. "JOHN" at width 15 becomes JOHN and
    // eleven pad characters. The offsets in this file treat words as two bytes and dwords as four.
    Record& padded(std::size_t at, std::size_t width, const std::string& t, char pad = ' ') {
        std::string field = t;
        field.resize(width, pad);
        return text(at, field);
    }
    Record& word(std::size_t at, int v) {
        dropfile::putWord(bytes, at, v);
        return *this;
    }
    Record& dword(std::size_t at, i32 v) {
        dropfile::putDword(bytes, at, v);
        return *this;
    }
    Record& byte(std::size_t at, int v) {
        bytes[at] = static_cast<char>(v);
        return *this;
    }
};

// A 128-byte PCBOARD.SYS record. Offset 52 holds the logon minute 595, which is 9 * 60 + 55 to
// match "09:55" at 56. Offset 63 holds 150, read as 150 * 1024 = 153600 bytes allowed. Offset 23
// holds user record 2, and offset 109 holds 45 minutes left.
Record pcboardSys() {
    Record r(128);
    r.text(0, "-1").text(2, " 0").text(4, " 0").text(6, "-1").text(8, " ").text(9, "-1").text(11, "Y");
    r.text(12, "N").text(13, "38400").text(18, "14400").word(23, 2).padded(25, 15, "JOHN");
    r.padded(40, 12, "SECRET").word(52, 595).word(54, 0).text(56, "09:55").word(63, 150);
    r.text(65, "\x01").text(80, ".SPN").padded(84, 25, "JOHN CALLER").word(109, 45).byte(111, 3);
    r.text(125, "2");
    return r;
}

// The caller's 400-byte user record, with seed 5. "940311" at 87 is read back as "03-11-94".
// Offset 107 is the one-byte security level 100, 108 the two-byte times-on count 57, and 110 the
// one-byte page length 24.
Record userRecord() {
    Record r(400, 5);
    r.padded(25, 24, "SPRINGFIELD, IL").padded(61, 13, "217-555-3434").padded(74, 13, "217-555-1212");
    r.text(87, "940311").text(98, "N").text(99, "Z").text(101, "940310").byte(107, 100).word(108, 57);
    r.byte(110, 24).word(111, 12).word(113, 34).padded(123, 30, "Likes trivia").text(185, "951231");
    return r;
}

std::vector<std::string> pcboardDat(const std::string& usersPath, const std::string& line78) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 119; ++n) lines.push_back("PCBOARD.DAT line " + std::to_string(n));
    lines[28] = usersPath;
    lines[77] = line78;
    return lines;
}

struct BinaryFormatTest : DropFileTest {
    std::string userFile;  // three records, the caller's is the second
    // Bytes past the 128-byte record. They must come back unchanged after a write.
    std::string tail = "NEWER PCBOARD.SYS FIELDS\x01\x02";

    void SetUp() override {
        // Cleared so that a value left in the test's environment cannot change where the run
        // looks.
        unsetenv("PCBDAT");
        // Seeds 1, 5 and 3 make each record distinct. Record number 2 starts at (2 - 1) * 400 =
        // 400.
        userFile = Record(400, 1).bytes + userRecord().bytes + Record(400, 3).bytes;
        place("USERS", userFile);
    }
    // Upper-cased like the DOS-style path a board writes. `usersFilePath` is expected to keep this
    // form after the read.
    std::string usersPath() { return dropfile::upper((dir.path / "USERS").string()); }
    void placePcboard(const std::string& sys, const std::string& line78 = "0") {
        session.dropFilePath = place("PCBOARD.SYS", sys);
        place("PCBOARD.DAT", crlf(pcboardDat(usersPath(), line78)));
    }
};

// ---- PCBOARD.SYS ---------------------------------------------------------------------

TEST_F(BinaryFormatTest, PcboardSysReadWithDatAndUserRecord) {
    placePcboard(pcboardSys().bytes + tail);
    readDropFile();
    const DoorSession& s = session;
    EXPECT_EQ(s.dropFileFormat, 1);
    EXPECT_EQ(s.screenDisplay, -1);
    EXPECT_EQ(s.printerOn, 0);
    EXPECT_EQ(s.callerAlarm, -1);
    EXPECT_EQ(s.sysopFlag, "");
    EXPECT_EQ(s.errorCorrecting, 1);
    EXPECT_EQ(s.graphicsText, "Y");
    EXPECT_EQ(s.ansiGraphics, -1);
    EXPECT_EQ(s.portSpeed, "38400");
    EXPECT_EQ(s.connectSpeed, "14400");
    EXPECT_EQ(s.localMode, 0);
    EXPECT_EQ(s.userRecordNumber, 2);
    EXPECT_EQ(s.firstName, "JOHN");
    EXPECT_EQ(s.fullName, "JOHN CALLER");
    EXPECT_EQ(s.logonMinute, 595);
    EXPECT_EQ(s.bytesAllowed, 153600);
    EXPECT_EQ(s.minutesLeftAtEntry, 45);
    EXPECT_EQ(s.nodeNumber, 3);
    EXPECT_EQ(s.comPort, 2);
    EXPECT_EQ(s.usersFilePath, usersPath());
    EXPECT_EQ(s.city, "SPRINGFIELD, IL");
    EXPECT_EQ(s.lastCallDate, "03-11-94");
    EXPECT_EQ(s.securityLevel, 100);
    EXPECT_EQ(s.timesOn, 57);
    EXPECT_EQ(s.pageLength, 24);
    EXPECT_EQ(s.expirationDate, "951231");
}

// After ten minutes, offset 2 becomes "-1" from printerOn, offset 54 becomes 15 and offset 109
// becomes 45 - 10 = 35. The new level 110 lands only in byte 107 of the second user record. The
// tail and records 1 and 3 stay byte for byte.
TEST_F(BinaryFormatTest, PcboardSysWrittenBackRecordAndTail) {
    placePcboard(pcboardSys().bytes + tail);
    readDropFile();
    startDoor();
    session.securityLevel = 110;
    session.printerOn = -1;
    passMinutes(10);
    writeDropFile();

    Record sys = pcboardSys();
    sys.text(2, "-1").word(54, 15).word(109, 35);
    EXPECT_EQ(read("PCBOARD.SYS"), sys.bytes + tail);
    Record user = userRecord();
    user.byte(107, 110);
    EXPECT_EQ(read("USERS"), Record(400, 1).bytes + user.bytes + Record(400, 3).bytes);
}

TEST_F(BinaryFormatTest, UserRecordDateThatIsBlankComesBackUnchanged) {
    // Blank six-character date at 87. The whole user file must come back identical, so no date is
    // produced from blanks.
    Record blankDate = userRecord();
    blankDate.text(87, "      ");
    userFile = Record(400, 1).bytes + blankDate.bytes + Record(400, 3).bytes;
    place("USERS", userFile);
    placePcboard(pcboardSys().bytes);
    readDropFile();
    startDoor();
    writeDropFile();
    EXPECT_EQ(read("USERS"), userFile);
}

TEST_F(BinaryFormatTest, PcboardDatLine78MakesTheSysopFlagX) {
    placePcboard(pcboardSys().bytes, "-1");
    readDropFile();
    EXPECT_EQ(session.sysopFlag, "X");
    startDoor();
    writeDropFile();
    EXPECT_EQ(read("PCBOARD.SYS")[8], 'X');

    // A flag the BBS already set stays.
    resetProgramState();
    placePcboard(pcboardSys().text(8, "N").bytes, "-1");
    readDropFile();
    EXPECT_EQ(session.sysopFlag, "N");
}

TEST_F(BinaryFormatTest, PcboardSysLocalSpeedAndBlankSpeed) {
    // "Local" replaces the five-byte connect speed at 18. It reads back upper-cased, and
    // `finishSessionRecord` turns "LOCAL" into `localMode` 1.
    placePcboard(pcboardSys().text(18, "Local").bytes);
    readDropFile();
    EXPECT_EQ(session.connectSpeed, "LOCAL");
    EXPECT_EQ(session.localMode, 1);

    // A blank connect speed ends at once, silently, writing nothing.
    resetProgramState();
    placePcboard(pcboardSys().text(18, "     ").bytes);
    // `settleDropRead` ends the program with code 0 on `kBlankConnectSpeed`, before any report, so
    // TULVEX.ERR must not exist.
    EXPECT_EQ(endsWith([] { readDropFile(); }), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "TULVEX.ERR"));
    EXPECT_EQ(parseDropFileBytes(kFormatPcboardSys, pcboardSys().text(18, "     ").bytes), kBlankConnectSpeed);
}

TEST_F(BinaryFormatTest, PcboardFailuresReportTheirLocation) {
    struct Case {
        const char* what;
        std::function<void(BinaryFormatTest&)> arrange;
        std::string logged;
    };
    // Each case names the error code and location it must log. Case 4 asks for record 4 of a
    // three-record, 1200-byte file and gets 62. Record 0 gets 63, and a missing file gets 53.
    const Case cases[] = {
        {"short PCBOARD.SYS", [](BinaryFormatTest& t) { t.placePcboard(pcboardSys().bytes.substr(0, 100)); },
         "ERROR #  62  in Line 50 "},
        {"short PCBOARD.DAT",
         [](BinaryFormatTest& t) {
             t.placePcboard(pcboardSys().bytes);
             auto lines = pcboardDat(t.usersPath(), "0");
             lines.resize(118);
             t.place("PCBOARD.DAT", crlf(lines));
         },
         "ERROR #  62  in Line 60 "},
        {"missing PCBOARD.DAT",
         [](BinaryFormatTest& t) {
             t.placePcboard(pcboardSys().bytes);
             std::filesystem::remove(t.dir.path / "PCBOARD.DAT");
         },
         "ERROR #  53  in Line 60 "},
        {"record past the user file", [](BinaryFormatTest& t) { t.placePcboard(pcboardSys().word(23, 4).bytes); },
         "ERROR #  62  in Line 70 "},
        {"record number 0", [](BinaryFormatTest& t) { t.placePcboard(pcboardSys().word(23, 0).bytes); },
         "ERROR #  63  in Line 70 "},
        {"missing user file",
         [](BinaryFormatTest& t) {
             t.placePcboard(pcboardSys().bytes);
             std::filesystem::remove(t.dir.path / "USERS");
         },
         "ERROR #  53  in Line 70 "},
    };
    // Each case starts from a fresh state and error log. The user file is put back because two
    // cases delete a file.
    for (const auto& c : cases) {
        resetProgramState();
        std::filesystem::remove(dir.path / "TULVEX.ERR");
        place("USERS", userFile);
        c.arrange(*this);
        // This only checks that the read ended the program, whatever the code. The log line below
        // identifies the failure.
        EXPECT_NE(endsWith([] { readDropFile(); }), -999) << c.what;
        EXPECT_NE(errorLog().find(c.logged), std::string::npos) << c.what << ": " << errorLog();
    }
}

TEST_F(BinaryFormatTest, LevelOrPageLengthTooBigForItsByteFailsBeforeAnythingIsWritten) {
    // Case 0 uses level 256 and case 1 uses page length 300. Neither fits the single byte it is
    // stored in (0 to 255). Both must fail at 9920 with USERS and PCBOARD.SYS untouched, so the
    // range check runs before either file is written.
    for (int which = 0; which < 2; ++which) {
        resetProgramState();
        std::filesystem::remove(dir.path / "TULVEX.ERR");
        placePcboard(pcboardSys().bytes);
        readDropFile();
        startDoor();
        if (which == 0)
            session.securityLevel = 256;
        else
            session.pageLength = 300;
        EXPECT_NE(endsWith([] { writeDropFile(); }), -999);
        EXPECT_NE(errorLog().find("ERROR #  5  in Line 9920 "), std::string::npos) << errorLog();
        EXPECT_EQ(read("USERS"), userFile);
        EXPECT_EQ(read("PCBOARD.SYS"), pcboardSys().bytes);
    }
}

// ---- USERS.SYS -----------------------------------------------------------------------------

Record usersSys(int version) {
    // Version 1500 or more adds 27 bytes: a mark byte at 258 and a 26-byte alias at 259. Names are
    // NUL-padded. Offset 228 holds a negative dword and 232 holds one above 65535, to check that
    // signed values and values wider than 16 bits survive.
    Record r(version >= 1500 ? 285 : 258, 7);
    r.word(0, version).padded(40, 26, "JOHN CALLER", '\0').padded(66, 25, "SPRINGFIELD, IL", '\0');
    r.padded(91, 13, "SECRET", '\0').padded(104, 14, "217-555-3434").padded(118, 14, "217-555-1212");
    r.byte(140, 1).text(141, "Z").word(145, 100).word(147, 57).byte(149, 24).word(150, 12).word(152, 34);
    r.dword(154, 123456).padded(158, 31, "Likes trivia", '\0').word(220, 20).word(226, 7);
    r.dword(228, -5).dword(232, 70000).byte(236, 200).dword(250, 99).dword(254, 11);
    if (version >= 1500) r.text(258, "1").padded(259, 26, "JQC", '\0');
    return r;
}

// USERS.SYS is the session's drop file. PCBOARD.SYS, PCBOARD.DAT and the three-record user file
// from SetUp are placed beside it because the run also reads and writes them.
struct UsersSysTest : BinaryFormatTest {
    void placeUsersSys(const std::string& bytes) {
        session.dropFilePath = place("USERS.SYS", bytes);
        place("PCBOARD.SYS", pcboardSys().bytes + tail);
        place("PCBOARD.DAT", crlf(pcboardDat(usersPath(), "0")));
    }
};

TEST_F(UsersSysTest, ShortAndLongRecordsReadAndWrittenBack) {
    for (int version : {1499, 1500}) {
        resetProgramState();
        // The clock is fixed at 10:00, so ten minutes later offset 134 expects "10:10 ".
        sim.clock.set(2026, 12, 12, 10, 0, 0);
        // Restored because the previous version's write changed the caller's record.
        place("USERS", userFile);
        const std::string extra = "BYTES AFTER THE RECORD";
        placeUsersSys(usersSys(version).bytes + extra);
        readDropFile();
        const DoorSession& s = session;
        EXPECT_EQ(s.dropFileFormat, 2);
        EXPECT_EQ(s.usersSysVersion, version);
        EXPECT_EQ(s.fullName, "JOHN CALLER");
        EXPECT_EQ(s.firstName, "JOHN");
        EXPECT_EQ(s.city, "SPRINGFIELD, IL");
        EXPECT_EQ(s.password, "SECRET");
        EXPECT_EQ(s.expertMode, "Y");
        EXPECT_EQ(s.securityLevel, 100);
        EXPECT_EQ(s.usersSysNumber228, -5);
        EXPECT_EQ(s.usersSysByte236, 200);
        EXPECT_EQ(s.earlierMinutesToday, 20);
        EXPECT_EQ(s.aliasName, version >= 1500 ? "JQC" : "");
        EXPECT_EQ(s.connectSpeed, "14400");
        EXPECT_EQ(s.minutesLeftAtEntry, 45);
        EXPECT_EQ(s.lastCallDate, "03-11-94");
        EXPECT_EQ(s.expirationDate, "951231");

        startDoor();
        session.securityLevel = 110;
        session.sysopTimeAdjust = 5;
        passMinutes(10);
        writeDropFile();

        Record expected = usersSys(version);
        // Offset 222 expects 35063, which is `dayNumber("951231")`, the expiration date. Offset
        // 145 carries the new level 110.
        expected.byte(39, 1).text(134, "10:10 ").word(145, 110).word(220, 25).word(222, 35063);
        if (version >= 1500) expected.padded(259, 26, "JQC");  // written blank-padded
        EXPECT_EQ(read("USERS.SYS"), expected.bytes + extra) << version;
        // PCBOARD.SYS for the return to the BBS: time used and left.
        Record sys = pcboardSys();
        sys.word(54, 15).word(109, 30);
        EXPECT_EQ(read("PCBOARD.SYS"), sys.bytes + tail) << version;
        Record user = userRecord();
        // The caller's record in USERS is rewritten from the USERS.SYS values. The phones and city
        // are space-padded, 98 becomes expert mode "Y", and the 12-character comment is padded
        // with 18 spaces to its 30 bytes.
        user.byte(107, 110).padded(25, 24, "SPRINGFIELD, IL");
        user.padded(61, 13, "217-555-3434").padded(74, 13, "217-555-1212").text(98, "Y");
        user.text(123, "Likes trivia" + std::string(18, ' '));
        // Only the caller's record, bytes 400 to 799, is compared.
        EXPECT_EQ(read("USERS").substr(400, 400), user.bytes) << version;
    }
}

TEST_F(UsersSysTest, AliasMarkZeroGivesNoAliasAndBlanksAtExit) {
    placeUsersSys(usersSys(1500).text(258, "0").bytes);
    readDropFile();
    EXPECT_EQ(session.aliasName, "");
    startDoor();
    writeDropFile();
    // With mark "0" the alias is empty, and it goes out as 26 spaces rather than the original
    // bytes.
    EXPECT_EQ(read("USERS.SYS").substr(259, 26), std::string(26, ' '));
}

TEST_F(UsersSysTest, DayNumbers) {
    struct Case {
        const char* date;
        long day;
    };
    // 35063 - 34403 = 660, the days from 11 Mar 1994 to 31 Dec 1995 (295 + 365). "000101" is day
    // 1, and an all-zero or empty date gives 0.
    for (const Case& c : {Case{"951231", 35063}, Case{"940311", 34403}, Case{"000101", 1},
                          Case{"000000", 0}, Case{"", 0}})
        EXPECT_EQ(dayNumber(c.date), c.day) << c.date;
}

TEST_F(UsersSysTest, ShortFilesAndTheirLocations) {
    // A PCBOARD.SYS beside it shorter than its record: message, 4 seconds, end.
    placeUsersSys(usersSys(1499).bytes);
    // One byte short of the 128-byte record. This ends with a message and a wait rather than an
    // error-log entry.
    place("PCBOARD.SYS", pcboardSys().bytes.substr(0, 127));
    std::int64_t before = sim.clock.nowMs();
    EXPECT_EQ(endsWith([] { readDropFile(); }), kExitDropFileMissing);
    EXPECT_NE(read(kDoorLogName).find("Error reading PCBOARD.SYS: 127 bytes"), std::string::npos);
    // The 4-second wait, allowing 100 ms of slack.
    EXPECT_GE(sim.clock.nowMs() - before, 3900);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "TULVEX.ERR"));
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += sim.screen().rowText(row);
    EXPECT_NE(screen.find("Error reading PCBOARD.SYS"), std::string::npos);

    struct Case {
        std::string usersSysBytes;
        std::string logged;
    };
    // Each file is one byte short of its version's length (258 or 285), and the two versions
    // report different locations.
    const Case cases[] = {
        {usersSys(1499).bytes.substr(0, 257), "ERROR #  62  in Line 110 "},
        {usersSys(1500).bytes.substr(0, 284), "ERROR #  62  in Line 112 "},
    };
    for (const auto& c : cases) {
        resetProgramState();
        std::filesystem::remove(dir.path / "TULVEX.ERR");
        placeUsersSys(c.usersSysBytes);
        EXPECT_NE(endsWith([] { readDropFile(); }), -999);
        EXPECT_NE(errorLog().find(c.logged), std::string::npos) << errorLog();
    }
    resetProgramState();
    std::filesystem::remove(dir.path / "TULVEX.ERR");
    placeUsersSys(usersSys(1499).bytes);
    // Without PCBOARD.SYS beside USERS.SYS, the read reports 53 at location 80.
    std::filesystem::remove(dir.path / "PCBOARD.SYS");
    EXPECT_NE(endsWith([] { readDropFile(); }), -999);
    EXPECT_NE(errorLog().find("ERROR #  53  in Line 80 "), std::string::npos) << errorLog();
}

TEST_F(UsersSysTest, LevelTooBigForTheUserFileStopsBeforeUsersSys) {
    placeUsersSys(usersSys(1499).bytes);
    readDropFile();
    startDoor();
    // Level 300 does not fit the user record's level byte, so the write fails at 9923 before
    // USERS.SYS changes.
    session.securityLevel = 300;
    EXPECT_NE(endsWith([] { writeDropFile(); }), -999);
    EXPECT_NE(errorLog().find("ERROR #  5  in Line 9923 "), std::string::npos) << errorLog();
    EXPECT_EQ(read("USERS.SYS"), usersSys(1499).bytes);
}

}  // namespace
