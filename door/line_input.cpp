// The one input routine: a polling loop over the caller's line and the local
// keyboard that also runs the time watch, the status refresh, the carrier
// check and the sysop's hot keys. A pass that finds nothing waits for the
// line, the keyboard or the first deadline that falls due, so an idle door
// sleeps (about once a minute it wakes for the status refresh).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/door_internal.h"
#include "core/keys.h"
#include "platform/platform.h"

namespace {

constexpr int kWrapLines = 20;

constexpr int kUp = 18432, kDown = 20480, kLeft = 19200, kRight = 19712, kHome = 18176;
constexpr int kF3 = 15616, kF4 = 15872, kF5 = 16128, kF7 = 16640, kF8 = 16896, kF9 = 17152,
              kF10 = 17408;
constexpr int kAltX = 11520, kAltN = 12544, kEscCode = 27;

int firstByte(const std::string& key) {
    return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}

void toggleFlag(i16& flag) { flag = flag == -1 ? 0 : -1; }

void toggleSysopFlag(const char* letter) {
    if (session.dropFileFormat == 1 || session.dropFileFormat == 2) {
        session.sysopFlag = session.sysopFlag == letter ? " " : letter;
    }
    if (session.screenDisplay == -1) drawStatusLine();
}

// F9: the local display on or off.
void switchLocalDisplay() {
    ScreenModel& screen = platform.screen;
    if (session.screenDisplay == 0) {
        session.screenDisplay = -1;
        screen.setTextArea(1, 25);
        screen.setCursorVisible(true);
        screen.putText(24, 1, std::string(80, ' '), 0x70);
        screen.putText(25, 1, std::string(80, ' '), 0x70);
        screen.setAttribute(7);
        screen.setTextArea(1, 23);
        screen.setCursor(1, 1);
        screen.setCursorVisible(true);
        drawStatusLine();
    } else {
        session.screenDisplay = 0;
        screen.setTextArea(1, 25);
        screen.setAttribute(7);
        screen.setCursor(1, 1);
        screen.setCursorVisible(false);
        screen.clearTextArea();
    }
}

// The sysop's hot keys (local keyboard only). Returns true when the input
// ends here (ESC in the chat).
bool serveHotKey(int code) {
    switch (code) {
        case kUp: session.sysopTimeAdjust = static_cast<i16>(session.sysopTimeAdjust - 5); drawStatusLine(); break;
        case kDown: session.sysopTimeAdjust = static_cast<i16>(session.sysopTimeAdjust + 5); drawStatusLine(); break;
        case kLeft: --session.securityLevel; drawStatusLine(); break;
        case kRight: ++session.securityLevel; drawStatusLine(); break;
        case kHome: toggleStatusHelp(); break;
        case kF3:
        case kF4:
        case kF7:
            toggleFlag(code == kF3 ? session.printerOn : code == kF4 ? session.pageBell : session.callerAlarm);
            output.statusHelpShown = 0;
            toggleStatusHelp();
            break;
        case kF5:
            if (platform.console && platform.console->present()) sysopShell();
            break;
        case kF8:
            noteSessionEnd("sysop (F8)");
            doorExit("Y");
        case kF9: switchLocalDisplay(); break;
        case kF10:
            if (door.chatActive == 0) sysopChat();
            break;
        case kAltX: toggleSysopFlag("X"); break;
        case kAltN: toggleSysopFlag("N"); break;
        case kEscCode:
            if (door.chatActive == 1) {
                door.inputText = std::string(1, kEsc);
                return true;
            }
            break;
        default: break;
    }
    return false;
}

// The wait at the end of a pass that found nothing: until the line or the
// keyboard has something (a key, a hang-up) or the first deadline of the
// input is due: the watch's (inactivity, the port reset, time run out), the
// call's time-out, and the status refresh, at the next whole minute (when
// the time left and the status line's figures change) or, while the sysop's
// help page is up, the next half minute that would put the status line back.
// Returns the refresh's second, so that a pass that comes late still makes it.
i32 waitForDeadline(i32 startSecond, i32 timeout) {
    const i32 now = sessionSecond();
    const int step = output.statusHelpShown != 0 ? 30 : 60;
    const i32 refresh = (now / step + 1) * step;
    std::int64_t until = std::min(sessionSecondMs(refresh), timeLimitsDueMs(door.lastKeySecond));
    if (timeout != 0) until = std::min(until, sessionSecondMs(startSecond + static_cast<i32>(std::labs(timeout)) + 1));
    waitForActivity(until);
    return refresh;
}
}  // namespace

int keyCode(const std::string& keyText) {
    const int low = keyText.size() > 0 ? static_cast<unsigned char>(keyText[0]) : 0;
    const int high = keyText.size() > 1 ? static_cast<unsigned char>(keyText[1]) : 0;
    const int code = low | (high << 8);
    door.lastKeyCode = static_cast<i16>(code);
    return code;
}

