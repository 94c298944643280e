// PCBOARD.SYS (the 128-byte binary drop file), PCBOARD.DAT (which names the
// user file) and the caller's 400-byte record in the PCBoard user file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "display/display.h"
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"
#include "dropread/pcboard.h"
#include "platform/files.h"
#include "platform/program_end.h"

using namespace dropfile;

using dropread::dashedUserDate;
using dropread::kPcboardSysSize;
using dropread::kUserRecordSize;

namespace {
// Cuts the last n characters off the path, so a path of n characters or fewer gives an empty
// string.
std::string pathWithoutLast(const std::string& path, std::size_t n) {
    return path.size() > n ? path.substr(0, path.size() - n) : "";
}
}  // namespace

// Starts from the record held since the read and overwrites only the door's fields at fixed
// offsets, so every other byte goes back as the board wrote it. A record shorter than
// kUserRecordSize fails with kPastEnd, and that code comes back through guarded as the result.
int formatPcboardUserRecord(std::string& out) {
    return guarded([&] {
        const DoorSession& s = session;
        std::string r = s.pcboardUserRecord;
        if (r.size() < kUserRecordSize) fail(kPastEnd);
        putText(r, 25, 24, s.city);
        putText(r, 61, 13, s.dataPhone);
        putText(r, 74, 13, s.homePhone);
        // The date goes back as year, month, day. A date the session left as
        // it was read keeps its bytes: a blank or partial date would not
        // survive the round trip through the dashed form ("--" for a blank).
        if (s.lastCallDate != dashedUserDate(recordText(r, 87, 6)))
            putText(r, 87, 6, mid(s.lastCallDate, 7, 2) + left(s.lastCallDate, 2) + mid(s.lastCallDate, 4, 2));
        putText(r, 98, 1, s.expertMode);
        putText(r, 99, 1, s.defaultProtocol);
        putText(r, 101, 6, s.lastScanDate);
        // Single fields go out as one byte (putByte) and counts as two bytes (putWord), matching
        // the widths the reader took them from.
        putByte(r, 107, s.securityLevel);
        putWord(r, 108, s.timesOn);
        putByte(r, 110, s.pageLength);
        putWord(r, 111, s.uploadCount);
        putWord(r, 113, s.downloadCount);
        putText(r, 123, 30, s.userComment);
        putText(r, 185, 6, s.expirationDate);
        out = r;
    });
}

// Like the user record, this rewrites only the door's fields inside the held PCBOARD.SYS bytes and
// refuses a copy shorter than kPcboardSysSize.
int formatPcboardSys(int format, std::string& out) {
    return guarded([&] {
        const DoorSession& s = session;
        std::string r = s.pcboardSysBytes;
        if (r.size() < kPcboardSysSize) fail(kPastEnd);
        putText(r, 0, 2, flagText(s.screenDisplay));
        putText(r, 2, 2, flagText(s.printerOn));
        putText(r, 4, 2, flagText(s.pageBell));
        putText(r, 6, 2, flagText(s.callerAlarm));
        putText(r, 8, 1, s.sysopFlag);
        putText(r, 11, 1, s.graphicsText);
        putText(r, 12, 1, s.nodeChatFlag);
        putWord(r, 54, s.minutesUsed);
        // The file keeps the allowance in kilobytes: 2,097,152 bytes go back as 2048.
        putWord(r, 63, s.bytesAllowed / 1024);
        // Only format 1 (PCBOARD.SYS itself) writes the language extension back; a USERS.SYS
        // session leaves those 4 bytes as read.
        if (format == 1) putText(r, 80, 4, trim(s.languageExtension));
        putWord(r, 109, s.minutesLeft);
        out = r;
    });
}

// The blank-connect-speed code ends the program before any report. Every other nonzero code is
// reported at `location`, and 0 passes through.
void checkParse(int result, int location) {
    if (result == kBlankConnectSpeed) endProgram(0);
    if (result != 0) reportError(result, location);
}

