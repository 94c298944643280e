// The error report: every failure of a file or device operation ends here.
// It is shown on the local screen in big letters, logged in TULVEX.ERR and
// the program ends.
#include <algorithm>

#include "display/display.h"
#include "display/output_bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/system_log.h"
#include "core/text.h"

namespace {

// Set when a report starts and cleared only by resetReporting; a second report while it is set
// ends the program at once.
bool reporting = false;
// While set, failures go to this watcher and end the program without the screen, the pause or the
// logs.
ErrorObserver observer = nullptr;
// Called at most once for each time it is set: noteStartFailure clears it before calling.
StartFailureNotice startNotice = nullptr;
// The first start-up failure a dry run saw, "file: reason".
std::string observedStart;

void resetReporting() {
    reporting = false;
    observer = nullptr;
    startNotice = nullptr;
    observedStart.clear();
}
// The comma expression lets registerStateReset run during static initialisation, so
// resetProgramState can clear this file's state between runs.
[[maybe_unused]] const bool registered = (registerStateReset(resetReporting), true);

// Waits up to two seconds; a local key cuts the wait short. Only the local
// keyboard is waited on: bytes from the caller do not end the pause.
void pauseForKey() {
    // The deadline is fixed before the first look at the keyboard, so the pause never runs past
    // two seconds.
    std::int64_t until = platform.clock->nowMs() + 2000;
    refreshLocalView();
    while (true) {
        if (platform.console && !platform.console->readKey().empty()) return;
        if (platform.clock->nowMs() >= until) return;
        std::int64_t wakeUp = until;
        int fd = -1;
        if (platform.console) {
            fd = platform.console->waitFd();
            // A non-negative maxWaitMs caps each sleep so that readKey is polled again; a negative
            // one leaves the wake-up at the deadline.
            if (platform.console->maxWaitMs() >= 0) {
                wakeUp = std::min(wakeUp, platform.clock->nowMs() + platform.console->maxWaitMs());
            }
        }
        // Without a console the fd stays -1 and the wait simply runs to the deadline.
        platform.clock->waitReadable({fd}, wakeUp);
    }
}

}  // namespace

// Any code not listed, such as 8 or -3, gives "Undefined error".
std::string errorMessage(int code) {
    switch (code) {
        case 1: return "NEXT without FOR";
        case 2: return "Syntax Error";
        case 3: return "RETURN without GOSUB";
        case 4: return "Out of DATA";
        case 5: return "Illegal Function Call";
        case 6: return "Overflow";
        case 7: return "Out of Memory";
        case 9: return "Subscript out of range";
        case 10: return "Duplicate Definition";
        case 11: return "Division by Zero";
        case 13: return "Type Mismatch";
        case 14: return "Out of String Space";
        case 24: return "Device Timeout";
        case 26: return "FOR without NEXT";
        case 29: return "WHILE without WEND";
        case 30: return "WEND without WHILE";
        case 50: return "FIELD overflow";
        case 52: return "Bad File Number";
        case 53: return "File not found";
        case 54: return "Bad File Mode";
        case 55: return "File already OPEN";
        case 57: return "Device I/O Error";
        case 58: return "File Already Exists";
        case 61: return "Disk Full";
        case 62: return "Input Past End";
        case 63: return "Bad record number";
        case 64: return "Bad file name";
        case 68: return "Device unavailable";
        case 70: return "Permission denied";
        case 75: return "Path/File access error";
        case 76: return "Path not found";
        default: return "Undefined error";
    }
}

std::string errorLogLine(int code, int position) {
    return "Tulvex: ERROR # " + printForm(code) + " in Line" + printForm(position) + " ON " +
           clockDateText() + " AT " + clockTimeText();
}

std::string readFileOrReport(const std::string& name) {
    // A blank name is reported as a bad file name before any file call is made.
    if (trimBlanks(name).empty()) reportError(files::kBadFileName, 0);
    std::string bytes;
    const int code = files::readAll(files::resolve(name), bytes);
    if (code != 0) reportError(code, 0);
    return bytes;
}

void replaceFileOrReport(const std::string& name, const std::string& bytes) {
    if (trimBlanks(name).empty()) reportError(files::kBadFileName, 0);
    const int code = files::replaceAtomically(files::resolve(name), bytes);
    if (code != 0) reportError(code, 0);
}

