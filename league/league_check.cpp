// gorvant --league-check: says in plain words what is wrong with LEAGUE.CFG
// (and whether the mailer's folders are there). Keys are never shown.
#include <cstdio>

#include "door/door.h"
#include "league/exchange.h"
#include "platform/files.h"
#include "platform/program_end.h"

using namespace league;

int runLeagueCheck() {
    try {
        useRealPlatform();
        Config config;
        std::vector<std::string> problems;
        bool present = false;
        loadConfig(config, problems, present);
        if (!present) {
            std::printf("No LEAGUE.CFG in this folder: the board is in no league.\n");
            return 1;
        }
        for (const auto* folder : {&config.outbound, &config.inbound}) {
            if (folder->empty()) continue;
            std::string path = files::posixPath(*folder);
            if (!files::isDirectory(path))
                problems.push_back("the folder " + path + " (" +
                                   (folder == &config.outbound ? "outbound" : "inbound") +
                                   ") does not exist");
        }
        if (!problems.empty()) {
            for (const std::string& p : problems) std::printf("LEAGUE.CFG: %s\n", p.c_str());
            return 1;
        }
        std::printf("LEAGUE.CFG is in order: league \"%s\", this board %s (%s) is the %s",
                    config.league.c_str(), addressText(config.address).c_str(),
                    config.boardName.c_str(), config.role == Role::hub ? "hub" : "member");
        if (config.role == Role::hub)
            std::printf(" of %zu member boards.\n", config.members.size());
        else
            std::printf(" of hub %s.\n", addressText(config.hub).c_str());
        return 0;
    } catch (const ProgramEnd& end) {
        return end.exitCode != 0 ? end.exitCode : 1;
    }
}
