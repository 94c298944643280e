// gorvant --check NODE.CFG [/FD ...]: reads the configuration and the drop
// file exactly as a session's start-up does, then tells the sysop field by
// field what the door found and every problem in plain words. It opens no
// line, waits for nothing and writes no file: failures are observed instead
// of reported, and the start-up's pauses pass on a clock of its own.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "display/display.h"
#include "door/door.h"
#include "door/line_choice.h"
#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "gamedata/gamedata.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "core/text.h"

namespace {

// The wall clock, except that waiting takes no time.
class NoWaitClock : public Clock {
  public:
    // Returns the real time plus all the waiting skipped so far. Time therefore still moves
    // forward past every deadline the start-up waited for, yet no real time passes.
    std::int64_t nowMs() override { return real_.nowMs() + skipped_; }
    void sleepUntilMs(std::int64_t untilMs) override { skipTo(untilMs); }
    // No line is open, so nothing can be readable. The wait simply jumps to its deadline and
    // reports a timeout.
    bool waitReadable(const std::vector<int>&, std::int64_t untilMs) override {
        skipTo(untilMs);
        return false;
    }

  private:
    // Only moves the offset forward. For example, with now at 1000 and a deadline of 4000,
    // skipped_ grows by 3000 and nowMs then reads at least 4000. A deadline that has already
    // passed adds nothing.
    void skipTo(std::int64_t untilMs) {
        const std::int64_t now = nowMs();
        if (untilMs > now) skipped_ += untilMs - now;
    }
    RealClock real_;
    std::int64_t skipped_ = 0;
};

// Records the most recent error that the start-up reported, with its code and position. A later
// failure overwrites an earlier one.
struct Failure {
    bool seen = false;
    int code = 0;
    int position = 0;
};
// Kept at file scope so that observeFailure, which is passed as a plain function pointer, can
// reach it.
Failure failure;

void observeFailure(int code, int position) {
    failure.seen = true;
    failure.code = code;
    failure.position = position;
}

std::string getEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string yesNo(int flag) {
    return flag != 0 ? "yes" : "no";
}

// What an error code means for a file the door read.
std::string plainWords(int code) {
    // Codes not listed here fall back to the program's general errorMessage text.
    switch (code) {
        case files::kFileNotFound:
            return "the file is not there";
        case files::kPathNotFound:
            return "a folder on its path is not there";
        case files::kPermission:
            return "the door may not read it (permission denied)";
        case files::kPastEnd:
            return "it ends too early: a line or a field the door needs is missing";
        case files::kBadFileName:
            return "the name is not a usable file name";
        case files::kDeviceIo:
            return "the disk reported an input/output error";
        case 6:
            return "a number in it is too large for its field";
        case 5:
            return "a value in it is one the door cannot use";
        case 63:
            return "the caller's record number points outside the user file";
        default:
            return errorMessage(code);
    }
}

// The screen text start-up left on the sysop's screen (its messages).
std::string localScreenText() {
    // Joins rows 1 to 23 of the local screen with " / ", skipping blank rows and rows that contain
    // '#'. For example, rows "Sorry" and "Goodbye" give "Sorry / Goodbye".
    std::string text;
    for (int row = 1; row <= 23; ++row) {
        std::string line = trimBlanks(platform.screen.rowText(row));
        if (line.empty() || line.find('#') != std::string::npos) continue;  // the big letters
        text += (text.empty() ? "" : " / ") + line;
    }
    return text;
}

bool commandWord(const std::string& word) {
    // Matches whole words without regard to case, with words separated by single spaces, because
    // checkBody joins the arguments that way. Every occurrence is tried, so "XLOCAL LOCAL" still
    // matches LOCAL on its second occurrence, while "LOCALX" never matches.
    const std::string upper = upperText(door.commandLine);
    for (std::size_t at = upper.find(word); at != std::string::npos;
         at = upper.find(word, at + 1)) {
        const bool startsWord = at == 0 || upper[at - 1] == ' ';
        const bool endsWord = at + word.size() == upper.size() || upper[at + word.size()] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Words of the command line the door would not take as they stand.
std::vector<std::string> commandLineProblems(const std::vector<std::string>& args) {
    std::vector<std::string> problems;
    const LineSwitches switches = parseLineSwitches(door.commandLine);
    // Starts at index 1 because args[0] is the configuration file. Words are upper-cased, so "/fd"
    // is accepted. A slash followed only by digits, such as "/5", counts as an IRQ number, but a
    // lone "/" does not. The /DROP, /SOCKET= and /CONNECT= forms are accepted here whatever
    // follows them; their values are checked below.
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string word = upperText(args[k]);
        const bool irq = word.size() > 1 && word[0] == '/' &&
                         word.find_first_not_of("0123456789", 1) == std::string::npos;
        const bool known =
            irq || word == "LOCAL" || word == "/FD" || word == "/NOTELNET" || word == "/UTF8" ||
            word == "/UTF-8" || word == "/CP437" || word == "%IRQ%" ||
            word.rfind("/DROP=", 0) == 0 || word.rfind("/DROP:", 0) == 0 ||
            word.rfind("/SOCKET=", 0) == 0 || word.rfind("/CONNECT=", 0) == 0;
        if (!known)
            problems.push_back("the command line's word \"" + filterName(args[k]) +
                               "\" is not one the door knows (see gorvant --help)");
    }
    // A number after /SOCKET= and /CONNECT=, the port in 1 to 65535.
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string word = upperText(args[k]);
        for (const std::string name : {"/SOCKET=", "/CONNECT="}) {
            if (word.rfind(name, 0) != 0) continue;
            const std::string digits = word.substr(name.size());
            // Allows at most 9 digits, so std::stol cannot overflow. /SOCKET= only needs a number,
            // so "/SOCKET=0" passes. /CONNECT= must give 1 to 65535, so "/CONNECT=70000" and
            // "/CONNECT=" are both reported.
            const bool number = !digits.empty() && digits.size() <= 9 &&
                                digits.find_first_not_of("0123456789") == std::string::npos;
            const long value = number ? std::stol(digits) : -1;
            if (name == "/SOCKET=" && !number)
                problems.push_back("/SOCKET= on the command line names no descriptor number");
            if (name == "/CONNECT=" && (value < 1 || value > 65535))
                problems.push_back("/CONNECT= on the command line names no port from 1 to 65535");
        }
    }
    if (switches.utf8 && switches.cp437)
        problems.push_back("the command line asks for both /UTF8 and /CP437");
    return problems;
}

}  // namespace

