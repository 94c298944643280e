// The time, inactivity and carrier watch, the pause prompt and the exit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "door/door.h"
#include "door/door_internal.h"
#include "dropfiles/dropfiles.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/program_end.h"

namespace {

int pendingCode = 0, pendingPosition = 0;
bool exiting = false;
std::string endHow = "normal";
void (*exitSettlement)() = nullptr;

void resetWatchState() {
    pendingCode = pendingPosition = 0;
    exiting = false;
    endHow = "normal";
    exitSettlement = nullptr;
}
const bool registered = (registerStateReset(&resetWatchState), true);
// The screen files below the door pause at the door's prompt and end the
// session with the door's carrier-loss exit.
const bool supplied = (supplyDoorProcedures(&pausePrompt, &carrierLost), true);

// Blanks that centre a text of the given length on 80 columns: half the
// rest, a half going to the even neighbour.
std::string centringPad(std::size_t length) {
    const int rest = 80 - static_cast<int>(length);
    int pad = rest / 2;
    if (rest % 2 != 0 && pad % 2 != 0) ++pad;  // x.5 with x odd: up to the even one
    return std::string(static_cast<std::size_t>(pad < 0 ? 0 : pad), ' ');
}

std::string cut78(const std::string& text) { return text.substr(0, 78); }

// The reset's pause of 2 x 18 / 18.2 seconds, cut short by a key of the
// caller or the sysop, a hang-up or a termination signal, so that whatever
// came is served at once rather than after the pause.
void resetPause() {
    refreshLocalView();
    const std::int64_t until = platform.clock->nowMs() + std::llround(2 * 18 * 1000.0 / 18.2);
    while (platform.clock->nowMs() < until) {
        if (hangupSignalled) return;
        if (platform.line && (platform.line->byteWaiting() || platform.line->noCarrier())) return;
        if (platform.console && platform.console->keyWaiting()) return;
        waitForActivity(until);
    }
}

// The idle port reset of a serial device: the line is checked (and renewed
// where the back end can) while the notification is off, then the carrier
// decides.
void resetPort() {
    disarmCarrierWatch();
    resetPause();
    const int code = platform.line ? platform.line->reset() : 0;
    if (door.useFossil == 1) {
        // The driver is there as long as the line is; a line that failed
        // because the caller hung up is a lost carrier, not a missing driver.
        const bool driver = platform.line && (code == 0 || serialNoCarrier());
        door.fossilStatus = static_cast<i16>(driver ? 6484 : 0);
        if (door.fossilStatus != 6484) {
            clearScreen(0);
            colourPrint("Fossil driver not initialized!", 12, 0, 1, 0, 10, 0, 1, 1, 0, 0);
            delaySeconds(5);
            doorExit("Y");
        }
    } else if (code != 0 && !serialNoCarrier()) {
        reportError(code, kPosLineReset);
    }
    if (!serialNoCarrier()) {
        armCarrierWatch();
        session.localMode = 0;
        return;
    }
    carrierLost();
}

// Only a serial device has a port to reset: on a pseudo-terminal, a pipe or
// a socket the reset would only keep the caller waiting.
bool portToReset() {
    const bool remote = session.connectSpeed != "LOCAL" || session.localMode == 0;
    return remote && platform.line && platform.line->isSerialDevice();
}

// The idle seconds in which the port is reset.
constexpr int kResetWindows[2][2] = {{50, 55}, {110, 115}};

bool inResetWindow(i32 idle) {
    for (const auto& window : kResetWindows)
        if (idle >= window[0] && idle <= window[1]) return true;
    return false;
}

void farewellTexts() {
    lineBreaks(1);
    const std::string thanks = "Thank you for using ^" + session.doorName + "^";
    const std::string thanksWidth = cut78("Thank YOU FOR USING " + session.doorName);
    if (session.ansiTerminal == -1) {
        colourPrint(thanks, 14, 0, 0, 0, 0, 0, 1, 1, 0, 1);
    } else {
        colourPrint(centringPad(thanksWidth.size()) + thanks, 14, 0, 0, 0, 0, 0, 1, 0, 0, 1);
    }
    lineBreaks(1);
    const std::string bbs = doorin::trim(session.bbsName);
    const std::string wait = "Please wait while |" + bbs + "| reloads.";
    const std::string waitWidth = cut78("PLEASE WAIT WHILE " + bbs + " RELOADS.");
    if (session.ansiTerminal == -1) {
        colourPrint(wait, 11, 0, 0, 0, 0, 0, 0, 1, 0, 1);
    } else {
        colourPrint(centringPad(waitWidth.size()) + wait, 11, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    }
    colourPrint(" ", 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
}

}  // namespace

void noteSessionEnd(const std::string& how) {
    if (!exiting) endHow = how;
}

void notePendingFailure(int code, int position) {
    pendingCode = code;
    pendingPosition = position;
}

void checkTimeLimits(i32& lastKeySecond) {
    if (lastKeySecond < 1) lastKeySecond = sessionSecond();
    const i32 idle = sessionSecond() - lastKeySecond;
    if (door.keyboardTimeoutSeconds < 60) door.keyboardTimeoutSeconds = 300;
    const int limit = door.keyboardTimeoutSeconds;

    if (idle > limit) {
        lineBreaks(2);
        const std::string text = "Keyboard timeout after" + std::string(" ") + std::to_string(limit / 60) + "." +
                                 std::to_string(((limit % 60) * 100) / 60) + " minutes . . .";
        colourPrint(text, 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
        noteSessionEnd("inactivity (" + std::to_string(idle) + " seconds)");
        delaySeconds(3);
        doorExit("Y");
    }
    if (session.minutesLeft >= 2) {
        platform.screen.setCursor(output.cursorRow, output.cursorColumn);
        if (inResetWindow(idle) && portToReset()) resetPort();
        return;
    }
    lineBreaks(1);
    colourPrint("Sorry, but your time has expired!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
    noteSessionEnd("time limit");
    doorExit("Y");
}

std::int64_t timeLimitsDueMs(i32 lastKeySecond) {
    const i32 now = sessionSecond();
    if (lastKeySecond < 1) return sessionSecondMs(now);  // the watch starts its count
    // Under two minutes left: the next pass ends the session.
    if (session.minutesLeft < 2) return sessionSecondMs(now + 1);
    const int limit = door.keyboardTimeoutSeconds < 60 ? 300 : door.keyboardTimeoutSeconds;
    i32 due = lastKeySecond + limit + 1;
    if (portToReset()) {
        const i32 idle = now - lastKeySecond;
        for (const auto& window : kResetWindows) {
            if (idle < window[0]) {
                due = std::min(due, lastKeySecond + window[0]);
                break;
            }
            if (idle <= window[1]) {
                due = std::min(due, now + 1);
                break;
            }
        }
    }
    return sessionSecondMs(std::max(due, now));
}

void carrierLost() {
    enterCarrierLost();
    noteSessionEnd("hang-up");
    if (session.screenDisplay == -1) {
        clearScreen(0);
        // The local screen only: the caller is gone.
        const i16 wasLocal = session.localMode;
        session.localMode = 1;
        colourPrint("Carrier lost ...", 12, 0, 0, 0, 10, 20, 0, 0, 0, 0);
        colourPrint(" Loading " + session.bbsName, 11, 0, 0, 0, 0, 0, 1, 0, 0, 0);
        session.localMode = wasLocal;
    }
    doorExit("N");
}

void pausePrompt() {
    if (output.cursorRow == 23) lineBreaks(1);
    const i16 row = output.cursorRow, column = output.cursorColumn;
    if (session.ansiTerminal == -1) {
        clearToEndOfLine(23, 1, 0);
        colourPrint(" Press (%}ENTER}) to Continue ", 12, 0, 0, 0, 23, 1, 0, 1, 0, 1);
    } else {
        if (output.cursorRow < 23) lineBreaks(1);
        colourPrint(std::string(27, ' ') + " Press (ENTER) to Continue ", 15, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    door.skipInputNewline = 1;
    lineInput(80, 0, 0, 0, 0, "", 11, 0, 0, 0, 0);
    if (session.ansiTerminal == -1) {
        clearToEndOfLine(23, 1, 0);
        output.cursorRow = row;
        output.cursorColumn = column;
    }
}

void setExitSettlement(void (*settle)()) {
    exitSettlement = settle;
}

void doorExit(std::string exitMode) {
    // Once the exit runs, a hang-up only means the rest is not seen.
    disarmCarrierWatch();
    const bool firstExit = !exiting;
    exiting = true;
    if (exitSettlement != nullptr) {
        void (*settle)() = exitSettlement;
        exitSettlement = nullptr;
        settle();
    }

    if (doorin::commandLineIsLocal()) {
        platform.screen.write("\r\n");
        platform.screen.write("Returning you to DOS\r\n");
    } else {
        if (doorin::upper(exitMode) == "Y" && firstExit) farewellTexts();
        // The writer knows which formats go back (GTUSER.BBS, DOOR32.SYS and
        // BBSDEV.DRP never do).
        if (dropFileFormatKnown(session.dropFileFormat)) {
            writeDropFile();
        } else {
            doorin::consoleBell();
            doorin::bigErrorScreen("Error writing System File!!");
            doorLog("Error writing System File!! (no drop-file format to write back)");
            delaySeconds(4);
        }
    }
    if (firstExit) {
        doorLog("session end: " + endHow + ", " + std::to_string(session.minutesLeft) +
                " minutes left");
    }

    if (pendingCode != 0) {
        const std::string line = exitErrorLogLine(pendingCode, pendingPosition);
        pendingCode = 0;
        const int code = appendErrorLog(line);
        if (code != 0) {
            // The pending failure is not lost with the error log: the door's
            // log, or else the system log, keeps it.
            if (doorLog(line) != 0) tellSystemOfUnloggedFailure(line, code);
            reportError(code, kPosErrorLog);
        }
    }
    if (session.localMode == 0) serialClose();
    refreshLocalView();
    endProgram(0);
}
