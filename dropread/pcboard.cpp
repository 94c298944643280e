// PCBOARD.SYS (the 128-byte binary drop file), PCBOARD.DAT (which names the
// user file) and the caller's 400-byte record in the PCBoard user file.
#include "dropread/pcboard.h"
#include "dropread/reading.h"

using namespace dropfile;

namespace dropread {

namespace {
// The two characters "-1" give -1; anything else, a blank included, gives 0.
i16 flagFrom(const std::string& record, std::size_t offset) {
    return recordText(record, offset, 2) == "-1" ? -1 : 0;
}
}  // namespace

// Reorders a trimmed yymmdd field into mm-dd-yy: "930115" becomes "01-15-93".
std::string dashedUserDate(const std::string& field) {
    std::string date = trim(field);
    return mid(date, 3, 2) + "-" + mid(date, 5, 2) + "-" + left(date, 2);
}

// Needs kPcboardSysSize bytes and keeps them whole in pcboardSysBytes, so a writer can change
// fields in place. Format 1 also takes the password, language extension and full name. Other
// formats, such as the 2 the USERS.SYS session passes, leave those as the record came in.
Read pcboardSys(const std::string& bytes, int format, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int&) {
        if (bytes.size() < kPcboardSysSize) fail(kPastEnd);
        const std::string& r = bytes;
        s.pcboardSysBytes = bytes;

        s.portSpeed = trim(recordText(r, 13, 5));
        s.connectSpeed = upper(trim(recordText(r, 18, 5)));
        // A blank connect speed fails the read.
        if (s.connectSpeed.empty()) fail(kBlankConnectSpeed);

        s.screenDisplay = flagFrom(r, 0);
        s.printerOn = flagFrom(r, 2);
        s.pageBell = flagFrom(r, 4);
        s.callerAlarm = flagFrom(r, 6);
        s.sysopFlag = trim(recordText(r, 8, 1));
        // Error correction is stored as 1 here, while the display flags use -1.
        s.errorCorrecting = recordText(r, 9, 2) == "-1" ? 1 : 0;
        // Only "Y" turns graphics on, and the text is normalised to Y or N.
        if (recordText(r, 11, 1) == "Y") {
            s.graphicsText = "Y";
            s.ansiGraphics = -1;
        } else {
            s.graphicsText = "N";
            s.ansiGraphics = 0;
        }
        s.nodeChatFlag = recordText(r, 12, 1);
        s.userRecordNumber = recordWord(r, 23);
        s.firstName = trim(recordText(r, 25, 15));
        if (format == 1) s.password = trim(recordText(r, 40, 12));
        s.logonMinute = recordWord(r, 52);
        s.logonTimeText = recordText(r, 56, 5);
        // Kilobytes become bytes: a word of 64 gives 65536.
        s.bytesAllowed = static_cast<i32>(recordWord(r, 63)) * 1024;
        s.conference = recordText(r, 65, 1);
        if (format == 1) {
            s.languageExtension = recordText(r, 80, 4);
            s.fullName = trim(recordText(r, 84, 25));
        }
        // The word is unsigned: "unlimited" (65535) must not read as -1.
        s.minutesLeftAtEntry =
            minutesLeftValue(static_cast<double>(static_cast<std::uint16_t>(recordWord(r, 109))));
        s.nodeNumber = static_cast<i16>(recordByte(r, 111));
        // A single character gives the port: "2" gives port 2.
        s.comPort = integerValue(recordText(r, 125, 1));
    });
}

Read pcboardDat(const std::string& bytes, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        // Every one of the 119 lines must be there: count the line ends.
        std::size_t lines = 0, at = 0;
        // Counts line ends up to 119. A last line without LF still counts, and an empty file
        // counts none.
        while (lines < 119 && at < bytes.size()) {
            std::size_t end = bytes.find('\n', at);
            ++lines;
            at = end == std::string::npos ? bytes.size() : end + 1;
        }
        lineAt = static_cast<int>(lines) + 1;
        if (lines < 119) fail(kPastEnd);
        lineAt = 0;
        std::vector<std::string> line = splitLines(bytes, 119);
        // The vector is 0-based, so index 28 is the file's 29th line, the path of the user file.
        s.usersFilePath = line[28];
        // A blank sysop flag becomes "X" when the 78th line holds -1. A flag already set by
        // PCBOARD.SYS is kept.
        if (trim(s.sysopFlag).empty() && numberValue(line[77]) == -1) s.sysopFlag = "X";
    });
}

