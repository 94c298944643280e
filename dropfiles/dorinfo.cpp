// DORINFOx.DEF: 13 lines; the node is the character in place of x.
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"

using namespace dropfile;

// Twelve lines, with a 13th only when a FOSSIL line was held.
std::string formatDorinfo() {
    const DoorSession& s = session;
    // A LOCAL connection is written with port COM0; level and minutes are written signed.
    std::vector<std::string> out = {
        trim(s.dropBbsName),
        s.dropSysopFirstName,
        s.dropSysopLastName,
        s.connectSpeed == "LOCAL" ? "COM0" : s.comPortText,  // the file's own local mark
        s.dorinfoBaudText,
        s.recordLockingText,
        s.firstName,
        s.lastName,
        s.city,
        s.graphicsText,
        signedNumberText(s.securityLevel),
        signedNumberText(s.minutesLeft),
    };
    if (!s.fossilText.empty()) out.push_back(s.fossilText);
    return dropFileText(out);
}

void readDorinfo() {
    session.dropFileFormat = kFormatDorinfo;
    const std::string bytes = readTextDropFile(40);
    // The path is passed too, because the node comes from the file name.
    settleDropRead(dropread::dorinfo(bytes, session.dropFilePath, readerClock(), session), 40);
}

// 9920 is the code reported if the file cannot be replaced.
void writeDorinfo() { replaceFileOrReport(session.dropFilePath, formatDorinfo(), 9920); }