// The kind of line the session would use. Kept on its own so that a new kind
// of line (a socket, telnet) is described here and nowhere else.
std::string describeCallerLine() {
    // Makes the same decision the session would make, using the request built from the facts
    // start-up read. When that decision carries an error, the line is reported as "none" with the
    // decision's reason.
    const LineRequest request = sessionLineRequest();
    const LineDecision line = chooseLine(request);
    if (line.errorCode != 0) return "none: " + line.reason;
    switch (line.kind) {
        case LineKind::Local:
            return "none: a local session on this console";
        case LineKind::Serial:
            return "the serial device " + line.device + " (COM" + std::to_string(session.comPort) +
                   ")";
        case LineKind::Socket:
            return std::string("a socket, telnet ") + (line.telnet ? "on" : "off") + " (" +
                   line.reason + ")";
        default:
            break;
    }
    // Any line kind that the switch does not return for ends here, as standard input and output.
    // With /FD (useFossil 1) it is named as such; otherwise the message notes that no COM device
    // was named.
    if (door.useFossil == 1) return "standard input and output (/FD)";
    return "standard input and output (no COM" + std::to_string(session.comPort) + " device named)";
}

// The character set the caller's terminal gets.
std::string describeCharacterSet() {
    const CharsetDecision chosen =
        chooseCharset(parseLineSwitches(door.commandLine), session.characterSetName);
    // When chooseCharset settles the set from the command line's switches and the session's
    // character-set name, the set is named with its reason. Otherwise the terminal is probed at
    // start.
    if (!chosen.detect)
        return std::string(charsetName(chosen.charset)) + " (" + chosen.reason + ")";
    return "found out from the caller's terminal at start: UTF-8 when it moves one column for a "
           "two-byte character, otherwise CP437 sent as it is";
}

