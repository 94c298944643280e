// The top-ten list: its data file (<base>.BUL), the plain bulletin
// (<base>.BLT) and the ANSI bulletin, ranking, and the offer to show it.
#pragma once

#include <array>
#include <string>

#include "session/session.h"

struct TopTenList {
    std::array<i32, 11> scores{};        // 1..10 used, best first
    std::array<std::string, 11> names;   // 1..10 used
};

// The three files as written by `writeTopTen`.
struct TopTenFiles {
    std::string data, plain, ansi;
};

// Name of the data file: the bulletin base name, trimmed, then ".BUL".
std::string topTenDataFileName();
// The contents of the three files for a list, stamped with a date
// ("mm-dd-yyyy") and a time ("hh:mm"), or with a subtitle of its own in
// place of the stamp. A door server's players are shown with their boards
// (displayName); the data file keeps the names as they are.
TopTenFiles buildTopTenFiles(const TopTenList& list, const std::string& date,
                             const std::string& time, const std::string& subtitle = "");

// Reads the list (creating or repairing the data file first); sets
// door.bulletinTextFile.
void loadTopTen(TopTenList& list);
// Writes the data file and both bulletins.
void writeTopTen(const TopTenList& list);
// Enters the caller's score (keeping each caller's best) and rewrites the files.
void recordBestScore(i32 score);
// The same, for a caller that already holds the directory's lock.
void recordBestScoreLocked(i32 score);
// Enters one player's score into the list as the end of a game does: a
// player keeps their best, a new score goes above the ones it beats.
void enterBestScore(TopTenList& list, const std::string& name, i32 score);
// Asks the caller (when ask is "Y") and shows the plain bulletin in colour.
// Then, for a door server's caller, the same for the home board's players
// (when a supplier is set), and on a board in a league for the league's top
// ten.
void offerTopTen(const std::string& ask);
// Gives the caller's home board (its name) and the ten best of its players,
// or false when the caller has none (or the list cannot be had).
using OwnBoardTopTen = bool (*)(std::string& board, TopTenList& list);
// The game sets it at its start; a state reset clears it.
void setOwnBoardTopTen(OwnBoardTopTen supplier);
// Asks (when ask is "Y") and shows a board's own list.
void offerOwnBoardTopTen(const std::string& ask, const std::string& board, const TopTenList& list);
// The board's own list alone.
void offerBoardTopTen(const std::string& ask);
