// CALLINFO.BBS: read from 30 lines and up to six optional ones, written back
// with 36.
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"
#include "dropread/callinfo_speeds.h"

using namespace dropfile;

// The connect speed is swapped for the code of a matching table entry. The loop does not stop, so
// the last match wins, and a speed with no entry is written as it is. The 36 lines follow in file
// order, joined with the line end of the file that was read.
std::string formatCallinfo() {
    const DoorSession& s = session;
    std::string speed = s.connectSpeed;
    for (const auto& entry : dropread::kCallinfoSpeedCodes)
        if (s.connectSpeed == entry.speed) speed = entry.code;
    return dropFileText({
        s.fullName,
        speed,
        s.city,
        numberText(s.securityLevel),
        numberText(s.minutesLeft),
        s.graphicsText,
        s.password,
        numberText(s.userRecordNumber),
        numberText(s.minutesUsed),
        s.callinfoText10,
        s.logonDetailText,
        s.conferencesJoined,
        numberText(s.filesDownloadedToday),
        numberText(s.dailyDownloadKLimit),
        numberText(s.dailyDownloadK),
        numberText(s.callinfoNumber16),
        s.homePhone,
        s.lastCallDateText,
        s.expertMode,
        s.defaultProtocol,
        s.lastScanDate,
        numberText(s.timesOn),
        numberText(s.pageLength),
        s.callinfoText24,
        numberText(s.uploadCount),
        numberText(s.downloadCount),
        s.callinfoText27,
        s.callinfoText28,
        s.comPortText,
        s.birthDate,
        s.portSpeed,
        s.callinfoText32,
        s.mnpText,
        s.callinfoText34,
        numberText(s.nodeNumber),
        s.callinfoText36,
    });
}

void readCallinfo() {
    // Set first, so a refusal from `settleDropRead` names CALLINFO.BBS in the log and on the
    // screen.
    session.dropFileFormat = kFormatCallinfo;
    const std::string bytes = readTextDropFile(20);
    // The parsed record replaces the session's drop fields even when refused, and then any refusal
    // is reported at location 20.
    settleDropRead(dropread::callinfo(bytes, session), 20);
}

// The file is replaced as a whole through `replaceAtomically`, and a failure is reported at
// location 9917.
void writeCallinfo() { replaceFileOrReport(session.dropFilePath, formatCallinfo(), 9917); }