// A PCBDAT environment value wins. Otherwise the path comes from the drop file's path:
// "C:\BBS\PCBOARD.SYS" loses "SYS" to give "C:\BBS\PCBOARD.DAT", and for USERS.SYS the 9
// characters of "USERS.SYS" are replaced by "PCBOARD.DAT".
void readPcboardDat(int format) {
    const char* env = std::getenv("PCBDAT");
    std::string path = env ? env : "";
    if (path.empty()) {
        if (format == 1)
            path = pathWithoutLast(trim(session.dropFilePath), 3) + "DAT";
        else
            path = pathWithoutLast(session.dropFilePath, 9) + "PCBOARD.DAT";
    }
    session.pcboardDatPath = path;
    // PCBOARD.DAT names the user file, so it has to be read before readPcboardUserFile can find
    // the caller's record.
    const std::string bytes = readFileOrReport(path, 60);
    settleDropRead(dropread::pcboardDat(bytes, session), 60);
}

void readPcboardUserFile(int location, int format) {
    std::string path = localPath(session.usersFilePath);
    // Record numbers count from 1. Record 3 starts at offset 2 * kUserRecordSize, which is 800 for
    // the 400-byte record.
    if (session.userRecordNumber < 1) reportError(kBadRecord, location);
    int code = 0;
    int fd = files::openOutside(path, O_RDONLY, code);
    if (fd < 0) reportError(code, location);
    std::string record(kUserRecordSize, '\0');
    // The offset is computed in off_t so that a large record number does not overflow int.
    off_t offset = static_cast<off_t>(session.userRecordNumber - 1) * static_cast<off_t>(kUserRecordSize);
    ssize_t got = ::pread(fd, record.data(), record.size(), offset);
    // errno is saved before close, which could change it.
    int err = errno;
    ::close(fd);
    if (got < 0) reportError(files::codeFromErrno(err), location);
    // A short read shrinks the record to the bytes actually got, and a read past the end of the
    // file gives an empty record. The pure reader then refuses it instead of seeing padding.
    record.resize(static_cast<std::size_t>(got));
    settleDropRead(dropread::pcboardUserRecord(record, format, session), location);
}

// The user file is the BBS's own database, shared by every node: only the
// caller's record is written, in place, so that other nodes' records are
// never touched.
void writePcboardUserFile(int location) {
    std::string record;
    // The record is formatted first, so a refused format is reported before the shared file is
    // opened.
    checkParse(formatPcboardUserRecord(record), location);
    std::string path = localPath(session.usersFilePath);
    if (session.userRecordNumber < 1) reportError(kBadRecord, location);
    int code = 0;
    int fd = files::openOutside(path, O_WRONLY, code);
    if (fd < 0) reportError(code, location);
    off_t offset = static_cast<off_t>(session.userRecordNumber - 1) * static_cast<off_t>(kUserRecordSize);
    ssize_t put = ::pwrite(fd, record.data(), record.size(), offset);
    int err = errno;
    // fsync runs only after a complete write. If it fails, the write counts as failed with fsync's
    // errno.
    if (put == static_cast<ssize_t>(record.size()) && ::fsync(fd) != 0) {
        err = errno;
        put = -1;
    }
    ::close(fd);
    // A negative result reports its errno code, and a short write reports kDiskFull.
    if (put != static_cast<ssize_t>(record.size()))
        reportError(put < 0 ? files::codeFromErrno(err) : files::kDiskFull, location);
}

// The three reads run in order at locations 50, 60 and 70: PCBOARD.SYS, then the PCBOARD.DAT it
// leads to, then the user record that PCBOARD.DAT names.
void readPcboardSys() {
    session.dropFileFormat = kFormatPcboardSys;
    const std::string bytes = readTextDropFile(50);
    settleDropRead(dropread::pcboardSys(bytes, 1, session), 50);
    readPcboardDat(1);
    readPcboardUserFile(70, 1);
}

void writePcboardSys() {
    // The caller's user record goes back first (location 9920), then PCBOARD.SYS is replaced
    // (9921).
    writePcboardUserFile(9920);
    std::string bytes;
    checkParse(formatPcboardSys(1, bytes), 9921);
    replaceFileOrReport(session.dropFilePath, bytes, 9921);
}
