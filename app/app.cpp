// The program: the sysop's commands by their switch, otherwise a caller's
// game on the real platform, with every way the program ends brought back
// here as an exit code.
#include "app/app.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "display/display.h"
#include "door/door.h"
#include "door/node_monitor.h"
#include "game/game.h"
#include "gamedata/gamedata.h"
#include "league/league.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/identity.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/system_log.h"
#include "web/web.h"

namespace {
int codeForException(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) return 7;     // Out of Memory
    if (dynamic_cast<const std::out_of_range*>(&e)) return 9;  // Subscript out of range
    return 5;                                                  // Illegal Function Call
}

int reportUnexpected(int code) {
    try {
        reportError(code, 0);
    } catch (const ProgramEnd& end) {
        return end.exitCode != 0 ? end.exitCode : 1;
    } catch (...) {
    }
    std::fprintf(stderr, "gorvant: %s\n", errorMessage(code).c_str());
    return 1;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool digitsOnly(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// The door folder a command works in ("" for none): the folder whose owner
// root becomes before anything is opened.
std::string commandFolder(const std::string& command, const std::vector<std::string>& rest) {
    if (command == "--help" || command == "--version") return "";
    if (command == "--setup") {
        static const std::vector<std::string> withValue = {"--nodes", "--bbs", "--data", "--user"};
        for (std::size_t k = 0; k < rest.size(); ++k) {
            bool valued = false;
            for (const std::string& w : withValue) valued = valued || rest[k] == w;
            if (valued) {
                ++k;
            } else if (rest[k].rfind("--", 0) != 0) {
                return rest[k];
            }
        }
        return "";
    }
    if (command == "--bulletins" || command == "--publish") return rest.empty() ? "." : rest[0];
    if (command == "--questions") {
        for (std::size_t k = 0; k + 1 < rest.size(); ++k)
            if (rest[k] == "--write") return folderOf(rest[k + 1]);
        return rest.empty() ? "." : folderOf(rest[0]);
    }
    if (command == "--nodes") return rest.empty() ? "." : rest[0];
    if (command == "--monitor") {
        if (rest.size() >= 2) return rest[0];
        return rest.size() == 1 && !digitsOnly(rest[0]) ? rest[0] : ".";
    }
    return ".";  // a caller's session, --check, --league, --league-check
}

// Commands that write nothing in the folder: they tell whom they run as on
// the terminal only.
bool writesNothing(const std::string& command, const std::vector<std::string>& rest) {
    if (command == "--questions")
        return std::find(rest.begin(), rest.end(), "--write") == rest.end();
    return command == "--check" || command == "--nodes" || command == "--monitor" ||
           command == "--league-check";
}

// A line of the door's log in `folder` (the wall clock's time).
void logIn(const std::string& folder, const std::string& text) {
    if (!platform.clock) {
        platform.ownedClock = std::make_unique<RealClock>();
        platform.clock = platform.ownedClock.get();
    }
    const std::string path = (folder.empty() || folder == "." ? "" : folder + "/") + "gorvant.log";
    if (files::append(path, doorLogLine(text)) != 0) systemLog(text);
}

// Root acts in a board user's folder only as that user. Returns -1 to go on,
// or the exit code of a refusal.
int actAsFolderOwner(const std::string& command, std::vector<std::string>& rest) {
    if (command == "--setup") return -1;  // decides for itself (--user)
    const bool sysop = command.rfind("--", 0) == 0;
    identity::Change change;
    if (command == "--check") {
        for (std::size_t k = 0; k + 1 < rest.size(); ++k) {
            if (rest[k] != "--user") continue;
            const std::string name = rest[k + 1];
            rest.erase(rest.begin() + static_cast<long>(k), rest.begin() + static_cast<long>(k) + 2);
            change = identity::becomeUser(name);
            if (!change.became && !change.failed) return -1;  // --user root
            break;
        }
    }
    const std::string folder = commandFolder(command, rest);
    if (!change.became && !change.failed) {
        if (folder.empty()) return -1;
        change = identity::becomeFolderOwner(folder);
    }
    if (change.failed) {
        if (!sysop) systemLog("refused to start: " + change.text);
        std::fprintf(stderr, "gorvant%s%s: %s\n", sysop ? " " : "", sysop ? command.c_str() : "",
                     change.text.c_str());
        return 2;
    }
    if (!change.became) return -1;
    if (sysop) std::fprintf(stderr, "gorvant %s: %s\n", command.c_str(), change.text.c_str());
    if (!sysop || !writesNothing(command, rest)) logIn(folder, change.text);
    return -1;
}
}  // namespace

int gorvantMain(int argc, char** argv) {
    const std::string command = argc >= 2 ? argv[1] : "";
    std::vector<std::string> rest(argv + (argc >= 2 ? 2 : argc), argv + argc);
    // Run as root in a folder that another user owns, every command becomes
    // that user first.
    const int refused = actAsFolderOwner(command, rest);
    if (refused >= 0) return refused;
    // Whatever changes the standings (a game's end, results folded in) puts
    // them on the web too, when the door folder names a web folder.
    setStandingsChanged(&web::publishInBackground);
    auto leagueChanged = [] { web::publishAfterChange(); };
    if (command == "--setup") return setupCommand(rest);
    if (command == "--check") return checkCommand(rest);
    if (command == "--bulletins") return bulletinsCommand(rest);
    if (command == "--questions") return questionsCommand(rest);
    if (command == "--publish") return publishCommand(rest);
    if (command == "--league" && argc == 3 && std::string(argv[2]) == "resend")
        return runLeagueExchange(&leagueLedgerPlayers, true, leagueChanged);
    if (argc == 2) {
        std::string only = argv[1];
        if (only == "--help") {
            printHelp();
            return 0;
        }
        if (only == "--league") return runLeagueExchange(&leagueLedgerPlayers, false, leagueChanged);
        if (only == "--league-check") return runLeagueCheck();
        if (only == "--version") {
            std::printf("gorvant %s\n", GORVANT_VERSION_TEXT);
            return 0;
        }
    }
    if (command == "--nodes" && argc <= 3)
        return runCommand("--nodes", [&] { return nodesCommand(argc, argv); });
    if (command == "--monitor" && argc <= 4)
        return runCommand("--monitor", [&] { return monitorCommand(argc, argv); });
    try {
        // The wall clock and no sysop console yet (start-up picks the line
        // and the console), with the hang-up signals caught.
        useRealPlatform();

        std::string commandLine;
        for (int k = 1; k < argc; ++k) {
            if (k > 1) commandLine += ' ';
            commandLine += argv[k];
        }
        door.commandLine = commandLine;
        runGame();
    } catch (const ProgramEnd& end) {
        closeLocalView();
        return end.exitCode;
    } catch (const std::exception& e) {
        const int code = reportUnexpected(codeForException(e));
        closeLocalView();
        return code;
    } catch (...) {
        const int code = reportUnexpected(5);
        closeLocalView();
        return code;
    }
    closeLocalView();
    return 0;
}
