// USERS.SYS: PCBoard's binary door user file, 258 bytes below version 1500
// and 285 bytes (with the alias) from 1500 on. A USERS.SYS session also
// reads and writes the PCBOARD.SYS beside it, PCBOARD.DAT and the caller's
// record in the PCBoard user file.
#include "display/display.h"
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"
#include "dropread/pcboard.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/program_end.h"

using namespace dropfile;

using dropread::kUsersSysLongRecord;
using dropread::kUsersSysShortRecord;

namespace {
// Strips the last nine characters of the drop file path, the length of "USERS.SYS", so the sibling
// file lands in the same directory: "C:\PCB\USERS.SYS" gives "C:\PCB\PCBOARD.SYS". A path of nine
// characters or fewer yields the bare name.
std::string besideUsersSys(const std::string& name) {
    const std::string& path = session.dropFilePath;
    return (path.size() > 9 ? path.substr(0, path.size() - 9) : "") + name;
}

// Decided by the version word kept from the last USERS.SYS read, so the file must be read before
// it is formatted.
bool longRecord() { return dropread::usersSysLongRecord(session.usersSysVersion); }
}  // namespace

// Turns a yymmdd text into a day count from 1900. Whole years count 365.25 days each, truncated;
// then come the days before the month in a non-leap year, then the day. For "850301": 3104625 /
// 100 = 31046, plus 59, plus 1, gives 31106.
long dayNumber(const std::string& yymmdd) {
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long year = static_cast<long>(numberValue(left(yymmdd, 2))) + 1900;
    long month = static_cast<long>(numberValue(mid(yymmdd, 3, 2)));
    long day = static_cast<long>(numberValue(mid(yymmdd, 5, 2)));
    long days = ((year - 1900) * 36525) / 100 + day;
    // A date without a month (PCBoard keeps "000000" for no expiry) adds no
    // days for the month.
    if (month >= 1 && month <= 12) days += kDaysBefore[month - 1];
    return days;
}

// Starts from the record bytes as read and overwrites only the fields below, so every other byte
// goes back unchanged. A failure inside is turned into the returned code by guarded.
int formatUsersSys(std::string& out) {
    return guarded([&] {
        const DoorSession& s = session;
        std::string r = s.usersSysBytes;
        // The kept bytes must hold the whole record for their version, or the writes below would
        // run past its end.
        if (r.size() < (longRecord() ? kUsersSysLongRecord : kUsersSysShortRecord)) fail(kPastEnd);
        putByte(r, 39, 1);
        putText(r, 134, 6, clockHoursMinutes());
        putText(r, 141, 1, s.defaultProtocol);
        putWord(r, 145, s.securityLevel);
        putByte(r, 149, s.pageLength);
        putWord(r, 150, s.uploadCount);
        putWord(r, 152, s.downloadCount);
        putDword(r, 154, s.usersSysNumber154);
        // The minutes field read from offset 220 goes back with the sysop's time adjustment added.
        putWord(r, 220, toInteger(static_cast<double>(s.sysopTimeAdjust) + s.earlierMinutesToday));
        // The expiration arrives as yymmdd text from the PCBoard user record and is stored as the
        // day number.
        putWord(r, 222, dayNumber(s.expirationDate));
        putWord(r, 226, s.userinfoNumber10);
        putDword(r, 228, s.usersSysNumber228);
        putDword(r, 232, s.usersSysNumber232);
        putByte(r, 236, s.usersSysByte236);
        putDword(r, 250, s.usersSysNumber250);
        putDword(r, 254, s.messagesLeft);
        // The alias is written only into long records. The flag byte at 258, which the reader
        // checks, is left as it was read.
        if (longRecord()) putText(r, 259, 26, s.aliasName);
        out = r;
    });
}

// PCBOARD.SYS, PCBOARD.DAT and the user file are settled first, and USERS.SYS is read last over
// the same session. Format 2 makes the PCBOARD.SYS reader skip the password and full name, which
// USERS.SYS then supplies.
void readUsersSys() {
    DoorSession& s = session;
    s.dropFileFormat = kFormatUsersSys;
    std::string pcboardSys = readFileOrReport(besideUsersSys("PCBOARD.SYS"), 80);
    // A PCBOARD.SYS shorter than 128 bytes stops the door. The failure is noted, the console
    // rings, and the message is shown and logged. After four seconds the program ends with the
    // missing drop file code.
    if (pcboardSys.size() < 128) {
        noteStartFailure(besideUsersSys("PCBOARD.SYS"),
                         "it has " + std::to_string(pcboardSys.size()) + " bytes of 128");
        if (platform.console) platform.console->bell();
        platform.screen.write("\r\nError reading PCBOARD.SYS\r\n");
        refreshLocalView();
        doorLog("Error reading PCBOARD.SYS: " + std::to_string(pcboardSys.size()) +
                " bytes, 128 needed");
        delaySeconds(4);
        endProgram(kExitDropFileMissing);
    }
    settleDropRead(dropread::pcboardSys(pcboardSys, 2, session), 80);
    readPcboardDat(2);
    readPcboardUserFile(100, 2);
    const std::string bytes = readFileOrReport(s.dropFilePath, 110);
    const dropread::Read read = dropread::usersSys(bytes, session);
    // The version is only trusted when the bytes hold at least a short record, because the reader
    // fails before setting it otherwise. The location then tells a long-record failure from a
    // short one.
    const bool longRead =
        bytes.size() >= kUsersSysShortRecord && dropread::usersSysLongRecord(read.record.usersSysVersion);
    settleDropRead(read, longRead ? 112 : 110);
}

// The PCBoard user record is written first, then PCBOARD.SYS, then USERS.SYS. Each step reports
// under its own location code, and the USERS.SYS code differs for long and short records.
void writeUsersSys() {
    DoorSession& s = session;
    writePcboardUserFile(9923);
    std::string pcboardSys;
    checkParse(formatPcboardSys(2, pcboardSys), 9924);
    replaceFileOrReport(besideUsersSys("PCBOARD.SYS"), pcboardSys, 180);
    std::string bytes;
    int location = longRecord() ? 9935 : 9930;
    checkParse(formatUsersSys(bytes), location);
    replaceFileOrReport(s.dropFilePath, bytes, location);
}
