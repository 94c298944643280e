// Start-up and configuration, the door's second counts, the choice of the
// real back ends, and the remote terminal detection.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/door_internal.h"
#include "door/node_monitor.h"
#include "dropfiles/dropfiles.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/lines.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/system_log.h"

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Local midnight (epoch ms) of the day on which the running second count
// began; -1 until it is first needed.
std::int64_t countStartMs = -1;

void resetStartupState() { countStartMs = -1; }
const bool registered = (registerStateReset(&resetStartupState), true);

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::string getEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

// Replaces the first occurrence of the marker by the environment variable's
// value (an unset variable inserts nothing).
void replaceMarker(std::string& text, const std::string& marker, const std::string& variable) {
    const auto at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), getEnv(variable));
}

// The lines of a text file, ending in CR LF or LF.
std::vector<std::string> splitLines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < content.size()) {
        auto end = content.find('\n', at);
        std::string line = content.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// Prints on the local screen only, followed by a line end.
void localLine(const std::string& text) {
    platform.screen.write(text);
    platform.screen.write("\r\n");
}

void setLocalDefaults() {
    session.fullName = "SysOp";
    session.firstName = "SysOp";
    session.bbsName = "Local";
    session.minutesLeftAtEntry = 999;
    session.timesOn = 1;
    session.comPort = 1;
    session.nodeNumber = 1;
    session.localMode = 1;
    session.screenDisplay = -1;
    session.ansiTerminal = -1;
    session.ansiGraphics = -1;
    session.logonTimeText = clockTimeText().substr(0, 5);
    session.logonMinute = minuteOfDay(session.logonTimeText);
    const std::string date = clockDateText();  // mm-dd-yyyy
    session.lastCallDate = date.substr(0, 2) + date.substr(3, 2) + date.substr(8, 2);
    session.connectSpeed = "LOCAL";
    session.portSpeed = "LOCAL";
}

void readConfigurationFile(const std::string& path) {
    std::string content;
    const int code = files::readAll(files::resolve(path), content);
    if (code != 0) reportError(code, kPosConfigFile);
    std::vector<std::string> lines = splitLines(content);
    if (lines.size() < 4) reportError(files::kPastEnd, kPosConfigFile);

    std::string dropPath = doorin::upper(doorin::trim(lines[0]));
    replaceMarker(dropPath, "%PCBDRIVE%", "PCBDRIVE");
    replaceMarker(dropPath, "%PCBDIR%", "PCBDIR");
    replaceMarker(dropPath, "%PCBNODE%", "PCBNODE");
    replaceMarker(dropPath, "%WCNODEID%", "WCNODEID");
    session.dropFilePath = dropPath;
    session.bbsName = doorin::trim(lines[1]);
    session.sysopFirstName = doorin::trim(lines[2]);
    session.sysopLastName = doorin::trim(lines[3]);
    session.sysopName = session.sysopFirstName + " " + session.sysopLastName;

    door.configPath = path;
    door.configExtraLines.assign(lines.begin() + 4, lines.end());
    door.configNextLine = 0;
}

}  // namespace

// ---------------------------------------------------------------- helpers

namespace doorin {

std::string commandLineUpper() {
    std::string line = door.commandLine;
    const auto first = line.find_first_not_of(' ');
    line = first == std::string::npos ? std::string() : line.substr(first);
    return upper(line);
}

bool commandLineIsLocal() {
    // A session is local only when the sysop asks for it in so many words:
    // "LOCAL" as a word of its own, never as part of a path or another word.
    // A line handed over by the board ("/FD": standard input and output) is
    // the caller's even then, so the sysop's screen and keys never reach it.
    const std::string line = commandLineUpper();
    if (line.find("/FD") != std::string::npos) return false;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (line.compare(at, end - at, "LOCAL") == 0) return true;
        at = end + 1;
    }
    return false;
}

