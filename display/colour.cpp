// Colour text output: the colour table, colourPrint with its embedded colour
// codes, the line breaks and the first stripping pass of the codes.
#include <algorithm>
#include <cctype>

#include "display/display.h"
#include "display/output_bytes.h"
#include "platform/platform.h"

namespace {

// These seven characters are the only ones that start a colour code, whether on their own or after
// a '*' or '%' prefix.
bool isColourChar(char c) {
    return c == '@' || c == '^' || c == '|' || c == '{' || c == '}' || c == '~' || c == '`';
}

// Maps a code character to a colour index. A '*' prefix later subtracts 8, so '@' goes from 11 to
// 3.
int colourOfCode(char c) {
    switch (c) {
        case '@': return 11;
        case '^': return 12;
        case '|': return 13;
        case '{': return 14;
        case '}': return 15;
        case '~': return 9;
        default: return 10;  // '`'
    }
}

// ESC followed by the two parts of the table.
std::string sequenceOf(int foreground, int background) {
    ColourParts parts = colourSequence(foreground, background);
    return std::string(1, kEsc) + parts.foreground + parts.background;
}

// A colour sequence with blinking added: the intensity digit becomes "5" for
// the normal colours; a bright colour keeps its sequence and gets a second,
// blinking copy so that bold stays on.
std::string blinking(const std::string& sequence, int foreground) {
    // The sequence is ESC plus six foreground bytes plus three background bytes, ten in all. Index
    // 2 is the intensity digit. In the doubled copy, index 12 is that same digit in the second
    // half, so the first half keeps bold on.
    std::string result = sequence;
    if (foreground <= 7) {
        if (result.size() > 2) result[2] = '5';
    } else {
        result = sequence + sequence;
        if (result.size() > 12) result[12] = '5';
    }
    return result;
}

std::string colouredSequence(int foreground, int background, bool blink) {
    std::string sequence = sequenceOf(foreground, background);
    return blink ? blinking(sequence, foreground) : sequence;
}

// Removes only the first occurrence, and does nothing when c is absent. It is called twice to drop
// a pair of code characters.
void eraseFirst(std::string& text, char c) {
    std::size_t at = text.find(c);
    if (at != std::string::npos) text.erase(at, 1);
}

void placeLocalCursor(int row, int column) {
    // A row or column of zero or below is raised to 1 before the local screen sees it.
    platform.screen.setCursor(std::max(row, 1), std::max(column, 1));
}

}  // namespace

