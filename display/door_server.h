// A door folder set up for a door server: its callers come from many boards,
// each named "[TAG]name" (core/board_tag.h). The folder's BOARDS.CFG turns
// the mode on and names the boards; without it names are taken as they
// come, brackets and all.
//
// Every place that shows a player among others (the top ten, the bulletins,
// the node list, the web pages) shows `displayName`; the caller's own
// screens show `playerName`. Both take a name as the door keeps it
// (callerName(), a ledger record, winner.dat).
#pragma once

#include <string>

// The file in the door folder that turns door-server mode on.
inline constexpr const char* kBoardsFile = "BOARDS.CFG";

// Door-server mode: BOARDS.CFG is in the door folder (the current folder).
// Read once a process; a file that is there but cannot be read is logged
// and counts as there (the names are then shown by their tags).
bool doorServerMode();

// A player's board: its name from BOARDS.CFG, else the tag itself; empty for
// a name without a tag or outside door-server mode.
std::string boardOf(const std::string& name);
// The tag of the player's board in upper case ("" as for boardOf).
std::string boardTagOf(const std::string& name);
// The player's name without the tag (in door-server mode), else the name.
std::string playerName(const std::string& name);
// The player with their board, "Jane (Alpha BBS)", in door-server mode; the
// name as it is otherwise.
std::string displayName(const std::string& name);

// Forgets what was read (tests, or a command that changes folder).
void resetDoorServerMode();