namespace {
// Returns 2 when no configuration is named, 1 when any problem was found, and 0 when the entry is
// sound.
int checkBody(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "gorvant --check: name a configuration file (see gorvant --help)\n");
        return 2;
    }
    NoWaitClock clock;
    NullConsole console;
    // The platform is replaced and the error observer installed before any start-up code runs. The
    // observer is removed again right after readSessionFacts, so only start-up failures are
    // recorded in failure.
    installTestPlatform(&clock, nullptr, &console);
    setErrorObserver(&observeFailure);
    setDoorIdentity();
    std::string commandLine;
    // Joins the arguments with single spaces into the command line, just as a board's command line
    // would read, with args[0] first. Clearing configPath and dropFilePath matters: if configPath
    // is still empty after the attempt, start-up never finished reading the configuration.
    for (const std::string& word : args) commandLine += (commandLine.empty() ? "" : " ") + word;
    door.commandLine = commandLine;
    door.configPath.clear();
    session.dropFilePath.clear();

    std::vector<std::string> problems;
    bool started = false;
    int endCode = 0;
    try {
        session.doorStartMinute = minuteOfDay(clockTimeText());
        // If start-up ends the program, ProgramEnd is thrown. started then stays false, and
        // endCode keeps the exit code that start-up would have used.
        readSessionFacts();
        started = true;
    } catch (const ProgramEnd& end) {
        endCode = end.exitCode;
    }
    setErrorObserver(nullptr);

    std::printf("Configuration: %s\n", args.front().c_str());
    // Line 1's markers whose variables are not set here: the board sets them
    // for each call. Only a drop file read through such a path is a wrong one.
    const LineSwitches switches = parseLineSwitches(door.commandLine);
    std::vector<std::string> unsetMarkers;
    std::string lineOne;
    if (!switches.dropGiven) {
        std::string content;
        if (files::readAll(files::resolve(args.front()), content) == 0) {
            lineOne = trimBlanks(content.substr(0, content.find_first_of("\r\n")));
            const std::string first = upperText(lineOne);
            for (const char* variable : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID", "BBSDEV_DRP"})
                if (first.find(std::string("%") + variable + "%") != std::string::npos &&
                    getEnv(variable).empty())
                    unsetMarkers.push_back(variable);
        }
    }
    for (const std::string& problem : commandLineProblems(args)) problems.push_back(problem);
    // No drop file yet (a board writes it when a caller opens the entry, and
    // some delete it after the session): everything else is still checked.
    bool dropLater = false;
    // Tests the cases in this order. A failure while the configuration was still being read is a
    // configuration problem. A drop file that is not found, or an empty drop-file path, outside
    // LOCAL means the board has not written it yet. Any other failure is a drop-file read error.
    // No failure but format 0 means the path names no known drop file. Otherwise start-up ended
    // for some other reason.
    if (!started) {
        // The configuration is read whole before the drop file is looked at.
        const bool inConfiguration = door.configPath.empty() && !commandWord("LOCAL");
        const std::string& why = observedStartFailure();
        if (failure.seen && inConfiguration && !why.empty()) {
            problems.push_back("the configuration file " + args.front() + " cannot be used: " + why);
        } else if (failure.seen && inConfiguration) {
            problems.push_back(
                "the configuration file " + args.front() +
                " cannot be used: " + plainWords(failure.code) +
                " (it needs four lines: drop-file path, BBS name, sysop's first and last name)");
        } else if (!inConfiguration && !commandWord("LOCAL") &&
                   ((failure.seen && (failure.code == files::kFileNotFound ||
                                      failure.code == files::kPathNotFound)) ||
                    trimBlanks(session.dropFilePath).empty())) {
            dropLater = true;
        } else if (failure.seen) {
            problems.push_back("the drop file " + session.dropFilePath +
                               " cannot be read: " + plainWords(failure.code) + " (error " +
                               std::to_string(failure.code) + " at position " +
                               std::to_string(failure.position) + ")");
        } else if (session.dropFileFormat == 0 && !session.dropFilePath.empty()) {
            problems.push_back(
                "the drop-file path \"" + session.dropFilePath +
                "\" names no drop file the door reads (DOOR.SYS, DORINFOx.DEF, ...)");
        } else {
            problems.push_back("the session would end before it starts (exit code " +
                               std::to_string(endCode) + ")");
        }
        const std::string shown = localScreenText();
        // In the drop-later case the screen text is not added as a problem, because that case is
        // not a problem.
        if (!shown.empty() && !dropLater) problems.push_back("the door would show: " + shown);
    }
    if (dropLater) {
        std::string where = dropfile::localPath(session.dropFilePath);
        if (!unsetMarkers.empty()) {
            where = "line 1 is " + filterName(lineOne) + ";";
            for (const std::string& variable : unsetMarkers)
                where += " " + variable + " is not set here (the board sets it)";
        }
        std::printf("Drop file:     not there yet (%s)\n", where.c_str());
    } else if (started) {
        // A drop file read through a marker that is not set is not this node's.
        for (const std::string& variable : unsetMarkers)
            problems.push_back("line 1 of " + args.front() + " uses %" + variable + "%, but " +
                               variable + " is not set (the BBS's command line sets it)");
    }

    if (started) {
        // Recomputes the session's time fields before they are printed, so that Minutes left
        // reflects the start-up as it just ran.
        refreshTimeFields();
        std::printf("Drop file:     %s\n", session.localMode == 1 && session.dropFilePath.empty()
                                               ? "none (local session)"
                                               : dropfile::dropFileLocalPath(session.dropFilePath).c_str());
        const std::string name = dropFileFormatName(session.dropFileFormat);
        std::printf("Format:        %s (code %d)\n", name.empty() ? "none" : name.c_str(),
                    session.dropFileFormat);
        std::printf("Caller:        %s\n", filterForUtf8(callerName()).c_str());
        std::printf("First name:    %s\n", filterForUtf8(shownName(session.firstName)).c_str());
        std::printf("Node:          %d\n", session.nodeNumber);
        std::printf("Minutes left:  %d\n", session.minutesLeft);
        std::printf("Security:      %ld\n", static_cast<long>(session.securityLevel));
        std::printf("ANSI:          %s\n", yesNo(session.ansiGraphics).c_str());
        std::printf("Line:          %s\n", describeCallerLine().c_str());
        std::printf("Character set: %s\n", describeCharacterSet().c_str());
        std::printf("BBS:           %s (sysop %s)\n", filterForUtf8(session.bbsName).c_str(),
                    filterForUtf8(session.sysopName).c_str());
        // The session did start, but each of these conditions would still turn the caller away or
        // end the game at once.
        if (trimBlanks(session.fullName).empty())
            problems.push_back("the drop file names no caller");
        if (session.minutesLeft < 1)
            problems.push_back("the caller has no time left: the door would end at once");
        if (session.ansiGraphics == 0)
            problems.push_back(
                "the drop file says the caller has no ANSI: the game sends such a caller back");
    }

    // The game's files, found whatever the case of their names.
    struct GameFile {
        const char* name;
        bool needed;
    };
    static constexpr GameFile kGameFiles[] = {
        {"Triv1.dat", true},    {"Plays.dat", true},     {"money.dat", true},
        {"winner.dat", true},   {"Nextques.dat", true},  {"money1.dat", false},
        {"Nextnew.dat", false}, {"Gorvant.ans", false},  {"Hints.ans", false},
        {"Foot.ans", false},    {"Winbowl.ans", false},  {"Gorvant.bul", false},
        {"Gorvant.blt", false}, {"Gorvantg.blt", false},
    };
    std::printf("Game files:   ");
    // A needed file that is missing is both printed and listed as a problem. An optional file is
    // printed only when it is present.
    for (const GameFile& file : kGameFiles) {
        const std::string path = files::resolve(file.name);
        if (files::exists(path)) {
            std::printf(" %s", path.c_str());
        } else if (file.needed) {
            std::printf(" (%s missing)", file.name);
            problems.push_back(std::string("the game file ") + file.name +
                               " is not in the door folder");
        }
    }
    std::printf("\n");

    // The ledger as a session reads it: exactly, or the game ends with an
    // error report at its start.
    const std::string ledger = files::resolve("money.dat");
    std::string ledgerBytes;
    // readCode is -1 when the ledger is absent. No ledger line is printed then, because the
    // missing money.dat was already reported among the needed game files.
    const int readCode = files::exists(ledger) ? files::readAll(ledger, ledgerBytes) : -1;
    if (readCode > 0) {
        std::printf("Ledger:        cannot be read\n");
        problems.push_back(ledger + " cannot be read: " + plainWords(readCode));
    } else if (readCode == 0) {
        std::vector<LedgerRecord> records;
        std::size_t badAt = 0;
        // Reads the ledger by the session's own rule. On failure, badAt receives the byte offset
        // where reading stopped, and that offset is shown to the sysop.
        const int code = ledgerReadCode(ledgerBytes, records, badAt);
        if (code == 0) {
            std::printf("Ledger:        %zu player(s)\n", ledgerPlayers(records));
        } else {
            std::printf("Ledger:        cannot be read exactly\n");
            problems.push_back(ledger + " cannot be read exactly (byte " + std::to_string(badAt) +
                               "): every game would end at its start with error " +
                               std::to_string(code) +
                               ", the door leaves the file as it is until it is mended");
        }
    }
    const std::vector<std::string> pending = pendingResultFiles();
    // Pending results are only listed, not counted as problems, because the next session or
    // --bulletins folds them into the ledger.
    if (!pending.empty()) {
        std::printf("Pending:      ");
        // names from the folder, shown on the sysop's terminal: no control bytes
        for (const std::string& name : pending) std::printf(" %s", filterForUtf8(name).c_str());
        std::printf(
            "\n               (results of games not yet in the ledger: the next session "
            "or gorvant --bulletins folds them in)\n");
    }

    // Creating files in the folder needs both write and search permission on it. The owner is
    // shown by name from the password database, or by its numeric uid when it has no entry there.
    const bool folderWritable = ::access(".", W_OK | X_OK) == 0;
    struct stat folderEntry;
    std::string owner;
    if (::stat(".", &folderEntry) == 0) {
        const passwd* user = ::getpwuid(folderEntry.st_uid);
        owner = user ? user->pw_name : std::to_string(folderEntry.st_uid);
    }
    std::printf("Door folder:   %s%s\n", folderWritable ? "writable" : "NOT writable",
                owner.empty() ? "" : (" (owner " + filterName(owner) + ")").c_str());
    if (!folderWritable)
        problems.push_back("the door folder is not writable: no game could be saved");
    const std::string sticky = stickyFolderProblem(".");
    if (!sticky.empty()) problems.push_back(sticky);
    const std::string lock = files::resolve("gorvant.lck");
    struct stat lockEntry;
    // Uses lstat so that a symbolic link is itself detected rather than followed to its target. An
    // existing lock must be both readable and writable. A lock that is absent is fine, because the
    // first game creates it.
    if (::lstat(lock.c_str(), &lockEntry) == 0 && S_ISLNK(lockEntry.st_mode)) {
        std::printf("Lock file:     %s is a symbolic link\n", lock.c_str());
        problems.push_back("the lock file " + lock +
                           " is a symbolic link, which the door never opens: remove it");
    } else if (::access(lock.c_str(), F_OK) == 0) {
        const bool lockWritable = ::access(lock.c_str(), R_OK | W_OK) == 0;
        std::printf("Lock file:     %s %s\n", lock.c_str(),
                    lockWritable ? "writable" : "NOT writable");
        if (!lockWritable)
            problems.push_back("the lock file " + lock + " cannot be opened for writing");
    } else {
        std::printf("Lock file:     made at the first game\n");
    }

    // A socket exists only in the program the board starts: what a socket
    // entry will get can be seen only by calling the board.
    const bool socketEntry = session.dropFileFormat == kFormatDoor32Sys ||
                             switches.socketFd != -1 || switches.connectPort != 0 ||
                             switches.noTelnet;
    // This is treated as a socket entry when the drop file is DOOR32.SYS or any socket-related
    // switch was given.
    if (socketEntry)
        std::printf(
            "\nA socket entry: the board hands the caller's socket only to the program it\n"
            "starts, so no shell can show the line this entry gets. Call the board and\n"
            "open the entry once: gorvant.log then has a line for that session with the\n"
            "drop file, the kind of line and why, telnet on or off and the character set\n"
            "(and the board's own log the command line as it filled it in).\n");

    // Returns 0 in two cases: sound with the drop file still to come, or sound with a session that
    // would start. Otherwise each problem is printed with C1 control bytes dropped, and the status
    // is 1.
    if (problems.empty() && dropLater) {
        std::printf(
            "\nThe entry is sound. The drop file is checked at the first call: the board\n"
            "writes it when a caller opens the entry, and that call's \"session start\" line\n"
            "in gorvant.log says it was read (or the log names what was wrong with it).\n");
        return 0;
    }
    if (problems.empty()) {
        std::printf("\nA session would start.\n");
        return 0;
    }
    std::printf("\nProblems:\n");
    for (const std::string& problem : problems)
        std::printf("  - %s\n", dropC1Controls(problem).c_str());
    return 1;
}
}  // namespace

// Runs through runCommand, so an exception that checkBody throws prints a message and returns 1
// instead of ending the process.
int checkCommand(const std::vector<std::string>& args) {
    return runCommand("--check", [&] { return checkBody(args); });
}
