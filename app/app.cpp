// The program: the sysop's commands by their switch, otherwise a caller's
// game on the real platform, with every way the program ends brought back
// here as an exit code.
#include "app/app.h"

#include <cstdio>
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
#include "platform/platform.h"
#include "platform/program_end.h"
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
}  // namespace

int gorvantMain(int argc, char** argv) {
    const std::string command = argc >= 2 ? argv[1] : "";
    const std::vector<std::string> rest(argv + (argc >= 2 ? 2 : argc), argv + argc);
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
