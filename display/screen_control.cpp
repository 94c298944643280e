// Screen control: clearing the whole screen, the rest of a row, or a span of
// cells, on the caller's terminal and the local screen together.
#include "display/display.h"
#include "display/output_bytes.h"
#include "platform/platform.h"

namespace {

std::string sequenceOf(int foreground, int background) {
    ColourParts parts = colourSequence(foreground, background);
    return std::string(1, kEsc) + parts.foreground + parts.background;
}

// Writes `erase` locally at (row, column), moves the caller's cursor there
// and sends it, then settles the tracked and local cursor. All the caller's
// bytes go out in one write.
void eraseAt(int row, int column, const std::string& erase) {
    if (session.screenDisplay == -1) {
        // The erase itself, without a line end: a line end on row 23 would
        // scroll the local text area and part the mirror from the caller's
        // screen; the local cursor is placed again below anyway.
        platform.screen.setCursor(row, column);
        platform.screen.write(erase);
    }
    std::string toCaller;
    if (session.localMode == 0) {
        toCaller = colourPrintBytes("", 0, 0, 0, 0, row, column, 0, 0, 0, 0);
        toCaller += erase;
    }
    toCaller += colourPrintBytes("", 0, 0, 0, 0, output.cursorRow, output.cursorColumn, 0, 0, 0, 0);
    platform.screen.setCursor(output.cursorRow, output.cursorColumn);
    sendToCaller(toCaller);
}

}  // namespace

void clearScreen(int background) {
    output.cursorRow = 1;
    output.cursorColumn = 1;
    if (background >= 8 && background <= 15) {
        background -= 8;
    } else if (background >= 16 && background <= 23) {
        background -= 16;
    } else if (background >= 24 && background <= 31) {
        background -= 24;
    } else if (background >= 32) {
        background = 0;
    }
    std::string clearing = sequenceOf(15, background) + kEsc + "[2J";
    if (session.localMode == 0) sendToCaller(session.ansiTerminal == -1 ? clearing : "\f");
    if (session.screenDisplay == -1) {
        platform.screen.setCursor(1, 1);
        if (session.ansiTerminal == -1) {
            platform.screen.write(clearing + kCrLf);
        } else {
            platform.screen.setAttribute(7);
            platform.screen.clearTextArea();
        }
        drawStatusLine();
    }
}

void clearToEndOfLine(int row, int column, int background) {
    if (row < 1 || row > 23 || column < 1 || column > 80) return;
    eraseAt(row, column, sequenceOf(15, background) + kEsc + "[0K");
}

void clearSpan(int row, int column, int width, int background) {
    // Summed wide, so that no width can overflow past the check.
    if (row < 1 || row > 23 || column < 1 || column > 80 ||
        static_cast<long long>(column) + width > 80) {
        return;
    }
    // A negative number of blanks cannot be made: the caller's error.
    if (width < 0) reportError(5, 0);
    eraseAt(row, column, sequenceOf(15, background) + std::string(static_cast<std::size_t>(width), ' '));
}