long numericValue(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long whole = 0;
    bool digits = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && whole < 100'000'000) {
        whole = whole * 10 + (text[at++] - '0');
        digits = true;
    }
    if (!digits) return 0;
    // A fraction rounds to the nearest whole number, a half to the even one.
    if (at < text.size() && text[at] == '.' && at + 1 < text.size() && text[at + 1] >= '0' &&
        text[at + 1] <= '9') {
        const int first = text[at + 1] - '0';
        bool more = false;
        for (std::size_t i = at + 2; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (text[i] != '0') more = true;
        }
        if (first > 5 || (first == 5 && (more || whole % 2 == 1))) ++whole;
    }
    return negative ? -whole : whole;
}

int minuteNow() { return minuteOfDay(clockTimeText()); }

void consoleBell() {
    if (platform.console) platform.console->bell();
}

void bigErrorScreen(const std::string& message) {
    platform.screen.setAttribute(7);
    platform.screen.clearTextArea();
    drawBigText("ERROR!", "#", 8, 20, 207);
    platform.screen.setCursor(20, 20);
    platform.screen.write(message);
    refreshLocalView();
}

// ------------------------------------------------------------ real back ends

bool realPlatform() { return platform.clock == nullptr || platform.ownedClock != nullptr; }

void useTerminalConsole() {
    if (!realPlatform()) return;
    if (platform.console && platform.console->present()) return;
    std::unique_ptr<LocalConsole> console = makeTerminalConsole();
    if (!console) return;
    platform.ownedConsole = std::move(console);
    platform.console = platform.ownedConsole.get();
    platform.screen.dirty = true;
}

void chooseRealBackEnds() {
    if (!realPlatform()) return;
    if (session.localMode == 1) {
        platform.line = nullptr;
        platform.ownedLine.reset();
        setStandardIoIsCallersLine(false);
        useTerminalConsole();
        return;
    }
    // A direct port whose COMn names a device uses that device; FOSSIL mode
    // and a port without a device use the channel the BBS handed over on
    // standard input and output. No /dev/ttyS device is opened on a guess.
    std::string device;
    if (door.useFossil != 1) device = trim(getEnv("COM" + std::to_string(session.comPort)));
    if (!device.empty()) {
        platform.ownedLine = std::make_unique<SerialLine>(device);
        setStandardIoIsCallersLine(false);
        useTerminalConsole();
    } else {
        // Standard I/O is the caller's: there is no sysop terminal.
        platform.ownedConsole = std::make_unique<NullConsole>();
        platform.console = platform.ownedConsole.get();
        platform.ownedLine = std::make_unique<StdioLine>(0, 1);
    }
    platform.line = platform.ownedLine.get();
    openNodeMonitor();
}

void openCallerLine() {
    int io = door.useFossil == 1 ? 0 : door.comIrq;
    serialOpen(session.comPort, io, 0, 0, 0, 3, door.useFossil);
    if (door.useFossil == 1) {
        door.fossilStatus = static_cast<i16>(io);
        if (door.fossilStatus != 6484) {
            clearScreen(0);
            colourPrint("Fossil driver not initialized!", 12, 0, 1, 0, 10, 0, 1, 1, 0, 0);
            doorLog(
                "Fossil driver not initialized! (the caller's line on standard I/O is not usable)");
            noteSessionEnd("no caller's line");
            delaySeconds(5);
            doorExit("Y");
        }
    }
    armCarrierWatch();
}

}  // namespace doorin

// ------------------------------------------------------------- operations

i32 secondsOfDay() {
    const std::string t = clockTimeText();  // hh:mm:ss
    return static_cast<i32>(doorin::numericValue(t.substr(0, 2)) * 3600 +
                            doorin::numericValue(t.substr(3, 2)) * 60 +
                            doorin::numericValue(t.substr(6, 2)));
}

