// gorvant --bulletins [DIR]: the top-ten data file and both bulletins rebuilt
// from the standings ledger without a caller, for a board's nightly event.
// It works as the end of a game does: under the folder's lock, every file
// replaced atomically, the names and places entered by the same rule.
#include "bulletins/bulletins.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "admin/admin.h"
#include "display/display.h"
#include "door/door.h"
#include "gamedata/gamedata.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "web/web.h"

namespace {

// The list the ledger gives: every player's money entered in the ledger's
// order (the sentinel record left out).
TopTenList topTenFromLedger(const std::vector<std::string>& values) {
    if (values.empty() || values.size() % 3 != 0) reportError(files::kPastEnd, 0);
    TopTenList list;
    for (std::size_t k = 1; k <= 10; ++k) list.names[k] = "NO NAME";
    for (std::size_t k = 0; k + 2 < values.size(); k += 3) {
        if (values[k] == kSentinelName) continue;
        enterBestScore(list, values[k], numberValue(values[k + 1]));
    }
    return list;
}

}  // namespace

namespace {
int bulletinsBody(const std::vector<std::string>& args) {
    if (args.size() > 1) {
        std::fprintf(stderr, "gorvant --bulletins: one door folder at most (see gorvant --help)\n");
        return 2;
    }
    if (!args.empty() && ::chdir(args[0].c_str()) != 0) {
        std::fprintf(stderr, "gorvant --bulletins: cannot enter %s: %s\n", args[0].c_str(),
                     std::strerror(errno));
        return 2;
    }
    try {
        useRealPlatform();
        setDoorIdentity();
        // Results the nodes left pending are folded into the ledger first
        // (in a turn of the lock of their own), before the ledger is read.
        setStandingsChanged(nullptr);  // the web pages are written below, once
        foldPendingResults();
        {
            files::DirLock lock;
            if (lock.error() != 0) reportError(lock.error(), 0);
            files::DirFlushBatch flushOnce;
            TopTenList list;
            loadTopTen(list);  // the data file's first line names the plain bulletin
            list = topTenFromLedger(readDataFile("money.dat"));
            writeTopTen(list);
            web::publishAfterChange();  // when WEB.CFG names a web folder
        }
        doorLog("top-ten bulletins rebuilt from the ledger");
        std::printf("Rebuilt %s, %s and %s from the ledger.\n", topTenDataFileName().c_str(),
                    door.bulletinTextFile.c_str(), ansiBulletinName(door.bulletinTextFile).c_str());
        return 0;
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "gorvant --bulletins: failed (see TULVEX.ERR and gorvant.log)\n");
        return end.exitCode != 0 ? end.exitCode : 1;
    }
}
}  // namespace

int bulletinsCommand(const std::vector<std::string>& args) {
    return runCommand("--bulletins", [&] { return bulletinsBody(args); });
}
