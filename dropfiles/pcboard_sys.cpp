// PCBOARD.SYS (the 128-byte binary drop file), PCBOARD.DAT (which names the
// user file) and the caller's 400-byte record in the PCBoard user file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "display/display.h"
#include "dropfiles/common.h"
#include "dropfiles/formats.h"
#include "platform/files.h"
#include "platform/program_end.h"

using namespace dropfile;

namespace {
constexpr std::size_t kPcboardSysSize = 128;
constexpr std::size_t kUserRecordSize = 400;

i16 flagFrom(const std::string& record, std::size_t offset) {
    return recordText(record, offset, 2) == "-1" ? -1 : 0;
}

// The user record's YYMMDD date as month-day-year with dashes.
std::string dashedUserDate(const std::string& field) {
    std::string date = trim(field);
    return mid(date, 3, 2) + "-" + mid(date, 5, 2) + "-" + left(date, 2);
}

std::string pathWithoutLast(const std::string& path, std::size_t n) {
    return path.size() > n ? path.substr(0, path.size() - n) : "";
}
}  // namespace

int parsePcboardSys(const std::string& bytes, int format) {
    return guarded([&] {
        if (bytes.size() < kPcboardSysSize) fail(kPastEnd);
        DoorSession& s = session;
        const std::string& r = bytes;
        s.pcboardSysBytes = bytes;

        s.portSpeed = trim(recordText(r, 13, 5));
        s.connectSpeed = upper(trim(recordText(r, 18, 5)));
        if (s.connectSpeed.empty()) fail(kBlankConnectSpeed);

        s.screenDisplay = flagFrom(r, 0);
        s.printerOn = flagFrom(r, 2);
        s.pageBell = flagFrom(r, 4);
        s.callerAlarm = flagFrom(r, 6);
        s.sysopFlag = trim(recordText(r, 8, 1));
        s.errorCorrecting = recordText(r, 9, 2) == "-1" ? 1 : 0;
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
        s.comPort = integerValue(recordText(r, 125, 1));
    });
}

int parsePcboardDat(const std::string& bytes) {
    return guarded([&] {
        // Every one of the 119 lines must be there: count the line ends.
        std::size_t lines = 0, at = 0;
        while (lines < 119 && at < bytes.size()) {
            std::size_t end = bytes.find('\n', at);
            ++lines;
            at = end == std::string::npos ? bytes.size() : end + 1;
        }
        if (lines < 119) fail(kPastEnd);
        std::vector<std::string> line = splitLines(bytes, 119);
        session.usersFilePath = line[28];
        if (trim(session.sysopFlag).empty() && numberValue(line[77]) == -1) session.sysopFlag = "X";
    });
}

int parsePcboardUserRecord(const std::string& record, int format) {
    return guarded([&] {
        if (record.size() < kUserRecordSize) fail(kPastEnd);
        DoorSession& s = session;
        const std::string& r = record;
        s.pcboardUserRecord = record.substr(0, kUserRecordSize);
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
        putWord(r, 63, s.bytesAllowed / 1024);
        if (format == 1) putText(r, 80, 4, trim(s.languageExtension));
        putWord(r, 109, s.minutesLeft);
        out = r;
    });
}

void checkParse(int result, int location) {
    if (result == kBlankConnectSpeed) endProgram(0);
    if (result != 0) reportError(result, location);
}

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
    checkParse(parsePcboardDat(readFileOrReport(path, 60)), 60);
}

void readPcboardUserFile(int location, int format) {
    std::string path = localPath(session.usersFilePath);
    if (session.userRecordNumber < 1) reportError(kBadRecord, location);
    int code = 0;
    int fd = files::openOutside(path, O_RDONLY, code);
    if (fd < 0) reportError(code, location);
    std::string record(kUserRecordSize, '\0');
    off_t offset = static_cast<off_t>(session.userRecordNumber - 1) * static_cast<off_t>(kUserRecordSize);
    ssize_t got = ::pread(fd, record.data(), record.size(), offset);
    int err = errno;
    ::close(fd);
    if (got < 0) reportError(files::codeFromErrno(err), location);
    record.resize(static_cast<std::size_t>(got));
    checkParse(parsePcboardUserRecord(record, format), location);
}

// The user file is the BBS's own database, shared by every node: only the
// caller's record is written, in place, so that other nodes' records are
// never touched.
void writePcboardUserFile(int location) {
    std::string record;
    checkParse(formatPcboardUserRecord(record), location);
    std::string path = localPath(session.usersFilePath);
    if (session.userRecordNumber < 1) reportError(kBadRecord, location);
    int code = 0;
    int fd = files::openOutside(path, O_WRONLY, code);
    if (fd < 0) reportError(code, location);
    off_t offset = static_cast<off_t>(session.userRecordNumber - 1) * static_cast<off_t>(kUserRecordSize);
    ssize_t put = ::pwrite(fd, record.data(), record.size(), offset);
    int err = errno;
    if (put == static_cast<ssize_t>(record.size()) && ::fsync(fd) != 0) {
        err = errno;
        put = -1;
    }
    ::close(fd);
    if (put != static_cast<ssize_t>(record.size()))
        reportError(put < 0 ? files::codeFromErrno(err) : files::kDiskFull, location);
}

void readPcboardSys() {
    session.dropFileFormat = 1;
    std::string bytes = readTextDropFile(50);
    checkParse(parsePcboardSys(bytes, 1), 50);
    readPcboardDat(1);
    readPcboardUserFile(70, 1);
}

void writePcboardSys() {
    writePcboardUserFile(9920);
    std::string bytes;
    checkParse(formatPcboardSys(1, bytes), 9921);
    replaceFileOrReport(session.dropFilePath, bytes, 9921);
}
