// SFDOORS.DAT (33 lines), USERINFO.DAT (19 lines, read on the record of the
// DOOR.SYS beside it), GTUSER.BBS (one line of words) and TRIBBS.SYS (18
// lines, not trimmed).
#include "dropread/reading.h"

using namespace dropfile;

namespace dropread {

// ---- SFDOORS.DAT -----------------------------------------------------------------

Read sfdoors(const std::string& bytes, const Clock& clock, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        s.screenDisplay = -1;
        // Two-digit year: "12-12-2026" gives "12-12-" plus "26", that is "12-12-26".
        s.lastCallDate = left(clock.date, 6) + right(clock.date, 2);
        s.logonTimeText = left(clock.time, 5);
        s.logonMinute = minuteOfDay(s.logonTimeText);
        s.timesOn = 1;

        // The file is cut to 33 trimmed lines; a shorter file gives empty strings for the lines it
        // lacks, and each at() call stores its line number so that a refusal names it.
        const Lines lines(bytes, 33, true, lineAt);
        auto at = [&](int n) -> const std::string& { return lines.at(n); };
        s.userRecordNumber = integerValue(at(1));
        s.fullName = at(2);
        s.password = at(3);
        s.firstName = at(4);
        // A zero speed marks a local caller: it becomes "LOCAL", and any other speed is kept as
        // written.
        s.connectSpeed = numberValue(at(5)) == 0 ? "LOCAL" : at(5);
        s.comPort = integerValue(at(6));
        s.minutesLeftAtEntry = minutesLeftValue(at(7));
        s.sfdoorsNumber8 = longValue(at(8));
        s.sfdoorsText9 = at(9);
        s.sfdoorsAnsiText = at(10);
        // Only "TRUE", in any case, turns ANSI on; otherwise both flags keep the values `from`
        // had.
        if (upper(at(10)) == "TRUE") {
            s.ansiTerminal = -1;
            s.ansiGraphics = -1;
        }
        s.securityLevel = longValue(at(11));
        s.uploadCount = longValue(at(12));
        s.downloadCount = longValue(at(13));
        s.timeAllowed = integerValue(at(14));
        s.logonSeconds = longValue(at(15));
        s.logonTimeText =
            std::to_string(s.logonSeconds / 3600) + ":" + std::to_string((s.logonSeconds % 3600) / 60);
        s.sfdoorsNumber16 = longValue(at(16));
        s.sfdoorsText17 = at(17);
        s.sfdoorsText18 = at(18);
        s.sfdoorsText19 = at(19);
        s.sfdoorsText20 = at(20);
        if (upper(at(21)) == "TRUE") s.errorCorrecting = 1;
        s.sfdoorsText22 = at(22);
        s.sfdoorsText23 = at(23);
        s.nodeNumber = integerValue(at(24));
        s.sfdoorsNumber25 = longValue(at(25));
        s.filesDownloadedToday = longValue(at(26));
        s.dailyDownloadKLimit = longValue(at(27));
        s.dailyDownloadK = longValue(at(28));
        s.uploadK = longValue(at(29));
        s.downloadK = longValue(at(30));
        s.homePhone = at(31);
        s.city = at(32);
        if (!at(33).empty()) s.fossilText = at(33);
    });
}

// ---- USERINFO.DAT ----------------------------------------------------------------

