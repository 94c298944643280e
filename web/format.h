// The board's standings for the web, from plain values: the page, the
// fragment a board's own page includes, the JSON for other sites, the plain
// ASCII text, the race to the Bowl as SVG and the top ten's ANSI frame as
// HTML. Pure: values in, text out.
//
// Every name from outside (players, boards, the board's own name) is CP437
// bytes as the door keeps them. It reaches the output only through
// `displayName` and the escapers below: filtered, CP437 made Unicode, and
// HTML or JSON escaped (the text file gets ASCII look-alikes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace web {

// The version of standings.json's form; a change that could break a reader
// gets a new number.
inline constexpr int kJsonFormat = 1;

struct Player {
    std::string name;  // as the ledger stores it
    std::int32_t money = 0;
    std::string date;  // "mm-dd-yyyy", the last game
};
struct LeagueBoard {
    std::string address, name;
    long long season = 0;
    std::string lastHeard;  // "yyyy-mm-dd hh:mm:ss"
};
struct LeagueEntry {
    std::string name, board;
    std::int32_t money = 0;
};
struct Standings {
    std::string doorName, version, boardName;
    std::string made;  // "yyyy-mm-dd hh:mm:ss"
    std::int32_t bowlGoal = 1000;
    long bowls = 0;
    std::string lastWinner, lastBowlDate;  // date "mm-dd-yyyy" or empty
    std::vector<Player> players;           // the whole standings, best first
    std::string topTenAnsi;                // the top ten's ANSI bulletin
    bool inLeague = false;
    std::string leagueName, tableTime;  // tableTime empty: no table yet
    std::vector<LeagueBoard> boards;
    std::vector<LeagueEntry> leagueTop;
};

// A player's name as every web file shows it (CP437 bytes): the one name
// filter, the length cap, and the case the bulletins give it; in a door
// server's folder the player with the board, "Jane (Alpha BBS)"
// (display/door_server.h). Every name shown goes through here.
std::string displayName(const std::string& stored);

// CP437 bytes as HTML text: each byte its Unicode character (so C1 bytes are
// CP437 letters, never controls), & < > " ' escaped, controls dropped.
std::string htmlText(const std::string& cp437);
// CP437 bytes as the inside of a JSON string (UTF-8; quotes, backslashes,
// controls and < > & escaped).
std::string jsonText(const std::string& cp437);
// CP437 bytes as printable ASCII (look-alikes for the rest, controls dropped).
std::string asciiText(const std::string& cp437);
// "mm-dd-yyyy" as "yyyy-mm-dd" (empty when it is not such a date).
std::string isoDate(const std::string& mmddyyyy);

// The players of a ledger in standings order: most money first, equal money
// in the ledger's order.
std::vector<Player> rankPlayers(std::vector<Player> ledger);

// The ANSI bytes as an 80-column CP437 terminal shows them: a <pre> of the
// rows written, each run of one colour a <span> with the PC colours' classes.
std::string ansiArtHtml(const std::string& ansi);
// The top ten's money against the Bowl's goal as an inline SVG.
std::string raceSvg(const Standings& s);

std::string fragmentHtml(const Standings& s);
// The whole page: the sysop's header, footer and style sheet around the
// fragment of the same standings (the style sheet inline).
std::string pageHtml(const Standings& s, const std::string& fragment, const std::string& header,
                     const std::string& footer, const std::string& css);
std::string standingsJson(const Standings& s);
std::string standingsText(const Standings& s);

// What the door writes for the sysop's files when they are missing.
extern const char* const kDefaultHeader;
extern const char* const kDefaultFooter;
extern const char* const kDefaultStyle;

}  // namespace web
