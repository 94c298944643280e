// The inter-board league: boards of one FTN network send their standings to a
// hub through their own mailer, and the hub sends the merged league table
// back. The door only writes files into the mailer's outbound and reads
// files from its inbound.
//
// The core (addresses, LEAGUE.CFG, packets with their HMAC-SHA-256
// signature, the hub's standings, the merge, the league table and its
// bulletins) is pure: bytes in, values out. The exchange with the file system
// is in exchange.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/session.h"

namespace league {

using i64 = std::int64_t;

inline constexpr const char* kConfigName = "LEAGUE.CFG";
inline constexpr const char* kStateName = "LEAGUE.DAT";      // season and sequence numbers
inline constexpr const char* kStandingsName = "LEAGUE.STD";  // hub: each board's newest results
inline constexpr const char* kTableName = "LEAGUE.TBL";      // the newest league table
inline constexpr const char* kBulletinName = "League.BLT";   // plain; ANSI: LeagueG.BLT
inline constexpr const char* kStagingFolder = "league.out";  // packets waiting for the outbound
inline constexpr const char* kBadFolder = "bad";
inline constexpr std::size_t kMaxPacketBytes = 256 * 1024;
inline constexpr std::size_t kMaxNameBytes = 60;
inline constexpr std::size_t kTopEntries = 10;
inline constexpr int kDefaultTableDays = 14;  // a table older than this is not offered
inline constexpr std::size_t kBadKept = 100;  // refused packets kept in bad/

// ---- FTN addresses ---------------------------------------------------------------
struct Address {
    int zone = 0, net = 0, node = 0, point = 0;
    bool operator==(const Address&) const = default;
};
// zone:net/node or zone:net/node.point, each part a decimal number (zone
// 1..32767, net and node 0..32767, point 0..32767).
std::optional<Address> parseAddress(const std::string& text);
std::string addressText(const Address& address);
// The address as a file-name part: zone-net-node-point.
std::string addressTag(const Address& address);

// ---- LEAGUE.CFG --------------------------------------------------------------------
enum class Role { hub, member };
struct MemberBoard {
    Address address;
    std::string key;
    std::string name;
};
struct Config {
    std::string league;
    Address address;
    std::string boardName;
    Role role = Role::member;
    Address hub;
    std::string outbound, inbound;
    std::string key;                   // a member's own key
    std::vector<MemberBoard> members;  // a hub's member boards
    int tableDays = kDefaultTableDays;  // table-days: the age at which a table is no longer offered
};
// Reads the text of LEAGUE.CFG. `problems` receives what is wrong in plain
// words (empty: the file is in order). A key never appears in a problem.
Config parseConfig(const std::string& text, std::vector<std::string>& problems);
// The key shared with a board (a hub's member key, or a member's own key for
// the hub); null when the board is not in the league.
const std::string* keyFor(const Config& config, const Address& board);
// The board's name as the league shows it.
std::string boardNameFor(const Config& config, const Address& board);

// ---- Packets ---------------------------------------------------------------------------
struct Player {
    std::string name;
    i32 money = 0;
    std::string date;  // mm-dd-yyyy, the player's last game
    bool operator==(const Player&) const = default;
};
struct TableBoard {
    Address address;
    i64 season = 0;
    std::string time;  // the board's newest results, yyyy-mm-dd hh:mm:ss
    std::string name;
    bool operator==(const TableBoard&) const = default;
};
struct TableEntry {
    Address board;
    i32 money = 0;
    std::string name;
    bool operator==(const TableEntry&) const = default;
};
enum class Kind { results, table };
struct Packet {
    Kind kind = Kind::results;
    std::string league;
    Address from, to;
    i64 season = 0;  // results: the sender's season
    i64 sequence = 0;
    std::string time;                 // yyyy-mm-dd hh:mm:ss
    std::vector<Player> players;      // results
    std::vector<TableBoard> boards;   // table
    std::vector<TableEntry> entries;  // table, best first
};

// A name as the league keeps it: control bytes (C0, DEL, 155) dropped, a
// double quote made a single one, at most kMaxNameBytes bytes.
std::string safeName(const std::string& name);
// The packet as text, signed with the key (CR LF line ends).
std::string writePacket(const Packet& packet, const std::string& key);
// The packet's unique file name: sender, addressee and sequence number.
std::string packetFileName(const Packet& packet);
// True for a name of that form (any case).
bool isPacketFileName(const std::string& name);

struct ReadResult {
    bool ok = false;
    std::string why;  // when not ok, in plain words
    Packet packet;
};
// Reads a packet's text: size, form and every record. The signature is only
// checked by `verifyPacket`, with the key of the sender the text names.
ReadResult readPacket(const std::string& bytes);
// True when the packet's signature line is the HMAC-SHA-256 of everything
// before it under this key (compared in constant time).
bool verifyPacket(const std::string& bytes, const std::string& key);
// The HMAC-SHA-256 of the bytes as 64 lower-case hex digits.
std::string signatureOf(const std::string& bytes, const std::string& key);

// ---- Sequence numbers --------------------------------------------------------------------
// The seconds from 1970-01-01 00:00:00 to a time yyyy-mm-dd hh:mm:ss (0 when
// the text is not such a time).
i64 secondsOf(const std::string& time);
// The sequence number of the next packet a board sends at `time`: the clock's
// seconds, or one more than the last one sent when that is higher. A board
// that lost LEAGUE.DAT (and so its last number) still numbers above every
// packet it sent before, as long as its clock runs forward.
i64 nextSequence(i64 last, const std::string& time);

// The players a results packet carries: those of the board that the league
// table can show, the kTopEntries best by money (ties in ledger order).
std::vector<Player> bestPlayers(const std::vector<Player>& ledger);

// How far ahead of this board's clock a packet's number or time may be: the
// clocks of two boards differ a little, never by more than a day.
inline constexpr i64 kClockSlackSeconds = 86400;
// A table of `time` is too old to offer at `now` when it is `days` days
// old or more; one dated more than the slack ahead of `now` is stale too (a
// clock that ran ahead made it).
bool tableTooOld(const std::string& time, const std::string& now, int days);
// Why a packet is refused for coming from the future (numbered or dated more
// than the slack ahead of `now`), or "" when it is not: once taken, such a
// number would keep out every later packet of its board until that day.
std::string aheadOfClock(const Packet& packet, const std::string& now);

// ---- The hub's standings and the merge -----------------------------------------------
struct BoardStanding {
    Address address;
    i64 season = 0;
    i64 sequence = 0;
    std::string time;
    std::vector<Player> players;
    bool operator==(const BoardStanding&) const = default;
};
// A board taken out of the league: its standing is gone; the sequence number
// of its last results is kept, so that a replay of an old packet is refused
// if the board is added again.
struct LeftBoard {
    Address address;
    i64 sequence = 0;
    bool operator==(const LeftBoard&) const = default;
};
struct Standings {
    std::vector<BoardStanding> boards;
    std::vector<LeftBoard> left;
};
std::string writeStandings(const Standings& standings);
// False when the text is not a standings file as written above.
bool readStandings(const std::string& bytes, Standings& out);

enum class Merge { merged, stale };
// Takes a member's results packet in: it replaces that board's standing when
// its sequence number is higher than the one kept (or the one of the board's
// last results before it left); otherwise nothing changes. Only the board's
// best players are kept.
Merge mergeResults(Standings& standings, const Packet& results);
// The standings of boards no longer in the configuration leave for good.
// True when one left.
bool dropRemovedBoards(Standings& standings, const Config& hub);

// The league table: the boards in the league (the hub first, then the members
// in the configuration's order; boards that left are not shown) and the ten
// best players across them, best first (ties keep board and ledger order).
Packet buildTable(const Config& hub, const Standings& standings, const BoardStanding& hubOwn,
                  i64 sequence, const std::string& time);
// Two tables show the same standings (sequence, addressee and time aside).
bool sameStandings(const Packet& a, const Packet& b);

// ---- Bulletins --------------------------------------------------------------------------
struct Bulletins {
    std::string plain, ansi;
};
// The plain and the ANSI league bulletin of a table: title, the time of the
// exchange, the ten best with their boards and money, then each board with
// its current season.
Bulletins buildBulletins(const Packet& table);
// yyyy-mm-dd hh:mm:ss as the bulletins show it: "mm-dd-yyyy at hh:mm".
std::string exchangeTimeText(const std::string& time);

// The board's own players as the game's ledger holds them, asked for only
// when a packet or table is made. The game supplies it: the league knows
// nothing of the ledger's file.
using BoardPlayers = std::vector<Player> (*)();
// Told, with the folder's lock still held, when a run changed what the board
// shows of the league (a new table kept, the hub's standings merged, a
// resend). The program supplies it (the web pages); nullptr tells nobody.
using TableChanged = void (*)();

}  // namespace league

// ---- Entry points and hooks of the door ----------------------------------------------------
// After a finished game's ledger commit, with the folder lock held: a member
// queues its newest results packet for the hub (only the newest waits); the
// hub publishes its table and queues it for every member when it changed; a
// new season counts up. Without LEAGUE.CFG nothing happens. A failure here is
// logged and never ends the caller's session: a packet that cannot be handed
// to the mailer waits in league.out/.
void leagueAfterGame(bool newSeason, league::BoardPlayers board);
// "Would you like to see the League Top Ten?": shown when the board is in a
// league and has a league table.
void offerLeagueTopTen(const std::string& ask);
// gorvant --league: takes the packets from the inbound (hub: merges and sends
// the table back; member: keeps the newest table). With `resend`, the newest
// standings go again (a member's results, the hub's table) even when nothing
// changed. Returns the exit code.
int runLeagueExchange(league::BoardPlayers board, bool resend = false,
                      league::TableChanged changed = nullptr);
// gorvant --league-check: says what is wrong with LEAGUE.CFG. Returns the exit code.
int runLeagueCheck();
