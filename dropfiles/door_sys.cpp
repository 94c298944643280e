// DOOR.SYS: read up to 52 lines, written back with 31 (when 31 came), 32, 33
// or 52.
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"

using namespace dropfile;

namespace {
// Only -1 gives "Y", so a flag of 1 is written as "N".
std::string yesText(i16 flag) { return flag == -1 ? "Y" : "N"; }
}  // namespace

std::string formatDoorSys() {
    const DoorSession& s = session;
    // The first 32 lines in DOOR.SYS order; the conference loses its leading spaces, and a blank
    // one is written empty.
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
        // Drops the birth date, leaving the 31 lines that came.
        out.pop_back();
        return dropFileText(out);
    }
    // A main directory gives 33 lines; with a gen directory as well, all 52. The error-correcting
    // line is "Y" only for errorCorrecting 1.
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
    session.dropFileFormat = kFormatDoorSys;
    // 30 is the location code for DOOR.SYS failures.
    const std::string bytes = readTextDropFile(30);
    settleDropRead(dropread::doorSys(bytes, readerClock(), session), 30);
}

// 9919 is the code reported if the file cannot be replaced.
void writeDoorSys() { replaceFileOrReport(session.dropFilePath, formatDoorSys(), 9919); }
