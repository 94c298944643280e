// The top-ten list: the data file from which the plain and the ANSI
// bulletin are rebuilt after every game, and the offer to show the list.
//
// The three files are rewritten atomically; `loadTopTen` and `writeTopTen`
// change files and are run with the directory's lock held (`recordBestScore`
// takes it), never while the caller is asked something.
#include "bulletins/bulletins.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "display/display.h"
#include "display/door_server.h"
#include "door/door.h"
#include "league/league.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "core/text.h"

namespace {
constexpr int kEntries = 10;

// The lines of a text file: CR LF (or a lone CR or LF) ends a line; a DOS
// end-of-file byte ends the text.
std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t end = bytes.find('\x1a');
    if (end == std::string::npos) end = bytes.size();
    std::string line;
    for (std::size_t i = 0; i < end; ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The number at the start of a text (blanks skipped), as the data file holds it.
i32 leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) value = 2147483648LL;
        ++i;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<i32>(value);
}

// A number in the print form: a minus sign or a blank, the digits, a blank.
std::string printForm(i32 value) {
    return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

// A number right-aligned in ten places; one that does not fit is marked "%".
std::string scoreField(i32 value) {
    std::string digits = std::to_string(value);
    if (digits.size() > 10) return "%" + digits;
    return std::string(10 - digits.size(), ' ') + digits;
}

std::string blanks(long count) { return std::string(count > 0 ? static_cast<std::size_t>(count) : 0, ' '); }

long centringPad(const std::string& text) {
    long pad = (80 - static_cast<long>(text.size())) / 2;
    return pad < 0 ? 0 : pad;
}

std::string esc(const std::string& sequence) { return std::string(1, kEsc) + sequence; }

std::string cursorForward(long count) { return esc("[" + std::to_string(count) + "C"); }

void removeOrFail(const std::string& path) {
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) reportError(files::codeFromErrno(errno), 0);
}

bool equalIgnoringCase(const std::string& a, const std::string& b) { return upperText(a) == upperText(b); }

// The 14 lines of a plain list in their colours, then the pause.
void showTopTenLines(const std::vector<std::string>& lines) {
    static constexpr int kColours[14] = {15, 10, 14, 12, 11, 11, 11, 11, 11, 11, 11, 11, 11, 14};
    for (std::size_t k = 0; k < 14 && k < lines.size(); ++k)
        colourPrint(lines[k], kColours[k], 0, 0, 0, 0, 0, 1, 0, 0, 0);
    pausePrompt();
}

OwnBoardTopTen ownBoardSupplier = nullptr;
void resetOwnBoard() { ownBoardSupplier = nullptr; }
const bool resetRegistered = (registerStateReset(&resetOwnBoard), true);
}  // namespace

std::string topTenDataFileName() { return trimBlanks(door.bulletinBaseName) + ".BUL"; }

TopTenFiles buildTopTenFiles(const TopTenList& list, const std::string& date, const std::string& time,
                             const std::string& subtitle) {
    TopTenFiles out;
    const std::string title = session.doorName + " Top Ten Scores";
    const std::string updated = subtitle.empty() ? "Last updated on " + date + " at " + time : subtitle;
    const std::string rule(79, '=');
    const std::string ansiRule = esc("[1;33;40m") + std::string(79, '\xcd') + kCrLf;

    out.data = door.bulletinTextFile + kCrLf;
    out.plain = blanks(centringPad(title)) + title + kCrLf + blanks(centringPad(updated)) + updated +
                kCrLf + rule + kCrLf;
    out.ansi = esc("[1;37;40m") + cursorForward(centringPad(title)) + title + kCrLf +
               esc("[1;32;40m") + cursorForward(centringPad(updated)) + updated + kCrLf + ansiRule;

    for (int k = 1; k <= kEntries; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        // A name edited into the data file by hand is filtered as the door's own are.
        const std::string name = filterName(list.names[slot]);
        const i32 score = list.scores[slot];
        // A door server's players are shown with their boards.
        const std::string text = " " + std::to_string(k) + ". " + displayName(name);

        out.data += printForm(score) + "," + name + kCrLf;

        std::string line = blanks(k < 10 ? 10 : 9) + text;
        if (line.size() >= 57) {
            line += kCrLf;
            line += blanks(56);
        } else {
            line += blanks(56 - static_cast<long>(line.size()));
        }
        out.plain += line + scoreField(score) + kCrLf;

        const std::string colour = esc(k == 1 ? "[1;31;40m" : "[1;36;40m");
        const long forward = k < 10 ? 11 : 10;
        // A name too long for the score's column must not make a negative
        // (garbage) cursor move: the score then follows after one blank.
        const long gap = std::max(1L, (k < 10 ? 49 : 50) - static_cast<long>(text.size()));
        out.ansi += colour + cursorForward(forward) + text + colour + cursorForward(gap) +
                    scoreField(score) + kCrLf;
    }
    out.plain += rule + kCrLf;
    out.ansi += ansiRule;
    return out;
}

