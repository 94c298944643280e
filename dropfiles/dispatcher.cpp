// The drop-file dispatcher: the reader chosen from the end of the configured
// path, the finishing of the record, the writer at exit, and the file access
// the readers and writers share.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "display/display.h"
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/program_end.h"

using namespace dropfile;

namespace {
void tellLocally(const std::string& bytes) {
    platform.screen.write(bytes);
    refreshLocalView();
}

void ringBell() {
    if (platform.console) platform.console->bell();
}

[[noreturn]] void configurationError() {
    noteStartFailure(session.dropFilePath, "names none of the drop files the door reads");
    ringBell();
    tellLocally(
        "\r\n"
        "Configuration error!  You must specify the path to one of the following:\r\n"
        "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
        "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS\r\n");
    doorLog("configuration error: the drop-file path \"" + session.dropFilePath +
            "\" names none of the drop files the door reads");
    delaySeconds(3);
    endProgram(kExitConfiguration);
}

// The GTUSER.BBS branch: port and node from the configuration file's fifth
// and sixth lines.
void readGtuserPortAndNode() {
    std::vector<std::string> lines;
    while (lines.size() < 2 && door.configNextLine < door.configExtraLines.size())
        lines.push_back(door.configExtraLines[door.configNextLine++]);
    settleDropRead(dropread::gtuserPortAndNode(lines, session), 45);
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

namespace {
// The drop file the BBS should have written is not there: logged with its
// path, and the door ends with its own exit code.
[[noreturn]] void dropFileMissing(const std::string& configuredPath, int location) {
    doorLog("drop file missing: " + configuredPath);
    reportErrorExiting(files::kFileNotFound, location, kExitDropFileMissing);
}
}  // namespace

std::string readFileOrReport(const std::string& configuredPath, int location) {
    std::string bytes;
    int code = files::readOutside(dropFileLocalPath(configuredPath), bytes);
    if (code == files::kFileNotFound && configuredPath == session.dropFilePath) {
        dropFileMissing(configuredPath, location);
    }
    if (code != 0) reportError(code, location);
    return bytes;
}

std::string readTextDropFile(int location) {
    std::string path = dropFileLocalPath(session.dropFilePath);
    if (!files::exists(path)) {
        // There, but no regular file (a FIFO, a device): no missing file to
        // wait for, a failure to report at once.
        int code = 0;
        const int fd = files::openOutside(path, O_RDONLY, code);
        if (fd >= 0) ::close(fd);
        if (code == files::kAccessError) reportError(code, location);
        noteStartFailure(session.dropFilePath, "the drop file is missing");
        ScreenModel& screen = platform.screen;
        screen.setAttribute(7);
        screen.clearTextArea();
        ringBell();
        screen.putText(19, 20, "Error reading System File!!", 12);
        refreshLocalView();
        delaySeconds(4);
        dropFileMissing(session.dropFilePath, location);
    }
    std::string bytes = readFileOrReport(session.dropFilePath, location);
    session.dropLineEnd = lineEndOf(bytes);
    return bytes;
}

void replaceFileOrReport(const std::string& configuredPath, const std::string& bytes, int location) {
    int code = files::replaceAtomically(dropFileLocalPath(configuredPath), bytes);
    if (code != 0) reportError(code, location);
}

void settleDropRead(const dropread::Read& read, int location) {
    static_cast<DropRecord&>(session) = read.record;
    if (read.ok()) return;
    const dropread::Refusal& refusal = *read.refusal;
    if (refusal.code == kBlankConnectSpeed) endProgram(0);
    if (refusal.told) {
        // Said in the door's log and on the local screen, then the failure
        // path.
        const std::string text = dropFileFormatName(session.dropFileFormat) + " refused: " + refusal.reason;
        doorLog(text);
        platform.screen.setAttribute(12);
        platform.screen.write("\r\n" + text + "\r\n");
        refreshLocalView();
    }
    reportError(refusal.code, location);
}

namespace {
// The value applied to the session without a report: its code.
int applied(const dropread::Read& read) {
    static_cast<DropRecord&>(session) = read.record;
    return read.code();
}
}  // namespace

int parseDropFileBytes(DropFileFormat format, const std::string& bytes) {
    const DropRecord& s = session;
    dropread::Clock clock = readerClock();
    switch (format) {
        case kFormatPcboardSys: return applied(dropread::pcboardSys(bytes, 1, s));
        case kFormatUsersSys: return applied(dropread::usersSys(bytes, s));
        case kFormatDoorSys: return applied(dropread::doorSys(bytes, clock, s));
        case kFormatCallinfo: return applied(dropread::callinfo(bytes, s));
        case kFormatDorinfo: return applied(dropread::dorinfo(bytes, session.dropFilePath, clock, s));
        case kFormatSfdoors: return applied(dropread::sfdoors(bytes, clock, s));
        case kFormatUserinfo: return applied(dropread::userinfo(bytes, s));
        case kFormatGtuser: return applied(dropread::gtuser(bytes, clock, s));
        case kFormatTribbs: return applied(dropread::tribbs(bytes, clock, s));
        case kFormatDoor32Sys: return applied(dropread::door32Sys(bytes, clock, s));
        case kFormatBbsdevDrp: {
            // At the clock's start, in UTC.
            clock.localMs = 0;
            clock.utcOffsetSeconds = 0;
            return applied(dropread::bbsdevDrp(bytes, clock, s));
        }
        default: return kIllegalValue;
    }
}

int parsePcboardDat(const std::string& bytes) { return applied(dropread::pcboardDat(bytes, session)); }

int parsePcboardUserRecord(const std::string& record, int format) {
    return applied(dropread::pcboardUserRecord(record, format, session));
}

int parseBbsdevDrp(const std::string& bytes, std::int64_t nowLocalMs, long utcOffsetSeconds,
                   std::string& problem) {
    dropread::Clock clock = readerClock();
    clock.localMs = nowLocalMs;
    clock.utcOffsetSeconds = utcOffsetSeconds;
    const dropread::Read read = dropread::bbsdevDrp(bytes, clock, session);
    if (read.refusal) problem = read.refusal->reason;
    return applied(read);
}

void readDropFile() {
    DoorSession& s = session;
    // Boards name their files in any case ("door32.sys", "Door.Sys"), and a
    // path from the environment or the command line keeps the case it came
    // with: the name is told by its upper-case form.
    const std::string p = upper(s.dropFilePath);
    if (endsWith(p, "BBSDEV.DRP")) {
        // The board names the file of this session in its environment.
        const char* fromBoard = std::getenv("BBSDEV_DRP");
        if (fromBoard && *fromBoard) s.dropFilePath = s.dropFileGivenPath = fromBoard;
        readBbsdevDrp();
    } else if (endsWith(p, "DOOR32.SYS")) {
        readDoor32Sys();
    } else if (endsWith(p, "PCBOARD.SYS")) {
        readPcboardSys();
    } else if (endsWith(p, "USERS.SYS")) {
        readUsersSys();
    } else if (endsWith(p, "DOOR.SYS")) {
        readDoorSys();
    } else if (endsWith(p, "CALLINFO.BBS")) {
        readCallinfo();
    } else if (contains(right(p, 12), "DORINFO")) {
        readDorinfo();
    } else if (endsWith(p, "SFDOORS.DAT")) {
        readSfdoors();
    } else if (endsWith(p, "USERINFO.DAT")) {
        s.savedDropFilePath = s.dropFilePath;
        s.dropFilePath = s.dropFilePath.substr(0, s.dropFilePath.size() - 12) + "DOOR.SYS";
        readDoorSys();
        s.dropFilePath = s.savedDropFilePath;
        readUserinfo();
    } else if (endsWith(p, "GTUSER.BBS")) {
        readGtuserPortAndNode();
        readGtuser();
    } else if (endsWith(p, "TRIBBS.SYS")) {
        readTribbs();
    } else {
        configurationError();
    }
    finishSessionRecord();
}

void finishSessionRecord() {
    DoorSession& s = session;
    if (s.firstName.empty()) {
        std::size_t blank = s.fullName.find(' ');
        if (blank != std::string::npos) s.firstName = s.fullName.substr(0, blank);
    }
    s.localMode = s.connectSpeed == "LOCAL" ? 1 : 0;
}

void writeDropFile() {
    switch (session.dropFileFormat) {
        case kFormatPcboardSys: writePcboardSys(); break;
        case kFormatUsersSys: writeUsersSys(); break;
        case kFormatDoorSys: writeDoorSys(); break;
        case kFormatCallinfo: writeCallinfo(); break;
        case kFormatDorinfo: writeDorinfo(); break;
        case kFormatSfdoors: writeSfdoors(); break;
        case kFormatUserinfo: writeUserinfo(); break;
        case kFormatTribbs: writeTribbs(); break;
        default: break;  // 9 (GTUSER.BBS) is never written; others have nothing to write
    }
}

bool dropFileFormatKnown(int format) { return format >= 1 && format <= 12; }

std::string dropFileFormatName(int format) {
    struct Named {
        int format;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {kFormatPcboardSys, "PCBOARD.SYS"}, {kFormatUsersSys, "USERS.SYS"},
        {kFormatDoorSys, "DOOR.SYS"},       {kFormatCallinfo, "CALLINFO.BBS"},
        {kFormatDorinfo, "DORINFOx.DEF"},   {kFormatSfdoors, "SFDOORS.DAT"},
        {kFormatUserinfo, "USERINFO.DAT"},  {kFormatGtuser, "GTUSER.BBS"},
        {kFormatTribbs, "TRIBBS.SYS"},      {kFormatDoor32Sys, "DOOR32.SYS"},
        {kFormatBbsdevDrp, "BBSDEV.DRP"},
    };
    for (const Named& named : kNames)
        if (named.format == format) return named.name;
    return "";
}
