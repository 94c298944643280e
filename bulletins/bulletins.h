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
// ("mm-dd-yyyy") and a time ("hh:mm").
TopTenFiles buildTopTenFiles(const TopTenList& list, const std::string& date,
                             const std::string& time);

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
// Then, on a board in a league, the same for the league's top ten.
void offerTopTen(const std::string& ask);
// The board's own list alone.
void offerBoardTopTen(const std::string& ask);