void lineInput(int maxLength, i32 timeout, int echoForeground, int echoBackground, int autoReturn,
               const std::string& prompt, int promptForeground, int promptBackground, int row,
               int column, int echo) {
    platform.screen.setCursorVisible(true);
    door.inputText.clear();
    door.lastKeySecond = sessionSecond();
    const i32 startSecond = door.lastKeySecond;
    std::vector<std::string> wrapped;
    std::size_t wrappedLength = 0;
    i32 refreshedAt = -1;

    colourPrint(prompt, promptForeground, promptBackground, 0, 0, row, column, 0, 0, 0, 1);
    const int startColumn = output.cursorColumn;
    const std::size_t limit = static_cast<std::size_t>(maxLength > 0 ? maxLength : 0);

    auto finish = [&]() {
        if (door.skipInputNewline == 1) {
            door.skipInputNewline = 0;
        } else {
            lineBreaks(1);
        }
        if (!wrapped.empty()) {
            std::string whole;
            for (const auto& line : wrapped) whole += line;
            door.inputText = whole + door.inputText;
        }
    };

    i32 refreshSecond = -1;  // the status refresh an idle wait was cut for
    for (;;) {
        checkTimeLimits(door.lastKeySecond);

        // Once in each half minute in which a pass comes at its first second
        // (or late, after a wait meant for it).
        const i32 now = sessionSecond();
        if ((now % 30 == 0 || (refreshSecond >= 0 && now > refreshSecond)) && now != refreshedAt) {
            drawStatusLine();
            refreshedAt = now;
            refreshSecond = -1;
        }

        // A hang-up signal ends even a session without a line.
        if (hangupSignalled) carrierLost();
        std::string remote;
        int rawByte = 0;
        if (session.localMode == 0) {
            if (serialNoCarrier()) carrierLost();
            rawByte = serialReadByte();
            if (rawByte != 0) remote.assign(1, static_cast<char>(rawByte));
            if (remote == "*" && door.useFossil == 1) remote.clear();
            if (!remote.empty()) keyCode(remote);
        }
        const std::string local = platform.console ? platform.console->readKey() : std::string();

        const int r = firstByte(remote), l = firstByte(local);
        if (r == 8 || l == 8) {
            if (!door.inputText.empty()) {
                // Only an echoed character has a cell to erase; without echo
                // the cell to the left belongs to the prompt.
                if (echo == 1) {
                    if (session.screenDisplay == -1) {
                        const CellPosition cell = eraseLeft();
                        output.cursorRow = static_cast<i16>(cell.row);
                        output.cursorColumn = static_cast<i16>(cell.column);
                    } else if (output.cursorColumn > 1) {
                        // The same step back for the tracked cursor alone.
                        --output.cursorColumn;
                    } else if (output.cursorRow > 1) {
                        --output.cursorRow;
                        output.cursorColumn = 80;
                    }
                    if (session.localMode == 0) serialSend("\b \b");
                }
                door.inputText.pop_back();
                platform.screen.setCursor(output.cursorRow, output.cursorColumn);
                if (door.inputText.empty() && !wrapped.empty()) {
                    door.inputText = wrapped.back();
                    const int base = wrapped.size() == 1 ? startColumn : 1;
                    output.cursorColumn = static_cast<i16>(std::min<std::size_t>(80, door.inputText.size() + base));
                    output.cursorRow = static_cast<i16>(output.cursorRow - 1);
                    colourPrint("", 15, 0, 0, 0, output.cursorRow, output.cursorColumn, 0, 0, 0, 0);
                    wrapped.pop_back();
                    wrappedLength = 0;
                    for (const auto& line : wrapped) wrappedLength += line.size();
                }
            }
        } else if (r == 13 || l == 13) {
            finish();
            return;
        } else if ((r > 31 || l > 31) && r <= 127 && l <= 127) {
            door.lastKeySecond = sessionSecond();
            output.literalOutput = 1;
            if (limit > 0 && autoReturn == 0 && door.inputText.size() + wrappedLength >= limit) {
                colourPrint("", echoForeground, echoBackground, 0, 1, 0, 0, 0, 0, 0, 0);
            } else {
                // The local key wins; a local extended key is no character.
                const std::string key = l > 31 ? local : remote;
                if (echo == 1) colourPrint(key, echoForeground, echoBackground, 0, 0, 0, 0, 0, 0, 0, 0);
                output.literalOutput = 0;
                door.inputText += key;
                if (echo == 1 && output.cursorColumn >= 80) {
                    const auto blank = door.inputText.rfind(' ');
                    if (blank != std::string::npos && wrapped.size() >= kWrapLines) {
                        // The table is full: the line ends here, nothing lost.
                        finish();
                        return;
                    }
                    if (blank != std::string::npos) {
                        const std::string carried = door.inputText.substr(blank + 1);
                        const std::string entry = door.inputText.substr(0, blank + 1);
                        const int base = wrapped.empty() ? startColumn : 1;
                        wrapped.push_back(entry);
                        wrappedLength += entry.size();
                        const int afterBlank = std::min<int>(80, base + static_cast<int>(blank) + 1);
                        output.literalOutput = 1;
                        colourPrint(std::string(carried.size(), ' '), echoForeground, echoBackground, 0, 0,
                                    0, afterBlank, 1, 0, 0, 0);
                        output.literalOutput = 1;
                        colourPrint(carried, echoForeground, echoBackground, 0, 0, 0, 0, 0, 0, 0, 0);
                        door.inputText = carried;
                    }
                }
                if (limit > 0 && autoReturn == 1 && door.inputText.size() + wrappedLength >= limit) {
                    finish();
                    return;
                }
            }
        }

        if (!local.empty()) {
            door.lastKeySecond = sessionSecond();
            if (serveHotKey(keyCode(local))) return;
        }
        // A chat whose sysop has gone ends as at his ESC: the caller gets the
        // game back.
        if (doorin::chatSysopGone()) {
            door.inputText = std::string(1, kEsc);
            return;
        }

        if (timeout != 0 && sessionSecond() - startSecond > std::labs(timeout)) {
            door.inputText = "-1";
            return;
        }

        if (rawByte == 0 && local.empty()) refreshSecond = waitForDeadline(startSecond, timeout);
    }
}
