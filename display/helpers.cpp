// Machine helpers: delay, file tests, big letters, the local backspace,
// colour attributes, copying the local screen, the keyboard buffer, proper
// case and the system's version; and the number forms of the printed texts.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "display/display.h"
#include "display/door_server.h"
#include "core/board_tag.h"
#include "display/output_bytes.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "core/text.h"

namespace {

// The name up to its first NUL byte.
std::string untilNul(const std::string& name) { return name.substr(0, name.find('\0')); }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string printForm(long value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

std::string pictureForm(long value, const std::string& picture) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (picture.find(',') != std::string::npos) {
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
            digits.insert(static_cast<std::size_t>(at), ",");
        }
    }
    if (value < 0) digits = "-" + digits;
    if (digits.size() > picture.size()) return "%" + digits;
    return std::string(picture.size() - digits.size(), ' ') + digits;
}

void delaySeconds(int n) {
    if (n <= 0) return;
    // Whatever was written before the pause is on the sysop's view while it
    // lasts, not only after it.
    refreshLocalView();
    // n x 18 ticks of the 18.2 Hz system clock.
    auto ms = static_cast<std::int64_t>(std::llround(n * 18 * 1000.0 / 18.2));
    platform.clock->sleepUntilMs(platform.clock->nowMs() + ms);
}

int fileExists(const std::string& name) {
    std::string wanted = untilNul(name).substr(0, 79);
    if (wanted.empty()) return 0;
    return files::exists(files::resolve(wanted)) ? -1 : 0;
}

int fileMissing(const std::string& name) {
    std::string wanted = untilNul(name);
    if (wanted.empty()) return -1;
    struct stat info {};
    return stat(files::resolve(wanted).c_str(), &info) == 0 ? 0 : -1;
}

void drawBigText(const std::string& text, const std::string& dot, int row, int column,
                 int attribute) {
    auto dotChar = static_cast<unsigned char>(dot.empty() ? 219 : dot[0]);
    auto attr = static_cast<unsigned char>(attribute);
    for (int line = 0; line < 8; ++line) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto ch = static_cast<unsigned char>(text[i]);
            if (ch > 127) continue;
            unsigned char bits = fontGlyph(ch)[line];
            for (int bit = 0; bit < 8; ++bit) {
                if (bits & (0x80 >> bit)) {
                    platform.screen.putCell(row + line, column + static_cast<int>(i) * 8 + bit,
                                            dotChar, attr);
                }
            }
        }
    }
}

CellPosition eraseLeft() {
    ScreenModel& screen = platform.screen;
    CellPosition at{screen.cursorRow(), screen.cursorCol()};
    if (at.column > 1) {
        --at.column;
    } else if (at.row > 1) {
        --at.row;
        at.column = ScreenModel::kCols;
    }
    screen.putCell(at.row, at.column, ' ', screen.attribute());
    screen.setCursor(at.row, at.column);
    return at;
}

int packAttribute(int foreground, int background) {
    return ((background & 15) * 16) | ((foreground & 16) * 8) | (foreground & 15);
}

void splitAttribute(int attribute, int& foreground, int& background) {
    foreground = (attribute & 15) + ((attribute & 128) ? 16 : 0);
    background = (attribute / 16) & 7;
}

void saveScreen(ScreenImage& image, int /*page*/, int /*noWait*/) {
    // The model has one page and no display refresh to wait for.
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
        for (int col = 1; col <= ScreenModel::kCols; ++col) {
            ScreenModel::Cell cell = platform.screen.cell(row, col);
            image[static_cast<std::size_t>((row - 1) * ScreenModel::kCols + (col - 1))] =
                static_cast<std::uint16_t>(cell.ch | (cell.attr << 8));
        }
    }
}

void flushKeyboard() {
    if (platform.console) platform.console->flushKeys();
}

void properCase(std::string& text) {
    bool inWord = false;
    for (char& c : text) {
        if (isLetter(c)) {
            c = static_cast<char>(inWord ? std::tolower(static_cast<unsigned char>(c))
                                         : std::toupper(static_cast<unsigned char>(c)));
            inWord = true;
        } else {
            inWord = false;
        }
    }
}

void properCaseName(std::string& name) {
    properCase(name);
    auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::size_t blanks = static_cast<std::size_t>(std::count(name.begin(), name.end(), ' '));
    if ((endsWith(" Ii") || endsWith(" Iii") || endsWith(" Iv")) && blanks >= 2) {
        for (std::size_t i = name.rfind(' ') + 1; i < name.size(); ++i) {
            name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        }
    }
}

std::string properCaseNameCopy(const std::string& name) {
    std::string copy = name;
    properCaseName(copy);
    return copy;
}

std::string publicNameCase(const std::string& name) {
    // A mark (" #" and its digits) or a stand-in's digits stay as made; the
    // name before them is cased as any other.
    if (nametext::looksMarked(name)) {
        const std::size_t cut = name.rfind(' ') + 1;
        return publicNameCase(name.substr(0, cut)) + name.substr(cut);
    }
    bool upper = false, lower = false;
    for (char c : name) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
    }
    // A name in mixed case is as its owner chose it ("StdioGame", "McRae").
    if (upper && lower) return name;
    return properCaseNameCopy(name);
}

DosVersion dosVersion() {
    // A POSIX system always passes the start-up's version check; it reports
    // itself as the last major version of the system the door was made for.
    return {7, 0};
}

std::string callerName() {
    const std::string name = callerNameFrom(session.fullName, session.userRecordNumber);
    // A door server's caller is kept with the board's tag in upper case, so
    // that "[aaa]Jane" and "[AAA]Jane" are one player.
    return doorServerMode() ? boardtag::keptForm(name) : name;
}