// Keeps exactly kUserRecordSize bytes for writing back. The three dates are read in every format;
// the rest only in format 1.
Read pcboardUserRecord(const std::string& record, int format, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int&) {
        if (record.size() < kUserRecordSize) fail(kPastEnd);
        const std::string& r = record;
        s.pcboardUserRecord = record.substr(0, kUserRecordSize);
        // The last call date is reordered to mm-dd-yy, while the scan and expiration dates stay
        // yymmdd. formatUsersSys later turns the expiration into a day number.
        s.lastCallDate = dashedUserDate(recordText(r, 87, 6));
        s.lastScanDate = recordText(r, 101, 6);
        s.expirationDate = recordText(r, 185, 6);
        if (format != 1) return;
        s.city = trim(recordText(r, 25, 24));
        s.dataPhone = trim(recordText(r, 61, 13));
        s.homePhone = trim(recordText(r, 74, 13));
        s.expertMode = recordText(r, 98, 1);
        s.defaultProtocol = recordText(r, 99, 1);
        s.securityLevel = recordByte(r, 107);
        s.timesOn = recordWord(r, 108);
        s.pageLength = static_cast<i16>(recordByte(r, 110));
        s.uploadCount = recordWord(r, 111);
        s.downloadCount = recordWord(r, 113);
        s.userComment = recordText(r, 123, 30);
    });
}

// ---- USERS.SYS ----------------------------------------------------------------------

namespace {
// NUL padding becomes blanks before trimming, so an all-NUL field reads as empty.
std::string textField(const std::string& record, std::size_t offset, std::size_t width) {
    std::string text = recordText(record, offset, width);
    for (char& c : text)
        if (c == '\0') c = ' ';
    return trim(text);
}
}  // namespace

Read usersSys(const std::string& bytes, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int&) {
        // The short size is checked first because the version word at offset 0 decides how much
        // more is needed.
        if (bytes.size() < kUsersSysShortRecord) fail(kPastEnd);
        s.usersSysVersion = recordWord(bytes, 0);
        const bool longRecord = usersSysLongRecord(s.usersSysVersion);
        if (longRecord && bytes.size() < kUsersSysLongRecord) fail(kPastEnd);
        const std::string& r = bytes;
        s.usersSysBytes = bytes;
        s.fullName = textField(r, 40, 26);
        s.city = textField(r, 66, 25);
        s.password = textField(r, 91, 13);
        s.dataPhone = textField(r, 104, 14);
        s.homePhone = textField(r, 118, 14);
        // Expert mode is "Y" only for the byte 1, and "N" otherwise.
        s.expertMode = recordByte(r, 140) == 1 ? "Y" : "N";
        s.defaultProtocol = recordText(r, 141, 1);
        s.securityLevel = recordWord(r, 145);
        s.timesOn = recordWord(r, 147);
        s.pageLength = static_cast<i16>(recordByte(r, 149));
        s.uploadCount = recordWord(r, 150);
        s.downloadCount = recordWord(r, 152);
        s.usersSysNumber154 = recordDword(r, 154);
        s.userComment = textField(r, 158, 31);
        s.earlierMinutesToday = recordWord(r, 220);
        s.userinfoNumber10 = recordWord(r, 226);
        s.usersSysNumber228 = recordDword(r, 228);
        s.usersSysNumber232 = recordDword(r, 232);
        s.usersSysByte236 = static_cast<i16>(recordByte(r, 236));
        s.usersSysNumber250 = recordDword(r, 250);
        s.messagesLeft = recordDword(r, 254);
        // A "0" at offset 258 means no alias; otherwise the alias is the 26 characters from offset
        // 259.
        if (longRecord) s.aliasName = recordText(r, 258, 1) == "0" ? "" : textField(r, 259, 26);
    });
}

}  // namespace dropread