i32 sessionSecond() {
    const std::int64_t now = platform.clock->nowMs();
    if (countStartMs < 0 || now < countStartMs) countStartMs = floorDiv(now, kDayMs) * kDayMs;
    return static_cast<i32>((now - countStartMs) / 1000);
}

void readSessionFacts() {
    const std::string line = doorin::commandLineUpper();
    if (line.find('/') != std::string::npos || line.find('*') != std::string::npos) {
        if (line.find("%IRQ%") != std::string::npos) {
            door.comIrq = static_cast<i16>(doorin::numericValue(getEnv("IRQ")));
        } else {
            const auto slash = line.find('/');
            const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
            door.comIrq = static_cast<i16>(doorin::numericValue(line.substr(from, 2)));
        }
    }
    if (line.find("/FD") != std::string::npos) door.useFossil = 1;
    const std::string configPath = doorin::trim(line.substr(0, line.find(' ')));

    if (doorin::commandLineIsLocal()) {
        setLocalDefaults();
        finishSessionRecord();
    } else {
        if (configPath.empty()) {
            doorin::useTerminalConsole();
            platform.screen.setAttribute(7);
            platform.screen.clearTextArea();
            doorin::consoleBell();
            doorin::bigErrorScreen("No Configuration file has been specified!");
            doorLog("configuration error: No Configuration file has been specified!");
            delaySeconds(3);
            endProgram(kExitConfiguration);
        }
        readConfigurationFile(configPath);
        readDropFile();
        // The command line, not the drop file, says whether there is a
        // caller's line: a board that starts the door with its caller on
        // standard input and output may still describe the session as local
        // (a port COM0:, a speed LOCAL). The drop file's mark then only
        // stands for what the record says (speed and port, written back as
        // read); the line stays the caller's.
        session.localMode = 0;
    }
}

void useRealPlatform() {
    if (!platform.ownedClock) platform.ownedClock = std::make_unique<RealClock>();
    platform.clock = platform.ownedClock.get();
    if (!platform.console) {
        platform.ownedConsole = std::make_unique<NullConsole>();
        platform.console = platform.ownedConsole.get();
    }
    installHangupHandlers();
}

void doorStartUp() {
    if (!platform.clock) useRealPlatform();
    else if (doorin::realPlatform()) installHangupHandlers();

    // The operating system: a POSIX system reports a version that passes.
    if (dosVersion().major < 3) {
        doorin::consoleBell();
        platform.screen.clearTextArea();
        localLine("");
        localLine("This program requires the use of DOS 3.x and above!!");
        doorin::consoleBell();
        refreshLocalView();
        delaySeconds(3);
        doorExit("N");
    }

    session.sysopTimeAdjust = 0;
    session.doorStartMinute = static_cast<i16>(doorin::minuteNow());
    countStartMs = -1;
    door.lastKeySecond = sessionSecond();
    output.cursorRow = 1;
    output.cursorColumn = 1;

    readSessionFacts();
    if (doorin::commandLineIsLocal()) {
        doorLog("local session (LOCAL on the command line)");
    } else if (session.connectSpeed == "LOCAL") {
        doorLog("drop file describes a local session (port " + session.comPortText + ", speed " +
                session.connectSpeed + "); the caller's line of the command line is used");
    }

    doorin::chooseRealBackEnds();
    drawStatusLine();
    output.cursorRow = static_cast<i16>(std::min(23, std::max(1, platform.screen.cursorRow())));
    output.cursorColumn = static_cast<i16>(std::min(80, std::max(1, platform.screen.cursorCol())));

    if (session.localMode != 1) doorin::openCallerLine();
}

void detectTerminal() {
    if (session.localMode == 1) {
        session.ansiTerminal = -1;
        return;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        serialFlushInput();
        serialSend(std::string(1, kEsc) + "[6n");
        delaySeconds(2);
        while (serialByteWaiting()) {
            if (serialReadByte() == '[') {
                session.ansiTerminal = -1;
                serialFlushInput();
                return;
            }
        }
    }
}
