// SFDOORS.DAT (33 lines), USERINFO.DAT (19 lines, read after the DOOR.SYS
// beside it), GTUSER.BBS (one line of words, never written) and TRIBBS.SYS
// (18 lines): their files read and written back.
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"

using namespace dropfile;

// ---- SFDOORS.DAT -----------------------------------------------------------------

std::string formatSfdoors() {
    // The lines are written in the order the reader takes them. A LOCAL connect speed goes back as
    // "0", and an errorCorrecting of exactly 1 goes back as "TRUE".
    const DoorSession& s = session;
    std::vector<std::string> out = {
        numberText(s.userRecordNumber),
        s.fullName,
        s.password,
        s.firstName,
        s.connectSpeed == "LOCAL" ? "0" : s.connectSpeed,
        numberText(s.comPort),
        numberText(s.minutesLeft),
        numberText(s.sfdoorsNumber8),
        s.sfdoorsText9,
        s.sfdoorsAnsiText,
        numberText(s.securityLevel),
        numberText(s.uploadCount),
        numberText(s.downloadCount),
        numberText(s.timeAllowed),
        numberText(s.logonSeconds),
        numberText(s.sfdoorsNumber16),
        s.sfdoorsText17,
        s.sfdoorsText18,
        s.sfdoorsText19,
        s.sfdoorsText20,
        s.errorCorrecting == 1 ? "TRUE" : "FALSE",
        s.sfdoorsText22,
        s.sfdoorsText23,
        numberText(s.nodeNumber),
        numberText(s.sfdoorsNumber25),
        numberText(s.filesDownloadedToday),
        numberText(s.dailyDownloadKLimit),
        numberText(s.dailyDownloadK),
        numberText(s.uploadK),
        numberText(s.downloadK),
        s.homePhone,
        s.city,
    };
    // The optional fossil line is added only when one was read, so a 32-line file comes back as 32
    // lines.
    if (!s.fossilText.empty()) out.push_back(s.fossilText);
    return dropFileText(out);
}

void readSfdoors() {
    // The format code is set before the read, so a failure report already knows which format was
    // being read.
    session.dropFileFormat = kFormatSfdoors;
    const std::string bytes = readTextDropFile(120);
    settleDropRead(dropread::sfdoors(bytes, readerClock(), session), 120);
}

// The whole file is replaced, with failures reported at 9922.
void writeSfdoors() { replaceFileOrReport(session.dropFilePath, formatSfdoors(), 9922); }

// ---- USERINFO.DAT ----------------------------------------------------------------

std::string formatUserinfo() {
    const DoorSession& s = session;
    // These are USERINFO.DAT's 19 lines. Here an errorCorrecting of 1 gives "Y", and the last-scan
    // date is trimmed.
    return dropFileText({
        s.fullName,
        s.connectSpeed,
        s.callinfoText27,
        s.ansiNgText,
        s.errorCorrecting == 1 ? "Y" : "N",
        s.logonDetailText,
        s.callinfoText10,
        numberText(s.minutesLeft),
        s.userinfoText9,
        numberText(s.userinfoNumber10),
        numberText(s.userinfoNumber11),
        s.userinfoText12,
        numberText(s.userinfoNumber13),
        s.callinfoText36,
        s.aliasName,
        s.hangUpText,
        numberText(s.userinfoNumber17),
        numberText(s.userinfoNumber18),
        trim(s.lastScanDate),
    });
}

void readUserinfo() {
    session.dropFileFormat = kFormatUserinfo;
    // Only USERINFO.DAT's own bytes are read here, with failures reported at location 75.
    const std::string bytes = readTextDropFile(75);
    settleDropRead(dropread::userinfo(bytes, session), 75);
}

void writeUserinfo() { replaceFileOrReport(session.dropFilePath, formatUserinfo(), 9923); }

// ---- GTUSER.BBS --------------------------------------------------------------------

void readGtuser() {
    // GTUSER.BBS is only read: no writer exists, so writeDropFile leaves the file alone. Failures
    // are reported at 45.
    session.dropFileFormat = kFormatGtuser;
    const std::string bytes = readTextDropFile(45);
    settleDropRead(dropread::gtuser(bytes, readerClock(), session), 45);
}

// ---- TRIBBS.SYS ----------------------------------------------------------------------

std::string formatTribbs() {
    const DoorSession& s = session;
    // TRIBBS.SYS takes -1, not 1, as yes: an ansiTerminal or errorCorrecting of -1 gives "Y". Both
    // speeds go back as "0" when LOCAL.
    return dropFileText({
        numberText(s.userRecordNumber),
        s.fullName,
        s.password,
        numberText(s.securityLevel),
        s.expertMode,
        s.ansiTerminal == -1 ? "Y" : "N",
        numberText(s.minutesLeft),
        s.homePhone,
        s.city,
        s.birthDate,
        numberText(s.nodeNumber),
        numberText(s.comPort),
        s.connectSpeed == "LOCAL" ? "0" : s.connectSpeed,
        s.portSpeed == "LOCAL" ? "0" : s.portSpeed,
        s.tribbsText15,
        s.errorCorrecting == -1 ? "Y" : "N",
        s.dropBbsName,
        s.sysopName,
    });
}

void readTribbs() {
    session.dropFileFormat = kFormatTribbs;
    // Failures are reported at 73, and readerClock gives the reader the current time.
    const std::string bytes = readTextDropFile(73);
    settleDropRead(dropread::tribbs(bytes, readerClock(), session), 73);
}

// The file is replaced whole, with failures reported at 9950.
void writeTribbs() { replaceFileOrReport(session.dropFilePath, formatTribbs(), 9950); }
