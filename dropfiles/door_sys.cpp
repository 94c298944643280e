// DOOR.SYS: up to 52 lines, written back with 31 (when 31 came), 32, 33 or 52.
#include "dropfiles/common.h"
#include "dropfiles/formats.h"

using namespace dropfile;

namespace {
i16 yesFlag(const std::string& line) { return line == "Y" ? -1 : 0; }
std::string yesText(i16 flag) { return flag == -1 ? "Y" : "N"; }
}  // namespace

int parseDoorSys(const std::string& bytes) {
    return guarded([&] {
        std::vector<std::string> line = splitLines(bytes, 52);
        const std::size_t lines = lineCount(bytes);
        session.doorSysLinesRead = static_cast<i16>(lines > 52 ? 52 : lines);
        for (auto& l : line) l = trim(l);
        auto at = [&](int n) -> const std::string& { return line[static_cast<std::size_t>(n - 1)]; };
        DoorSession& s = session;

        s.comPortText = at(1);
        s.doorSysRateText = at(2);
        s.connectSpeed = at(2);
        if (upper(s.comPortText) == "LOCAL") s.comPortText = "COM0:";
        s.comPort = portFromText(s.comPortText);
        if (s.comPort < 1 || s.comPort > 15) makeLocal();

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
        s.lastCallDate = left(at(17), 2) + "-" + mid(at(17), 4, 2) + "-" + right(at(17), 2);
        s.secondsLeftText = at(18);
        s.minutesLeftAtEntry = minutesLeftValue(at(19));
        s.graphicsText = upper(at(20));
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
            s.logonTimeText = clockHoursMinutes();
            s.logonMinute = minuteFromEnds(s.logonTimeText);
        }
    });
}

std::string formatDoorSys() {
    const DoorSession& s = session;
    std::vector<std::string> out = {
        s.comPortText,
        s.doorSysRateText,
        numberText(s.dataBits),
        numberText(s.nodeNumber),
        s.portSpeed,
        yesText(s.screenDisplay),
        yesText(s.printerOn),
        yesText(s.pageBell),
        yesText(s.callerAlarm),
        s.fullName,
        s.city,
        s.homePhone,
        s.dataPhone,
        s.password,
        numberText(s.securityLevel),
        numberText(s.timesOn),
        s.lastCallDate,
        s.secondsLeftText,
        numberText(s.minutesLeft),
        s.graphicsText,
        numberText(s.pageLength),
        s.expertMode,
        s.conferencesJoined,
        trim(s.conference).empty() ? "" : s.conference.substr(s.conference.find_first_not_of(' ')),
        s.expirationDate,
        numberText(s.userRecordNumber),
        s.defaultProtocol,
        numberText(s.uploadCount),
        numberText(s.downloadCount),
        numberText(s.dailyDownloadK),
        numberText(s.dailyDownloadKLimit),
        s.birthDate,
    };
    // The short form some boards and tools still write: 31 lines, without
    // the birth date, goes back as it came.
    if (s.doorSysLinesRead == 31 && s.mainDirectory.empty()) {
        out.pop_back();
        return dropFileText(out);
    }
    if (!s.mainDirectory.empty()) {
        out.push_back(s.mainDirectory);
        if (!s.genDirectory.empty()) {
            std::vector<std::string> rest = {
                s.genDirectory,
                s.dropSysopName,
                s.aliasName,
                s.eventTime,
                yesText(s.errorCorrecting == 1 ? -1 : 0),
                s.ansiNgText,
                s.recordLockingText,
                numberText(s.defaultColour),
                numberText(s.timeCredit),
                s.lastScanDate,
                s.logonTimeText,
                s.lastCallTime,
                numberText(s.maxDailyFiles),
                numberText(s.filesDownloadedToday),
                numberText(s.uploadK),
                numberText(s.downloadK),
                s.userComment,
                numberText(s.doorsOpened),
                numberText(s.messagesLeft),
            };
            out.insert(out.end(), rest.begin(), rest.end());
        }
    }
    return dropFileText(out);
}

void readDoorSys() {
    session.dropFileFormat = 3;
    checkParse(parseDoorSys(readTextDropFile(30)), 30);
}

void writeDoorSys() { replaceFileOrReport(session.dropFilePath, formatDoorSys(), 9919); }
