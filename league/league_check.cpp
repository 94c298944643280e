// gorvant --league-check: says in plain words what is wrong with LEAGUE.CFG
// (and whether the mailer's folders are there and this user may write them
// and the door folder). Keys are never shown.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "door/door.h"
#include "league/exchange.h"
#include "platform/files.h"
#include "platform/program_end.h"

using namespace league;

namespace {

// The user's name from the password database, or "uid N" when it has none (uid 1001 without an
// entry gives "uid 1001"), so a problem line always names someone.
std::string userName(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw ? std::string(pw->pw_name) : "uid " + std::to_string(uid);
}

std::string groupName(gid_t gid) {
    const group* gr = ::getgrgid(gid);
    return gr ? std::string(gr->gr_name) : "gid " + std::to_string(gid);
}

// The folder's owner, group and mode as ls shows them: "ftn:ftn 0755".
std::string ownership(const std::string& path) {
    struct stat st {};
    // A folder that cannot be examined gives "", and the problem line then shows empty
    // parentheses.
    if (::stat(path.c_str(), &st) != 0) return "";
    char mode[8];
    // The mask keeps the permission bits together with setuid, setgid and sticky: mode 040755
    // prints "0755", a setgid group-writable folder "2775".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return userName(st.st_uid) + ":" + groupName(st.st_gid) + " " + mode;
}

// Whether this user may create and remove files in the folder; what to do if not.
void checkWritable(const std::string& path, const std::string& role, const std::string& why,
                   std::vector<std::string>& problems) {
    // AT_EACCESS tests with the effective ids, which are the ones that create files. W_OK and X_OK
    // are both asked for because adding or removing an entry needs write and search permission on
    // the folder.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return;
    const std::string user = userName(::geteuid());
    problems.push_back("the " + role + " " + path + " (" + ownership(path) +
                       ") cannot be written by " + user +
                       ", who runs this check; the user the door runs as must write it (" + why +
                       "): give " + user + " write access, for example by adding " + user +
                       " to the folder's group and making it group-writable (chmod 2775)");
}

}  // namespace

int runLeagueCheck() {
    try {
        useRealPlatform();
        Config config;
        std::vector<std::string> problems;
        bool present = false;
        // The result is not used: `present` and `problems` say all the check needs, and the folder
        // checks below add to the same list.
        loadConfig(config, problems, present);
        if (!present) {
            std::printf("No LEAGUE.CFG in this folder: the board is in no league.\n");
            return 1;
        }
        // Pointers, so comparing with &config.outbound tells which of the two folders is at hand.
        // A folder left empty in the configuration is not checked here.
        for (const auto* folder : {&config.outbound, &config.inbound}) {
            if (folder->empty()) continue;
            std::string path = files::posixPath(*folder);
            const bool out = folder == &config.outbound;
            if (!files::isDirectory(path))
                problems.push_back("the folder " + path + " (" + (out ? "outbound" : "inbound") +
                                   ") does not exist");
            else if (out)
                checkWritable(path, "outbound folder",
                              "it puts each packet and the flow file there", problems);
            else
                checkWritable(path, "inbound folder",
                              "gorvant --league removes each packet it takes from there", problems);
        }
        // "." is the door folder, the current working directory where LEAGUE.CFG was looked for.
        checkWritable(".", "door folder",
                      "LEAGUE.DAT, league.out/ and bad/ are there; run gorvant --league as the "
                      "door's user",
                      problems);
        // Any problem, from the file or from a folder, prints one line each and gives exit code 1.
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
        // A ProgramEnd carrying exit code 0 still returns 1, so a check stopped by a reported
        // error never reads as success.
        return end.exitCode != 0 ? end.exitCode : 1;
    }
}
