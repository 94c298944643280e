// The readers as values: bytes and a clock in, the record or the refusal
// out, with no session, file or screen behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropread/readers.h"
#include "dropread/text.h"

namespace {

const dropread::Clock kNoon{"12:34:56", "12-12-2026", 0, 0};

std::string lines(const std::vector<std::string>& text) { return dropfile::joinLines(text); }

TEST(DropReaders, ARecordFromTheBytesAndTheClockAlone) {
    const dropread::Read read = dropread::doorSys(
        lines({"COM2:", "19200", "8", "3", "19200", "Y", "N", "N", "N", "Ann Caller", "Oslo"}), kNoon);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.record.fullName, "Ann Caller");
    EXPECT_EQ(read.record.nodeNumber, 3);
    EXPECT_EQ(read.record.comPort, 2);
    // No logon time in the file: the clock's.
    EXPECT_EQ(read.record.logonTimeText, "12:34");
    EXPECT_EQ(read.record.logonMinute, 12 * 60 + 34);
}

TEST(DropReaders, ARefusalNamesItsLineAndReasonAndKeepsWhatWasRead) {
    std::vector<std::string> door(16, "1");
    door[0] = "COM1:";
    door[9] = "Ann Caller";
    door[15] = "99999";  // times on: no integer
    std::vector<std::string> door32 = {"2", "5", "38400", "BBS", "1", "Ann", "Ann", "10", "soon", "1", "2"};
    struct Case {
        const char* what;
        dropread::Read read;
        int code, line;
        std::string reason;
        bool told;
    };
    const Case cases[] = {
        {"DOOR.SYS", dropread::doorSys(lines(door), kNoon), 6, 16, "a number is out of range", false},
        {"DOOR32.SYS", dropread::door32Sys(lines(door32), kNoon), 13, 9, "line 9 is not a number", true},
        {"PCBOARD.SYS", dropread::pcboardSys(std::string(100, ' '), 1), 62, 0, "the file ends too soon", false},
        {"PCBOARD.DAT", dropread::pcboardDat(lines(std::vector<std::string>(40, "x"))), 62, 41,
         "the file ends too soon", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.read.refusal) << c.what;
        EXPECT_EQ(c.read.refusal->code, c.code) << c.what;
        EXPECT_EQ(c.read.refusal->line, c.line) << c.what;
        EXPECT_EQ(c.read.refusal->reason, c.reason) << c.what;
        EXPECT_EQ(c.read.refusal->told, c.told) << c.what;
    }
    // The lines before the refused one are in the record, for the report.
    EXPECT_EQ(cases[0].read.record.fullName, "Ann Caller");
    EXPECT_EQ(cases[1].read.record.fullName, "Ann");
    EXPECT_EQ(cases[1].read.record.minutesLeftAtEntry, 0);
}

TEST(DropReaders, AReaderChangesOnlyWhatItsFileGives) {
    // USERINFO.DAT on the record of the DOOR.SYS beside it.
    const dropread::Read doorSys = dropread::doorSys(
        lines({"COM1:", "2400", "8", "4", "2400", "Y", "N", "N", "N", "Door Name", "Bergen"}), kNoon);
    ASSERT_TRUE(doorSys.ok());
    const dropread::Read userinfo =
        dropread::userinfo(lines({"Info Name", "9600", "", "", "Y", "10:20"}), doorSys.record);
    ASSERT_TRUE(userinfo.ok());
    EXPECT_EQ(userinfo.record.fullName, "Info Name");
    EXPECT_EQ(userinfo.record.connectSpeed, "9600");
    EXPECT_EQ(userinfo.record.logonMinute, 10 * 60 + 20);
    EXPECT_EQ(userinfo.record.nodeNumber, 4);
    EXPECT_EQ(userinfo.record.city, "Bergen");
    EXPECT_EQ(doorSys.record.fullName, "Door Name");  // the earlier value stays as it was
}

}  // namespace
