// DOOR.SYS: up to 52 lines.
#include "dropread/reading.h"

using namespace dropfile;

namespace dropread {

namespace {
// Only an exact upper-case "Y" is true, giving -1; "y" or "YES" give 0.
i16 yesFlag(const std::string& line) { return line == "Y" ? -1 : 0; }
}  // namespace

Read doorSys(const std::string& bytes, const Clock& clock, DropRecord from) {
    return reading(std::move(from), [&](DropRecord& s, int& lineAt) {
        // Lines is asked for all 52, while lineCount records how many the file really holds,
        // capped at 52.
        const Lines lines(bytes, 52, true, lineAt);
        const std::size_t count = lineCount(bytes);
        s.doorSysLinesRead = static_cast<i16>(count > 52 ? 52 : count);
        auto at = [&](int n) -> const std::string& { return lines.at(n); };

        s.comPortText = at(1);
        s.doorSysRateText = at(2);
        s.connectSpeed = at(2);
        // A port line of LOCAL, in any case, becomes "COM0:" before the port number is taken. A
        // port outside 1 to 15 then makes the record local.
        if (upper(s.comPortText) == "LOCAL") s.comPortText = "COM0:";
        s.comPort = portFromText(s.comPortText);
        if (s.comPort < 1 || s.comPort > 15) makeLocal(s);

        s.dataBits = integerValue(at(3));
        s.nodeNumber = integerValue(at(4));
        s.portSpeed = at(5);
        s.screenDisplay = yesFlag(at(6));
        s.printerOn = yesFlag(at(7));
        s.pageBell = yesFlag(at(8));
        s.callerAlarm = yesFlag(at(9));
        s.fullName = at(10);
        s.city = at(11);
        s.homePhone = at(12);
        s.dataPhone = at(13);
        s.password = at(14);
        s.securityLevel = longValue(at(15));
        s.timesOn = integerValue(at(16));
        // Takes characters 1-2, 4-5 and the last two without checking the separators: "01/15/93"
        // gives "01-15-93".
        s.lastCallDate = left(at(17), 2) + "-" + mid(at(17), 4, 2) + "-" + right(at(17), 2);
        s.secondsLeftText = at(18);
        s.minutesLeftAtEntry = minutesLeftValue(at(19));
        s.graphicsText = upper(at(20));
        // After upper-casing, GR and RIP count as ANSI; any other mode, NG included, does not.
        s.ansiGraphics = (s.graphicsText == "GR" || s.graphicsText == "RIP") ? -1 : 0;
        s.pageLength = integerValue(at(21));
        s.expertMode = at(22);
        s.conferencesJoined = at(23);
        s.conference = at(24);
        s.expirationDate = at(25);
        s.userRecordNumber = integerValue(at(26));
        s.defaultProtocol = at(27);
        s.uploadCount = longValue(at(28));
        s.downloadCount = longValue(at(29));
        s.dailyDownloadK = longValue(at(30));
        s.dailyDownloadKLimit = longValue(at(31));
        s.birthDate = at(32);
        s.mainDirectory = at(33);
        s.genDirectory = at(34);
        s.dropSysopName = at(35);
        s.aliasName = at(36);
        s.eventTime = at(37);
        // Error correction is stored as 1 here, not -1 as in the flags above.
        s.errorCorrecting = at(38) == "Y" ? 1 : 0;
        s.ansiNgText = at(39);
        s.recordLockingText = at(40);
        s.defaultColour = integerValue(at(41));
        s.timeCredit = integerValue(at(42));
        s.lastScanDate = at(43);
        s.logonTimeText = at(44);
        s.logonMinute = minuteFromEnds(s.logonTimeText);
        s.lastCallTime = at(45);
        s.maxDailyFiles = longValue(at(46));
        s.filesDownloadedToday = longValue(at(47));
        s.uploadK = longValue(at(48));
        s.downloadK = longValue(at(49));
        s.userComment = at(50);
        s.doorsOpened = integerValue(at(51));
        s.messagesLeft = longValue(at(52));

        if (s.logonTimeText.empty()) {
            lineAt = 0;
            s.logonTimeText = left(clock.time, 5);
            s.logonMinute = minuteFromEnds(s.logonTimeText);
        }
    });
}

}  // namespace dropread