Read userinfo(const std::string& bytes, DropRecord from) {
    // Starts from the DOOR.SYS record and overwrites only the fields these 19 lines name, so the
    // node, city and other DOOR.SYS fields stay as read there.
    return reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        const Lines lines(bytes, 19, true, lineAt);
        auto at = [&](int n) -> const std::string& { return lines.at(n); };
        s.fullName = at(1);
        s.connectSpeed = at(2);
        s.callinfoText27 = at(3);
        s.ansiNgText = at(4);
        // Only an exact "Y" counts; any other text sets 0, where SFDOORS.DAT leaves the earlier
        // value.
        s.errorCorrecting = at(5) == "Y" ? 1 : 0;
        s.logonDetailText = at(6);
        s.logonTimeText = trim(left(at(6), 5));
        s.logonMinute = minuteOfDay(s.logonTimeText);
        s.callinfoText10 = at(7);
        // Clamped rather than refused: a negative count becomes 0 and one above 32767 becomes
        // 32767.
        s.minutesLeftAtEntry = minutesLeftValue(at(8));
        s.userinfoText9 = at(9);
        s.userinfoNumber10 = integerValue(at(10));
        s.userinfoNumber11 = integerValue(at(11));
        s.userinfoText12 = at(12);
        s.userinfoNumber13 = integerValue(at(13));
        s.callinfoText36 = at(14);
        s.aliasName = at(15);
        s.hangUpText = at(16);
        s.userinfoNumber17 = longValue(at(17));
        s.userinfoNumber18 = longValue(at(18));
        s.lastScanDate = at(19);
    });
}

// ---- GTUSER.BBS --------------------------------------------------------------------

namespace {
// Maps the first character of word 1 to a level: '0' gives 62 down to '9' at 53, 'A' gives 52 down
// to 'Z' at 27, 'a' gives 26 down to 'z' at 1, and any other character, a blank included, gives
// 63.
i32 gtuserLevel(char c) {
    if (c >= '0' && c <= '9') return 62 - (c - '0');
    if (c >= 'A' && c <= 'Z') return 52 - (c - 'A');
    if (c >= 'a' && c <= 'z') return 26 - (c - 'a');
    return 63;
}
}  // namespace

Read gtuserPortAndNode(const std::vector<std::string>& lines, DropRecord from) {
    Read read = reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        if (lines.size() >= 1) {
            lineAt = 5;
            s.comPortText = trim(lines[0]);
            s.comPort = integerValue(s.comPortText);
        }
        if (lines.size() >= 2) {
            lineAt = 6;
            s.nodeNumber = integerValue(trim(lines[1]));
        }
    });
    // Only a successful read is clamped: a port or node below 1, including the 0 of a default
    // record when the lines are absent, becomes 1.
    if (read.ok()) {
        if (read.record.comPort < 1) read.record.comPort = 1;
        if (read.record.nodeNumber < 1) read.record.nodeNumber = 1;
    }
    return read;
}

Read gtuser(const std::string& bytes, const Clock& clock, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        lineAt = 1;
        // Only the first line is read; it is trimmed so that word 1 starts at its first character.
        std::string text = trim(splitLines(bytes, 1)[0]);

        // Blank k ends word k; the blank after word 7 is looked for from the
        // second character after the blank that ends word 6.
        std::size_t blank[10] = {};  // 1-based positions, blank[0] = 0
        for (int k = 1; k <= 9; ++k) {
            // For word 7 the extra 1 skips one more character, so a doubled blank after word 6
            // does not end word 7 empty.
            std::size_t start = blank[k - 1] + (k == 7 ? 1 : 0);  // 0-based search start
            std::size_t found = text.find(' ', start);
            if (found == std::string::npos) fail(kIllegalValue);
            blank[k] = found + 1;
        }
        auto word = [&](int k) {
            // Word k runs from the character after blank k-1 up to blank k, in the 1-based
            // positions mid takes, and is trimmed; word 1 starts at position 1.
            std::size_t start = k == 1 ? 1 : blank[k - 1] + 1;
            return trim(mid(text, start, blank[k] - start));
        };

        // An empty word 1 is looked up as a blank, which gives level 63.
        s.securityLevel = gtuserLevel(word(1).empty() ? ' ' : word(1)[0]);
        s.firstName = word(2);
        // A ";" in place of the surname is stored as one blank, so the full name then ends in two
        // blanks after the first name.
        s.lastName = word(3) == ";" ? " " : word(3);
        s.fullName = s.firstName + " " + s.lastName;
        std::string speed = word(5);
        // Word 5 may hold both speeds, as in "2400,9600": the part before the comma is the port
        // speed and the rest is the connect speed; without a comma only the connect speed is set.
        std::size_t comma = speed.find(',');
        if (comma != std::string::npos) {
            s.portSpeed = speed.substr(0, comma);
            s.connectSpeed = speed.substr(comma + 1);
        } else {
            s.connectSpeed = speed;
        }
        // Any "LOCAL" within word 5 overrides that split and marks local mode.
        if (contains(speed, "LOCAL")) {
            s.connectSpeed = "LOCAL";
            s.localMode = 1;
        }
        if (word(6) == "ANSI") s.ansiGraphics = -1;
        s.lastCallDate = word(7);
        double limit = numberValue(word(8));
        double second = numberValue(word(9));
        // The smaller of words 8 and 9 is the limit: 60 and 45 give 45.
        if (second < limit) limit = second;
        // The line's last five characters are the logon time; minuteFromEnds reads its first two
        // and last two: "10:20" gives 620.
        s.logonTimeText = right(text, 5);
        s.logonMinute = minuteFromEnds(s.logonTimeText);
        // Minutes used are the clock's minute less the logon minute: a logon at 10:20, the clock
        // at 10:50 and a limit of 45 leave 15, and a negative result becomes 0.
        int used = minuteOfDay(clock.time) - s.logonMinute;
        s.minutesLeftAtEntry = minutesLeftValue(limit - used);
        s.screenDisplay = -1;
    });
}