// Differs from errorLogLine only in " AT LINE " and its spacing.
std::string exitErrorLogLine(int code, int position) {
    return "Tulvex: ERROR # " + printForm(code) + " AT LINE " + printForm(position) + " ON " +
           clockDateText() + " AT " + clockTimeText();
}

void tellSystemOfUnloggedFailure(const std::string& line, int writeCode) {
    // The node prefix appears only for a node number above 0, e.g. "node 3: ".
    const std::string text = (session.nodeNumber > 0 ? "node " + std::to_string(session.nodeNumber) + ": "
                                                     : std::string()) +
                             line +
                             "; neither TULVEX.ERR nor " + kDoorLogName +
                             " could be written: " + errorMessage(writeCode);
    systemLog(text);
    // Standard error may be the sysop's terminal under the local view: the
    // view goes first, so that the line stays readable there.
    closeLocalView();
    tellStandardError(text);
}

int appendErrorLog(const std::string& line) {
    return files::append(files::resolve("TULVEX.ERR"), line + kCrLf);
}

void setErrorObserver(ErrorObserver watcher) {
    // A new watcher starts with no recorded start failure; removing the watcher keeps the last one
    // readable.
    if (watcher) observedStart.clear();
    observer = watcher;
}

void setStartFailureNotice(StartFailureNotice notice) {
    startNotice = notice;
}

// Under an observer only the first failure is kept, as "file: reason" or the bare reason; returns
// true only when a notice was actually called.
bool noteStartFailure(const std::string& file, const std::string& reason) {
    if (observer) {
        if (observedStart.empty()) observedStart = file.empty() ? reason : file + ": " + reason;
        return false;
    }
    if (!startNotice) return false;
    const StartFailureNotice notice = startNotice;
    startNotice = nullptr;  // once
    notice(file, reason);
    return true;
}

bool errorsObserved() { return observer != nullptr; }

const std::string& observedStartFailure() { return observedStart; }

void reportError(int code, int position) {
    reportErrorExiting(code, position, kExitFailure);
}

void reportErrorExiting(int code, int position, int exitCode) {
    // The dry-run path: the watcher sees the code and position, then the program ends with the
    // given exit code.
    if (observer) {
        observer(code, position);
        endProgram(exitCode);
    }
    // A failure while the report itself runs ends the program at once.
    if (reporting) endProgram(exitCode);
    // Set before anything below can fail, so a failure inside the report ends at the check above.
    reporting = true;
    noteStartFailure("", errorMessage(code) + " (error " + std::to_string(code) + " at position " +
                             std::to_string(position) + ")");

    // These positions force a local report with the screen shown, whatever the session had.
    switch (position) {
        case 10: case 20: case 30: case 40: case 50: case 60: case 70:
            session.localMode = 1;
            session.screenDisplay = -1;
            break;
        default:
            break;
    }
    std::string message = errorMessage(code);

    ScreenModel& screen = platform.screen;
    screen.setAttribute(15);
    screen.clearTextArea();
    if (platform.console) platform.console->bell();
    // Eight rows from row 8, eight columns per letter: the six letters of "ERROR!" cover columns
    // 20 to 67.
    drawBigText("ERROR!", "#", 8, 20, 207);
    screen.setCursor(20, 20);
    // packAttribute(28, 0) is 0x8C: the 16 bit of 28 sets 128 and its low bits give 12.
    screen.setAttribute(static_cast<unsigned char>(packAttribute(28, 0)));
    screen.write(message);
    screen.setAttribute(15);
    screen.write(std::string("  Aborting.......") + kCrLf);
    pauseForKey();

    // Built after the pause, so the logged time is when the pause ended.
    const std::string line = errorLogLine(code, position);
    const int logCode = appendErrorLog(line);
    const int doorLogCode = doorLog("error " + std::to_string(code) + " at position " +
                                    std::to_string(position) + ": " + message);
    // The system log is used only when both the error log and the door's log fail; it names the
    // error log's failure.
    if (logCode != 0 && doorLogCode != 0)
        tellSystemOfUnloggedFailure(line + " (" + message + ")", logCode);
    endProgram(exitCode);
}
