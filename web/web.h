// The board's standings on the web: index.html, standings.html (a fragment
// for the board's own page), standings.json and standings.txt, written into
// the web folder that WEB.CFG in the door folder names, whenever the
// standings change, and by gorvant --publish.
//
// The door folder is the working directory. Everything here runs with the
// door folder's lock held, so two writers never interleave; every file is
// replaced atomically (links followed only under the door's link rule). A
// web folder that cannot be written is logged and never stops the caller.
#pragma once

#include <string>
#include <vector>

#include "gamedata/gamedata.h"
#include "web/format.h"

namespace web {

// The setting in the door folder: a line "folder PATH" (and optionally
// "name BOARD NAME"); no file or no folder line: nothing is published.
inline constexpr const char* kSettingName = "WEB.CFG";

struct Setting {
    std::string folder;  // empty: none set
    std::string boardName;
};
Setting readSetting();

// The four files, and the sysop's three that are used but never overwritten.
inline constexpr const char* kPageName = "index.html";
inline constexpr const char* kFragmentName = "standings.html";
inline constexpr const char* kJsonName = "standings.json";
inline constexpr const char* kTextName = "standings.txt";
inline constexpr const char* kHeaderName = "header.html";
inline constexpr const char* kFooterName = "footer.html";
inline constexpr const char* kStyleName = "style.css";

// The standings as the web files show them, from the ledger's players and
// the door folder's other files (season, winner, league table).
Standings gatherStandings(const std::vector<LedgerRecord>& ledger, const std::string& boardName);

// Writes the four files into `folder` (the sysop's files written first when
// missing), with the ledger read as it stands. Writers take the web folder's
// own lock (gorvant.lck there) and read the ledger while they hold it, so
// the newest standings are always written last; the door folder's lock is
// not held for it. Returns 0 or the error code of the first failure, which
// is logged with the folder's name; nothing ends the program.
int publishInto(const std::string& folder, const std::string& boardName = "");

// After the standings changed: publishes into the folder WEB.CFG names;
// nothing without one (and nothing logged).
void publishAfterChange();
// The same for the end of a game: the writing runs in a process of its own
// (gorvant --publish on the door folder), detached from the caller's line,
// so that the caller never waits for it whatever the size of the ledger.
void publishInBackground();

}  // namespace web
