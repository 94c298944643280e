// gorvant --publish DIR [WEBDIR]: the board's standings written for the web
// without a caller, for a nightly event: into the web folder that DIR's
// WEB.CFG names, or with WEBDIR into that folder once, whatever WEB.CFG says.
// The end of a game starts one on its door folder. Pending results are
// folded in first; then, under the web folder's lock, every file is replaced
// atomically.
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
int publishBody(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "gorvant --publish: a door folder and at most one web folder "
                             "(see gorvant --help)\n");
        return 2;
    }
    // The web folder as given, before the door folder is entered.
    std::string webFolder;
    if (args.size() == 2) {
        char* real = ::realpath(args[1].c_str(), nullptr);
        if (!real) {
            std::fprintf(stderr, "gorvant --publish: no web folder %s: %s\n", args[1].c_str(),
                         std::strerror(errno));
            return 2;
        }
        webFolder = real;
        std::free(real);
    }
    if (::chdir(args[0].c_str()) != 0) {
        std::fprintf(stderr, "gorvant --publish: cannot enter %s: %s\n", args[0].c_str(),
                     std::strerror(errno));
        return 2;
    }
    try {
        useRealPlatform();
        setDoorIdentity();
        const web::Setting setting = web::readSetting();
        if (webFolder.empty()) webFolder = setting.folder;
        if (webFolder.empty()) {
            std::fprintf(stderr, "gorvant --publish: %s names no web folder (a line \"folder "
                                 "PATH\"), and none was given\n",
                         web::kSettingName);
            return 2;
        }
        // Results left pending go into the ledger first (in a short turn of
        // the door folder's lock); the writing itself holds only the web
        // folder's lock, so no game's end waits for it.
        setStandingsChanged(nullptr);
        foldPendingResults();
        if (web::publishInto(webFolder, setting.boardName) != 0) {
            std::fprintf(stderr,
                         "gorvant --publish: the standings cannot be written into %s (see "
                         "gorvant.log)\n",
                         webFolder.c_str());
            return 1;
        }
        std::printf("Wrote %s, %s, %s and %s into %s.\n", web::kPageName, web::kFragmentName,
                    web::kJsonName, web::kTextName, webFolder.c_str());
        return 0;
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "gorvant --publish: failed (see TULVEX.ERR and gorvant.log)\n");
        return end.exitCode != 0 ? end.exitCode : 1;
    }
}
}  // namespace

int publishCommand(const std::vector<std::string>& args) {
    return runCommand("--publish", [&] { return publishBody(args); });
}