// ---- TRIBBS.SYS ----------------------------------------------------------------------

Read tribbs(const std::string& bytes, const Clock& clock, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        const Lines lines(bytes, 18, false, lineAt);
        auto at = [&](int n) -> const std::string& { return lines.at(n); };
        s.userRecordNumber = integerValue(at(1));
        s.fullName = at(2);
        // The first name runs up to the first blank; a one-word name leaves firstName as `from`
        // had it.
        std::size_t blank = s.fullName.find(' ');
        if (blank != std::string::npos) s.firstName = s.fullName.substr(0, blank);
        s.password = at(3);
        s.securityLevel = longValue(at(4));
        s.expertMode = trim(at(5));
        // A "Y" here means an ANSI caller: the game asks `ansiGraphics`.
        s.ansiTerminal = trim(at(6)) == "Y" ? -1 : 0;
        s.ansiGraphics = s.ansiTerminal;
        s.minutesLeftAtEntry = minutesLeftValue(at(7));
        s.homePhone = at(8);
        s.city = at(9);
        s.birthDate = at(10);
        s.nodeNumber = integerValue(at(11));
        s.comPort = integerValue(at(12));
        s.connectSpeed = at(13) == "0" ? "LOCAL" : at(13);
        // A zero port speed copies the connect speed, so a local caller's port speed is "LOCAL" as
        // well.
        s.portSpeed = at(14) == "0" ? s.connectSpeed : at(14);
        s.tribbsText15 = at(15);
        // Here yes is -1, where SFDOORS.DAT sets 1; both are nonzero.
        s.errorCorrecting = trim(at(16)) == "Y" ? -1 : 0;
        s.dropBbsName = at(17);
        s.sysopName = trim(at(18));
        // The trimmed sysop name splits at its first blank: "Sys Op Two" gives "Sys" and "Op Two";
        // a one-word name leaves both parts as `from` had them.
        blank = s.sysopName.find(' ');
        if (blank != std::string::npos) {
            s.sysopFirstName = s.sysopName.substr(0, blank);
            s.sysopLastName = s.sysopName.substr(blank + 1);
        }
        s.screenDisplay = -1;
        s.logonTimeText = left(clock.time, 5);
        s.logonMinute = minuteOfDay(s.logonTimeText);
        s.timesOn = 1;
        // The file gives no last call, so a fixed date is set, and the logon time comes from the
        // clock as it does for SFDOORS.DAT.
        s.lastCallDate = "01-01-80";
    });
}

}  // namespace dropread