void loadTopTen(TopTenList& list) {
    list = TopTenList{};
    const std::string name = topTenDataFileName();
    std::string path = files::resolve(name);
    // A data file that is there but cannot be read (another node's user
    // owns it) is a failure of the read below, not a missing list: writing a
    // fresh list over it would throw away everyone's standing.
    auto length = files::size(path);
    if (length && *length < 10) {
        removeOrFail(path);
        length.reset();
    }
    if (!length) {
        std::string fresh = door.bulletinBaseName + ".BLT" + kCrLf;
        for (int k = 1; k <= kEntries; ++k) fresh += std::string("0,NO NAME") + kCrLf;
        replaceFileOrReport(name, fresh);
    }
    std::vector<std::string> lines = splitLines(readFileOrReport(name));
    if (lines.size() < 11) reportError(files::kPastEnd, 0);
    door.bulletinTextFile = lines[0];
    for (std::size_t k = 1; k <= 10; ++k) {
        std::size_t comma = lines[k].find(',');
        if (comma == std::string::npos) continue;
        list.scores[k] = leadingNumber(lines[k].substr(0, comma));
        list.names[k] = lines[k].substr(comma + 1);
    }
}

void writeTopTen(const TopTenList& list) {
    TopTenFiles contents = buildTopTenFiles(list, clockDateText(), clockTimeText().substr(0, 5));
    replaceFileOrReport(topTenDataFileName(), contents.data);
    replaceFileOrReport(door.bulletinTextFile, contents.plain);
    replaceFileOrReport(ansiBulletinName(door.bulletinTextFile), contents.ansi);
}

void recordBestScore(i32 score) {
    files::DirLock lock;
    if (lock.error() != 0) reportError(lock.error(), 0);
    recordBestScoreLocked(score);
}

void recordBestScoreLocked(i32 score) {
    TopTenList list;
    loadTopTen(list);
    enterBestScore(list, callerName(), score);
    writeTopTen(list);
}

void enterBestScore(TopTenList& list, const std::string& name, i32 score) {
    const std::string caller = filterName(name);
    std::size_t drop = 10;
    bool keepOwn = false;
    for (std::size_t k = 1; k <= 10; ++k) {
        if (equalIgnoringCase(list.names[k], caller)) {
            if (list.scores[k] >= score) keepOwn = true;
            else drop = k;
            break;
        }
    }
    if (!keepOwn) {
        std::size_t place = 0;
        for (std::size_t k = 1; k <= 10; ++k) {
            if (list.scores[k] < score) {
                place = k;
                break;
            }
        }
        if (place != 0) {
            for (std::size_t k = drop; k > place; --k) {
                list.scores[k] = list.scores[k - 1];
                list.names[k] = list.names[k - 1];
            }
            list.scores[place] = score;
            // A board's tag keeps its case; the name after it is cased as any.
            const std::string tag = boardTagOf(caller);
            list.names[place] = tag.empty() ? publicNameCase(caller)
                                            : "[" + tag + "]" + publicNameCase(playerName(caller));
        }
    }
}

void setOwnBoardTopTen(OwnBoardTopTen supplier) { ownBoardSupplier = supplier; }

void offerTopTen(const std::string& ask) {
    offerBoardTopTen(ask);
    // A door server's caller is offered the list of the home board.
    if (ownBoardSupplier != nullptr) {
        std::string board;
        TopTenList list;
        if (ownBoardSupplier(board, list)) offerOwnBoardTopTen(ask, board, list);
    }
    // A board in a league offers the league's list after its own.
    offerLeagueTopTen(ask);
}

void offerOwnBoardTopTen(const std::string& ask, const std::string& board, const TopTenList& list) {
    clearScreen(0);
    if (upperText(ask) == "Y") {
        const std::string question = "Would you like to see the Top Ten of " + board + "? [Y/n] > ";
        colourPrint(blanks(centringPad(question)) + question, 14, 0, 0, 0, 11, 1, 0, 0, 0, 0);
        lineInput(1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
        if (upperText(door.inputText) == "N") return;
    }
    // The board's own players, shown by their names alone.
    TopTenList shown = list;
    for (std::size_t k = 1; k <= 10; ++k) shown.names[k] = playerName(list.names[k]);
    const TopTenFiles files = buildTopTenFiles(shown, "", "", "Players of " + board);
    clearScreen(0);
    showTopTenLines(splitLines(files.plain));
}

void offerBoardTopTen(const std::string& ask) {
    clearScreen(0);
    if (upperText(ask) == "Y") {
        colourPrint("                Would you like to see the Top Ten List? [Y/n] > ", 14, 0, 0, 0, 11,
                    1, 0, 0, 0, 0);
        lineInput(1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
        if (upperText(door.inputText) == "N") return;
    }
    const std::string dataName = topTenDataFileName();
    std::string dataPath = files::resolve(dataName);
    if (files::exists(dataPath)) {
        auto length = files::size(dataPath);
        if (length && *length < 10) {
            {
                files::DirLock lock;
                if (lock.error() != 0) reportError(lock.error(), 0);
                removeOrFail(files::resolve(dataName));
            }
            lineBreaks(2);
            colourPrint("Sorry, couldn't find the Top Ten List!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
            pausePrompt();
            return;
        }
        std::vector<std::string> lines = splitLines(readFileOrReport(dataName));
        if (lines.empty()) reportError(files::kPastEnd, 0);
        door.bulletinTextFile = lines[0];
    }
    // No list published yet (a fresh installation, or a new season whose
    // files were just deleted): the caller gets the apology, not an error
    // report that would end the call without writing the drop file back.
    if (door.bulletinTextFile.empty() || !files::exists(files::resolve(door.bulletinTextFile))) {
        lineBreaks(2);
        colourPrint("Sorry, couldn't find the Top Ten List!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
        pausePrompt();
        return;
    }
    clearScreen(0);
    std::vector<std::string> lines = splitLines(readFileOrReport(door.bulletinTextFile));
    if (lines.size() < 14) reportError(files::kPastEnd, 0);
    showTopTenLines(lines);
}
