// The sysop status line: rows 24 and 25 of the local screen, written straight
// into their cells and never sent to the caller; and the help page that
// names the sysop's keys.
#include <algorithm>

#include "display/display.h"
#include "display/output_bytes.h"
#include "core/text.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace {

constexpr unsigned char kBar = 0x70;       // black on light grey
constexpr unsigned char kNode = 0x4E;      // yellow on red
constexpr unsigned char kBlinking = 0xF0;  // blinking black on light grey

// Where the next text of the status rows goes: after the last one written.
struct Pen {
    int row = 24, column = 1;
};

void put(Pen& pen, const std::string& text, unsigned char attr) {
    platform.screen.putText(pen.row, pen.column, text, attr);
    pen.column += static_cast<int>(text.size());
}

void putAt(Pen& pen, int row, int column, const std::string& text, unsigned char attr) {
    pen.row = row;
    pen.column = column;
    put(pen, text, attr);
}

// Hides the cursor, opens rows 24 and 25 and blanks them.
void beginStatusRows() {
    ScreenModel& screen = platform.screen;
    screen.setCursorVisible(false);
    screen.setTextArea(1, 25);
    for (int row = 24; row <= 25; ++row) screen.putText(row, 1, std::string(80, ' '), kBar);
}

// Back to the session's text area, colour and cursor.
void endStatusRows() {
    ScreenModel& screen = platform.screen;
    screen.setTextArea(1, 23);
    screen.setAttribute(15);
    screen.setCursor(std::clamp<int>(output.cursorRow, 1, 23),
                     std::clamp<int>(output.cursorColumn, 1, 80));
    screen.setCursorVisible(true);
}

std::string nodeText() {
    std::string text = std::to_string(session.nodeNumber);
    if (session.nodeNumber < 10) text += ' ';
    return text;
}

// A count of minutes right-aligned to end at column 73 of its row.
void putMinutes(Pen& pen, int row, long minutes) {
    if (minutes > 999) {
        putAt(pen, row, 70, pictureForm(minutes, "####"), kBar);
    } else {
        putAt(pen, row, 71, pictureForm(minutes, "###"), kBar);
    }
}

std::string timesOnText(long timesOn) {
    if (timesOn > 9999) return pictureForm(timesOn, "##,###");
    if (timesOn > 999) return pictureForm(timesOn, "#,###");
    if (timesOn > 99) return pictureForm(timesOn, "###");
    if (timesOn > 9) return pictureForm(timesOn, "##");
    return printForm(timesOn);
}

std::string yesNo(int flag) { return flag == -1 ? "Y" : "N"; }

}  // namespace

void drawStatusLine() {
    refreshTimeFields();
    if (session.screenDisplay != -1) return;
    beginStatusRows();
    output.statusHelpShown = 0;

    Pen pen;
    put(pen, nodeText(), kNode);
    // A field the drop file left empty (DOOR32.SYS has no speed or last call)
    // shows as blank cells, not as empty brackets.
    std::string speed = session.connectSpeed;
    if (session.localMode == 0 && session.errorCorrecting != 0 && !speed.empty()) speed += "E";
    put(pen, (speed.empty() ? std::string() : "(" + speed + ") ") + callerName(), kBar);

    std::string title = session.doorName + door.doorVersion;
    int column = (79 - static_cast<int>(title.size())) / 2;
    if (pen.column > column) column = pen.column + 2;
    putAt(pen, 24, std::max(column, 1), title, kBar);

    putMinutes(pen, 24, session.minutesUsed);
    if (session.dropFileFormat == 1 || session.dropFileFormat == 2) {
        putAt(pen, 24, 74, session.sysopFlag, kBlinking);
    }
    putAt(pen, 24, 75, session.logonTimeText, kBar);

    putAt(pen, 25, 1, session.ansiTerminal == -1 ? "G" : "A", kBar);
    if (!trimBlanks(session.lastCallDate).empty())
        putAt(pen, 25, 3, "(" + session.lastCallDate + ")  ", kBar);
    // No field of the session feeds the number after "Sec(": it shows 0.
    putAt(pen, 25, 15, "Sec(0)=" + std::to_string(session.securityLevel), kBar);
    putAt(pen, 25, 27, "Times On=" + timesOnText(session.timesOn), kBar);
    put(pen, "  Up:Dn=" + std::to_string(session.uploadCount) + ":" +
                std::to_string(session.downloadCount),
            kBar);
    putAt(pen, 25, 60, "HOME=Help", kBar);
    putMinutes(pen, 25, session.minutesLeft);
    putAt(pen, 25, 75, clockTimeText().substr(0, 5), kBar);

    endStatusRows();
}

void toggleStatusHelp() {
    if (output.statusHelpShown != 0) {
        output.statusHelpShown = 0;
        if (session.screenDisplay == -1) drawStatusLine();
        return;
    }
    output.statusHelpShown = 1;
    if (session.screenDisplay != -1) return;
    beginStatusRows();
    platform.screen.setCursor(24, 1);

    Pen pen;
    put(pen, nodeText(), kNode);
    const std::string up(1, '\x18'), down(1, '\x19'), right(1, '\x1a'), left(1, '\x1b');
    if (session.dropFileFormat == 1 || session.dropFileFormat == 2) {
        put(pen, "ALT-N = NEXT   ALT-X = DOS    " + up + " = Time+   " + down + " = Time-   " +
                    right + " = Level+   " + left + " = Level-",
                kBar);
    } else {
        put(pen, " " + up + " = Add Time     " + down + " = Subtract Time     " + right +
                    " = Add Level     " + left + " = Subtract Level ",
                kBar);
    }
    putAt(pen, 25, 1,
           "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat",
           kBar);
    putAt(pen, 25, 12, yesNo(session.printerOn), kBar);
    putAt(pen, 25, 24, yesNo(session.pageBell), kBar);
    putAt(pen, 25, 47, yesNo(session.callerAlarm), kBar);

    endStatusRows();
}