ColourParts colourSequence(int foreground, int background) {
    ColourParts parts;
    // Without ANSI graphics, every colour gets the same bright-white-on-black sequence.
    if (session.ansiGraphics == 0) {
        parts.foreground = "[1;37;";
        parts.background = "40m";
        return parts;
    }
    static const char* const kForeground[16] = {
        "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
        "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
    static const char* const kBackground[8] = {"40m", "44m", "42m", "46m",
                                               "41m", "45m", "43m", "47m"};
    // A colour out of range falls back to the same entry used when there is no ANSI graphics.
    parts.foreground = (foreground >= 0 && foreground <= 15) ? kForeground[foreground] : "[1;37;";
    parts.background = (background >= 0 && background <= 7) ? kBackground[background] : "40m";
    return parts;
}

void stripColourCodes(std::string& text, int start) {
    // start counts from 1; a start of 1 or less begins at the first byte.
    std::size_t i = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
    for (; i < text.size(); ++i) {
        // The three-byte forms "%*x" and "*%x" are checked first, so their prefixes are not left
        // behind when the two-byte test runs at the same index.
        if (i + 2 < text.size() &&
            ((text[i] == '%' && text[i + 1] == '*') || (text[i] == '*' && text[i + 1] == '%')) &&
            isColourChar(text[i + 2])) {
            text.erase(i, 3);
        }
        if (i + 1 < text.size() && (text[i] == '*' || text[i] == '%') && isColourChar(text[i + 1])) {
            text.erase(i, 2);
        }
    }
}

void sendToCaller(const std::string& bytes) {
    // Nothing goes out in local mode, and an empty string is never sent.
    if (session.localMode == 0 && !bytes.empty()) serialSend(bytes);
}

std::string lineBreakBytes(int count) {
    std::string toCaller;
    // With a count below 1, neither the row nor the column changes.
    if (count < 1) return toCaller;
    for (int i = 0; i < count; ++i) {
        if (session.localMode == 0) toCaller += kCrLf;
        if (session.screenDisplay == -1) platform.screen.write(kCrLf);
        // The tracked row stops at 23. Past it, an extra CR LF goes to the caller unless
        // door.inputText is exactly "\r".
        int row = output.cursorRow + 1;
        if (row > 23) {
            if (door.inputText != "\r" && session.localMode == 0) toCaller += kCrLf;
            row = 23;
        }
        output.cursorRow = static_cast<i16>(row);
    }
    output.cursorColumn = 1;
    return toCaller;
}

void lineBreaks(int count) { sendToCaller(lineBreakBytes(count)); }

std::string colourPrintBytes(const std::string& text, int foreground, int background, int blink,
                             int bell, int row, int column, int lineBreak, int centre,
                             int caseChange, int colourCodes) {
    // 1. Position.
    int cursorRow = row != 0 ? row : output.cursorRow;
    // A row or column of 0 means the current tracked position.
    int cursorColumn = column != 0 ? column : output.cursorColumn;

    // 2. Case.
    std::string shown = text;
    if (caseChange == 1) {
        for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (caseChange == -1) {
        for (char& c : shown) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }

    // 3. The coloured copy.
    std::string coloured = colouredSequence(foreground, background, blink != 0) + shown;

    // 4. The plain copy.
    std::string plain = shown;
    // Only the '*' and '%' prefixes are stripped here. The paired code characters are removed in
    // step 5, or they stay when literalOutput is set.
    if (colourCodes != 0 && plain.find_first_of("*%") != std::string::npos) {
        stripColourCodes(plain, 1);
    }

    // 5. Colour codes.
    if (colourCodes != 0 && output.literalOutput == 0) {
        std::size_t from = 0;
        while (from < coloured.size()) {
            std::size_t open = std::string::npos, close = std::string::npos;
            // The first code character with a later twin of the same character opens a span, and
            // the twin closes it. For "a@b@c", that is the two '@' characters.
            for (std::size_t i = from; i < coloured.size(); ++i) {
                if (!isColourChar(coloured[i])) continue;
                std::size_t partner = coloured.find(coloured[i], i + 1);
                if (partner != std::string::npos) {
                    open = i;
                    close = partner;
                    break;
                }
            }
            if (open == std::string::npos) break;
            char c = coloured[open];
            int codeColour = colourOfCode(c);
            bool codeBlinks = false;
            std::size_t prefix = 0;
            // Reads backwards from the opening character and gives NUL before the start, so a code
            // at the very beginning has no prefix.
            auto at = [&](std::size_t back) { return open >= back ? coloured[open - back] : '\0'; };
            if ((at(2) == '%' && at(1) == '*') || (at(2) == '*' && at(1) == '%')) {
                codeColour -= 8;
                codeBlinks = true;
                prefix = 2;
            } else if (at(1) == '*') {
                codeColour -= 8;
                prefix = 1;
            } else if (at(1) == '%') {
                codeBlinks = true;
                prefix = 1;
            }
            eraseFirst(plain, c);
            eraseFirst(plain, c);
            std::string span = coloured.substr(open + 1, close - open - 1);
            std::string reset = std::string(1, kEsc) + "[0m";
            // The prefix and both code characters are replaced by a reset, the code's colour, the
            // span, another reset and the call's own colour.
            coloured = coloured.substr(0, open - prefix) + reset +
                       colouredSequence(codeColour, background, codeBlinks) + span + reset +
                       colouredSequence(foreground, background, blink != 0) +
                       coloured.substr(close + 1);
            // The inserted sequences hold no code characters, so resuming inside them reaches the
            // span's own codes next.
            from = open + 1;
        }
    }

    // 6. Limits.
    cursorRow = std::clamp(cursorRow, 1, 23);
    cursorColumn = std::clamp(cursorColumn, 1, 80);

    // 7. Centring.
    if (centre == 1 && plain.size() <= 80) {
        // Centring uses the visible length and overrides the column. For example, 20 bytes give 60
        // / 2 = 30, while 79 or 80 bytes give column 1.
        int n = 80 - static_cast<int>(plain.size());
        cursorColumn = n > 1 ? n / 2 : 1;
    }
    output.cursorRow = static_cast<i16>(cursorRow);
    output.cursorColumn = static_cast<i16>(cursorColumn);

    // 8. The bytes.
    std::string bytes;
    // Only an ANSI terminal gets the position sequence. Otherwise plain text goes out, and the row
    // and column only update the tracked cursor.
    if (session.ansiTerminal == -1) {
        bytes = std::string(1, kEsc) + "[" + std::to_string(cursorRow) + ";" +
                std::to_string(cursorColumn) + "f";
        bytes += session.ansiGraphics == -1 ? coloured : plain;
        bytes += std::string(1, kEsc) + "[0m";
    } else {
        bytes = plain;
    }

    // 9. Local screen.
    if (session.screenDisplay == -1) {
        placeLocalCursor(cursorRow, cursorColumn);
        platform.screen.write(bytes);
    }

    // 10. Caller (sent by the caller of this function, together with the
    // line break, in one write).
    std::string toCaller;
    if (session.localMode == 0) {
        toCaller = bytes;
        if (bell != 0) toCaller += '\a';
    }

    // 11. Column.
    output.cursorColumn =
        static_cast<i16>(std::min<std::size_t>(80, output.cursorColumn + plain.size()));

    // 12. Line break.
    if (lineBreak != 0) toCaller += lineBreakBytes(1);

    // 13. Colour and flag.
    platform.screen.setAttribute(15);
    output.literalOutput = 0;
    return toCaller;
}

void colourPrint(const std::string& text, int foreground, int background, int blink, int bell,
                 int row, int column, int lineBreak, int centre, int caseChange, int colourCodes) {
    // The text and any line break go to the caller in a single send.
    sendToCaller(colourPrintBytes(text, foreground, background, blink, bell, row, column, lineBreak,
                                  centre, caseChange, colourCodes));
}
