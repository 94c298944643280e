// Start-up and configuration, the door's second counts, the choice of the
// real back ends, and the remote terminal detection.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/door_internal.h"
#include "door/node_monitor.h"
#include "door/line_choice.h"
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/filtered_line.h"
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
// value (an unset variable inserts nothing). True when the marker was there.
bool replaceMarker(std::string& text, const std::string& marker, const std::string& variable) {
    const auto at = text.find(marker);
    if (at == std::string::npos) return false;
    text.replace(at, marker.size(), getEnv(variable));
    return true;
}

// The same in a text whose case is kept: the marker found in any case.
void replaceMarkerAnyCase(std::string& text, const std::string& marker, const std::string& variable) {
    const auto at = doorin::upper(text).find(marker);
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

// ---- The session that cannot start ----------------------------------------------

constexpr const char* kCannotStartLine =
    "Gorvant Trivia cannot start on this node; the sysop has been told.";

// The file the start-up works on, for the log line of a failure.
std::string startFile;
// True once the caller's line is open (start-up step 15), and once the
// start-up has tried to open it.
bool callerLineOpen = false;
bool callerLineTried = false;

void resetNoticeState() {
    startFile.clear();
    callerLineOpen = false;
    callerLineTried = false;
}
const bool noticeRegistered = (registerStateReset(&resetNoticeState), true);

// The caller's line the command line and the drop file name. A descriptor
// handed over as the caller's socket must be an open socket: anything else
// is refused, never read or written as if it were the caller.
LineDecision decideCallerLine(const LineRequest& request) {
    LineDecision decision = chooseLine(request);
    if (decision.kind == LineKind::Socket && decision.fd >= 0 && decision.errorCode == 0 &&
        !isOpenSocket(decision.fd)) {
        decision.errorCode = 52;
        decision.reason += ": descriptor " + std::to_string(decision.fd) + " is not an open socket";
    }
    return decision;
}

// The line a decision names, not yet opened; none for a local session.
std::unique_ptr<CallerLine> makeCallerLine(const LineDecision& decision) {
    switch (decision.kind) {
        case LineKind::Local:
            return nullptr;
        case LineKind::Serial:
            return std::make_unique<SerialLine>(decision.device);
        case LineKind::Socket:
            if (decision.fd >= 0) return std::make_unique<SocketLine>(decision.fd);
            return SocketLine::connecting(decision.port);
        default:
            return std::make_unique<StdioLine>(0, 1);
    }
}

// Sends the line on the caller's line as far as it is known: the line the
// start-up has made (opened now if it was not yet), or the one the command
// line and the drop file read so far name. Returns what it was sent on, for
// the log.
std::string sendCannotStartLine() {
    const std::string text = std::string("\r\n") + kCannotStartLine + "\r\n";
    if (callerLineOpen && platform.line) {
        platform.line->send(text);
        return "the caller's line";
    }
    const LineRequest request = sessionLineRequest();
    const LineSwitches& sw = request.switches;
    const bool named =
        sw.stdio || sw.socketFd >= 0 || sw.connectPort > 0 || request.dropFileFormat != kFormatNone;
    if (!named) return "no caller's line is known yet";
    if (platform.line) {
        // One line per descriptor: the one the start-up has made is the one
        // used, opened now if the start-up has not tried yet (a port is
        // connected to once), and it closes with the door.
        if (doorin::realPlatform()) {
            if (callerLineTried) return "a line that cannot be opened";
            int status = 0;
            if (platform.line->open(status) != 0) return "a line that cannot be opened";
        }
        platform.line->send(text);
        return "the caller's line";
    }
    if (!doorin::realPlatform()) return "no caller's line";
    LineDecision decision = decideCallerLine(request);
    if (decision.errorCode != 0) {
        if (!sw.stdio) return "no usable caller's line";
        decision.kind = LineKind::Stdio;
    }
    std::unique_ptr<CallerLine> line = makeCallerLine(decision);
    if (!line) return "a local session";
    int status = 0;
    if (line->open(status) != 0) return "a line that cannot be opened";
    line->send(text);
    line->close();
    return lineKindName(decision.kind);
}

// A file as the sysop finds it: the path the configured one resolves to.
std::string shownPath(const std::string& configured) {
    return configured.empty() ? configured : files::resolve(files::posixPath(configured));
}

// The notice of a start-up that fails: the caller is told in one plain line
// before anything else happens, and the log names the file and the reason.
void tellCallerCannotStart(const std::string& file, const std::string& reason) {
    const std::string named = shownPath(file.empty() ? startFile : file);
    std::string told;
    try {
        told = sendCannotStartLine();
    } catch (...) {
        told = "the caller's line failed";
    }
    doorLog("cannot start: " + (named.empty() ? std::string() : named + ": ") + reason +
            " (caller told on: " + told + ")");
}

// ---- The configuration file ---------------------------------------------------------

// The configuration cannot be used: said on the local screen and in the log
// with the file's name, then the door ends with the configuration exit code.
[[noreturn]] void configurationFileProblem(const std::string& configured,
                                           const std::string& problem, int code) {
    const std::string path = shownPath(configured);
    noteStartFailure(path, problem);
    // A dry run (--check) sees it as the failure it is.
    if (errorsObserved()) reportErrorExiting(code, kPosConfigFile, kExitConfiguration);
    // The terminal is the sysop's unless the board handed it to the caller.
    if (!parseLineSwitches(door.commandLine).stdio) doorin::useTerminalConsole();
    doorin::consoleBell();
    doorin::bigErrorScreen("Configuration file " + path + ": " + problem);
    doorLog("configuration error: configuration file " + path + ": " + problem);
    delaySeconds(3);
    endProgram(kExitConfiguration);
}

// The node of a per-node configuration name (NODE5.CFG, any case, in any
// folder), or 0 for another name.
int nodeOfConfigurationName(const std::string& path, std::string& folder) {
    const std::size_t slash = path.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = doorin::upper(path.substr(folder.size()));
    if (name.size() < 9 || name.compare(0, 4, "NODE") != 0 ||
        name.compare(name.size() - 4, 4, ".CFG") != 0)
        return 0;
    const std::string digits = name.substr(4, name.size() - 8);
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(digits);
}

// A node beyond those set up shares one configuration: NODE.CFG, else the
// first node's. Empty when there is none.
std::string sharedConfiguration(const std::string& path, int& node) {
    std::string folder;
    node = nodeOfConfigurationName(path, folder);
    if (node < 1) return "";
    for (const std::string name : {"NODE.CFG", "NODE1.CFG"}) {
        if (name == "NODE1.CFG" && node == 1) continue;
        const std::string candidate = files::resolve(folder + name);
        if (files::exists(candidate)) return folder + name;
    }
    return "";
}

void readConfigurationFile(const std::string& path) {
    std::string used = path;
    startFile = path;
    std::string content;
    int code = files::readAll(files::resolve(path), content);
    bool shared = false;
    int node = 0;
    if (code == files::kFileNotFound || code == files::kPathNotFound) {
        const std::string common = sharedConfiguration(path, node);
        if (common.empty())
            configurationFileProblem(
                path, "it is not there (a BBS may have cut the command line short)", code);
        used = startFile = common;
        shared = true;
        code = files::readAll(files::resolve(used), content);
    }
    if (code != 0) reportError(code, kPosConfigFile);
    std::vector<std::string> lines = splitLines(content);
    if (lines.size() < 4)
        configurationFileProblem(
            used,
            "it has " + std::to_string(lines.size()) +
                " lines of 4 (drop-file path, BBS name, sysop's first and last name)",
            files::kPastEnd);

    // The drop file's path when the command line gives it: /DROP=path.
    const LineSwitches switches = parseLineSwitches(door.commandLine);
    const bool dropGiven = switches.dropGiven;
    const std::string& fromCommandLine = switches.dropPath;
    if (dropGiven && doorin::trim(fromCommandLine).empty())
        configurationFileProblem(used, "/DROP= on the command line names no file",
                                 files::kBadFileName);

    std::string dropPath = doorin::upper(doorin::trim(lines[0]));
    replaceMarker(dropPath, "%PCBDRIVE%", "PCBDRIVE");
    // The markers a board sets for each node.
    bool nodeMarker = replaceMarker(dropPath, "%PCBDIR%", "PCBDIR");
    nodeMarker = replaceMarker(dropPath, "%PCBNODE%", "PCBNODE") || nodeMarker;
    nodeMarker = replaceMarker(dropPath, "%WCNODEID%", "WCNODEID") || nodeMarker;
    nodeMarker = replaceMarker(dropPath, "%BBSDEV_DRP%", "BBSDEV_DRP") || nodeMarker;
    // The path as written, case kept: the file of that exact name is the
    // board's when it is there.
    std::string givenPath = doorin::trim(lines[0]);
    for (const char* marker : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID", "BBSDEV_DRP"})
        replaceMarkerAnyCase(givenPath, std::string("%") + marker + "%", marker);
    if (shared) {
        // Another node's fixed drop-file path would be another caller's
        // file: a shared configuration needs the path from the command line
        // or a marker the board sets for each node.
        if (!dropGiven && !nodeMarker)
            configurationFileProblem(path,
                                     "it is not there, and the shared " + used +
                                         " names one node's drop file (no marker, no /DROP=)",
                                     files::kFileNotFound);
        doorLog("no " + path + ": node " + std::to_string(node) +
                " uses the shared configuration " + used);
    }

    // The board's own path for this session, when it gives one, goes before
    // line 1: one configuration (and one ledger) for every entry of a board.
    session.dropFilePath = dropGiven ? doorin::trim(fromCommandLine) : dropPath;
    session.dropFileGivenPath = dropGiven ? doorin::trim(fromCommandLine) : givenPath;
    session.bbsName = doorin::trim(lines[1]);
    session.sysopFirstName = doorin::trim(lines[2]);
    session.sysopLastName = doorin::trim(lines[3]);
    session.sysopName = session.sysopFirstName + " " + session.sysopLastName;

    door.configPath = used;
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
    const LineSwitches switches = parseLineSwitches(door.commandLine);
    return switches.local && !switches.stdio;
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

// Refuses to start on a line that cannot be the caller's: said in the
// door's log and on the local screen, then the failure path.
[[noreturn]] void refuseLine(const LineDecision& decision) {
    doorLog("no line for the caller: " + decision.reason);
    useTerminalConsole();
    platform.screen.write("\r\n" + decision.reason + "\r\n");
    refreshLocalView();
    reportError(decision.errorCode, kPosLineOpen);
}

}  // namespace doorin

LineRequest sessionLineRequest() {
    LineRequest request;
    request.switches = parseLineSwitches(door.commandLine);
    request.dropFileFormat = session.dropFileFormat;
    request.commType = session.commTypeText;
    request.handleText = session.lineHandleText;
    long handle = -1;
    try {
        if (!session.lineHandleText.empty()) handle = std::stol(session.lineHandleText);
    } catch (...) {
        handle = -1;
    }
    request.handleIsSocket =
        handle >= 0 && handle <= 1'000'000 && isOpenSocket(static_cast<int>(handle));
    request.dropSaysLocal = session.localMode == 1;
    // A direct port whose COMn names a device uses that device; FOSSIL mode
    // and a port without a device use the channel the BBS handed over on
    // standard input and output. No /dev/ttyS device is opened on a guess.
    if (door.useFossil != 1)
        request.comDevice = doorin::trim(getEnv("COM" + std::to_string(session.comPort)));
    return request;
}

namespace doorin {

void chooseRealBackEnds() {
    const LineDecision decision = decideCallerLine(sessionLineRequest());
    if (decision.errorCode != 0) refuseLine(decision);

    door.lineReason = decision.reason;
    door.telnetOn = decision.telnet ? 1 : 0;
    door.lineKindText = lineKindName(decision.kind);
    if (decision.kind == LineKind::Stdio && realPlatform()) door.lineKindText = descriptorKind(0);
    if (decision.kind == LineKind::Socket) {
        // The socket is the caller's whatever the drop file says.
        session.localMode = 0;
        if (session.comPort < 1) session.comPort = 1;
        if (session.connectSpeed == "LOCAL") session.connectSpeed = session.portSpeed = "0";
    }

    if (!realPlatform()) return;
    if (decision.kind == LineKind::Local) {
        platform.line = nullptr;
        platform.ownedLine.reset();
        setStandardIoIsCallersLine(false);
        useTerminalConsole();
        return;
    }
    std::unique_ptr<CallerLine> line = makeCallerLine(decision);
    if (decision.kind == LineKind::Serial) {
        setStandardIoIsCallersLine(false);
        useTerminalConsole();
    } else {
        // The caller's line is not the sysop's terminal: there is none.
        platform.ownedConsole = std::make_unique<NullConsole>();
        platform.console = platform.ownedConsole.get();
        // Standard I/O stays the board's unless the socket is on it.
        if (decision.kind == LineKind::Socket && (decision.fd < 0 || decision.fd > 2))
            setStandardIoIsCallersLine(false);
    }
    auto filtered = std::make_unique<FilteredLine>(std::move(line), decision.telnet);
    filtered->onWindowSize = [](int width, int height) {
        session.screenWidth = width;
        session.screenHeight = height;
    };
    platform.ownedLine = std::move(filtered);
    platform.line = platform.ownedLine.get();
    openNodeMonitor();
}

void openCallerLine() {
    if (door.keyboardTimeoutSeconds > 0) setLineOutputTimeoutMs(door.keyboardTimeoutSeconds * 1000);
    int io = door.useFossil == 1 ? 0 : door.comIrq;
    callerLineTried = true;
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
    // From here a failure tells the caller on this very line.
    callerLineOpen = true;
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

std::int64_t sessionSecondMs(i32 second) {
    sessionSecond();  // the count's start, fixed on first use
    return countStartMs + static_cast<std::int64_t>(second) * 1000;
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
    if (parseLineSwitches(door.commandLine).stdio) door.useFossil = 1;
    const std::string configPath = doorin::trim(line.substr(0, line.find(' ')));

    if (doorin::commandLineIsLocal()) {
        setLocalDefaults();
        finishSessionRecord();
    } else {
        if (configPath.empty()) {
            noteStartFailure("", "No Configuration file has been specified!");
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
        startFile = session.dropFilePath;
        readDropFile();
        startFile.clear();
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
    files::setRefusalNotice(&logRefusedFile);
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

    // Until the game shows its title, a failure tells the caller.
    if (!doorin::commandLineIsLocal()) setStartFailureNotice(&tellCallerCannotStart);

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

    if (session.localMode != 1) {
        doorin::openCallerLine();
    }
}

void doorSessionStarted() {
    setStartFailureNotice(nullptr);
}

namespace {

// A cursor position report, ESC [ row ; column R, read as it arrives.
struct CursorReply {
    int state = 0;  // 0 before '[', 1 in the row, 2 in the column, 3 complete
    int row = 0, column = 0;
    bool bracket = false;  // any '[' in the reply counts as an ANSI terminal
    void take(int b) {
        if (state == 3) return;
        if (b == '[') {
            bracket = true;
            state = 1;
            row = column = 0;
        } else if (state == 1 && b >= '0' && b <= '9') {
            row = std::min(row * 10 + (b - '0'), 99999);
        } else if (state == 1 && b == ';') {
            state = 2;
        } else if (state == 2 && b >= '0' && b <= '9') {
            column = std::min(column * 10 + (b - '0'), 99999);
        } else if (state == 2 && b == 'R') {
            state = 3;
        } else if (state != 0 && b != kEsc) {
            state = 0;
        }
    }
    bool complete() const { return state == 3; }
};

// Asks the terminal where its cursor is and reads until the reply is
// complete or the time has come.
CursorReply askCursor(const std::string& before, std::int64_t untilMs) {
    CursorReply reply;
    serialSend(before + std::string(1, kEsc) + "[6n");
    for (;;) {
        while (serialByteWaiting()) reply.take(serialReadByte());
        if (reply.complete() || platform.clock->nowMs() >= untilMs) return reply;
        std::vector<int> fds{hangupWakeFd()};
        if (platform.line) fds.push_back(platform.line->waitFd());
        platform.clock->waitReadable(fds, untilMs);
    }
}

FilteredLine* filteredLine() { return dynamic_cast<FilteredLine*>(platform.line); }

// One line in the door's log at the start of every session.
void logSessionStart() {
    const std::string format = dropFileFormatName(session.dropFileFormat);
    std::string text = "session start: format " + (format.empty() ? "none" : format) +
                       ", line " +
                       (!door.lineKindText.empty() ? door.lineKindText
                        : session.localMode == 1   ? std::string("local")
                                                   : std::string("unknown"));
    if (!door.lineReason.empty()) text += " (" + door.lineReason + ")";
    text += std::string(", telnet ") + (door.telnetOn ? "on" : "off");
    text += ", character set " + (door.characterSetText.empty() ? "CP437" : door.characterSetText);
    if (!door.characterSetReason.empty()) text += " (" + door.characterSetReason + ")";
    if (!session.dropFilePath.empty())
        text += "; drop file " + dropfile::localPath(session.dropFilePath) + " read and checked";
    doorLog(text);
}

}  // namespace

void detectTerminal() {
    const CharsetDecision chosen =
        chooseCharset(parseLineSwitches(door.commandLine), session.characterSetName);
    Charset charset = chosen.charset;
    door.characterSetReason = chosen.reason;
    if (session.localMode == 1) {
        session.ansiTerminal = -1;
        door.characterSetText = "CP437";
        door.characterSetReason.clear();
        logSessionStart();
        return;
    }
    if (platform.line) platform.line->setEscapeFilter(false);
    // Two questions of 2 seconds (36 ticks) each; each ends as soon as the
    // reply is in.
    constexpr std::int64_t kAskMs = 1978;
    const std::int64_t budgetEnd = platform.clock->nowMs() + 2 * kAskMs;
    CursorReply where;
    for (int attempt = 0; attempt < 2 && !where.bracket; ++attempt) {
        serialFlushInput();
        where = askCursor("", platform.clock->nowMs() + kAskMs);
    }
    if (where.bracket) session.ansiTerminal = -1;
    if (chosen.detect) {
        charset = Charset::Cp437;
        door.characterSetReason = where.complete() ? "not asked" : "no answer";
        if (where.complete() && filteredLine()) {
            // A character of two bytes in UTF-8: a UTF-8 terminal moves one
            // column, a byte terminal (or a board that translates CP437
            // itself) two. Then the cell is cleared again.
            const CursorReply after = askCursor("\xC3\xA9", budgetEnd);
            const std::string back =
                std::string(1, kEsc) + "[" + std::to_string(where.row) + ";" + std::to_string(where.column) + "H";
            serialSend(back + "  " + back);
            if (after.complete()) {
                const int moved = after.column - where.column;
                charset = moved == 1 ? Charset::Utf8 : Charset::Cp437;
                door.characterSetReason = "detected: " + std::to_string(moved) + " column(s)";
            }
        }
    }
    serialFlushInput();
    if (platform.line) platform.line->setEscapeFilter(true);
    if (FilteredLine* line = filteredLine()) line->setCharset(charset);
    door.characterSetText = charsetName(charset);
    logSessionStart();
}
