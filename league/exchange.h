// The league's files: LEAGUE.CFG and LEAGUE.DAT in the door folder, packets
// waiting in league.out/ and in the mailer's outbound, refused ones in bad/.
// Used by the end of a game, gorvant --league and gorvant --league-check.
#pragma once

#include <string>
#include <vector>

#include "league/league.h"

namespace league {

// This board's counters, LEAGUE.DAT.
struct State {
    i64 season = 1;
    i64 sequence = 0;  // the last packet this board sent
    std::string time;  // the last change of this board's ledger
};

// How a failure of a file operation is met: by default it is reported (the
// error report ends the program, as for every command). While a
// QuietFailures lives (the end of a game, the offer of the table) it is only
// logged, and the operation says it failed.
class QuietFailures {
  public:
    QuietFailures();
    ~QuietFailures();
    QuietFailures(const QuietFailures&) = delete;
    QuietFailures& operator=(const QuietFailures&) = delete;

  private:
    bool outer_;
};
// A failure's text: "Permission denied, error 70", and with the path
// "Permission denied (error 70) at PATH".
std::string errorText(int code);
std::string failureText(int code, const std::string& path);
// False for code 0; otherwise reports or logs the failure and returns true.
bool failed(int code, const std::string& path);
// A file of the door folder read or replaced; false when that failed.
bool readDoorFile(const std::string& name, std::string& bytes);
bool replaceDoorFile(const std::string& name, const std::string& bytes);
// Removes a file (one already gone is fine); false, reported or logged, when
// that failed.
bool removeFile(const std::string& path);

// True with the configuration when LEAGUE.CFG exists and is in order; the
// problems otherwise (none when the file is absent).
bool loadConfig(Config& config, std::vector<std::string>& problems, bool& present);
State loadState();
bool saveState(const State& state);
// The hub's LEAGUE.STD (empty when there is none); false when it cannot be
// read or is not a standings file.
bool loadStandings(Standings& standings);
// The table this board holds, LEAGUE.TBL (`present` false when there is none).
Packet storedTable(bool& present);
// LEAGUE.TBL and the league bulletins replaced by a new table.
bool publishTable(const std::string& tableBytes, const Packet& table);
// Now as yyyy-mm-dd hh:mm:ss.
std::string nowText();

// The mailer's outbound folder for a board and the flow file's base name
// (BSO: net and node in hex, points in their own folder, other zones in
// outbound.zzz).
struct FlowPlace {
    std::string folder, base;
};
FlowPlace flowPlace(const Config& config, const Address& to);

// Stages the packet as the only one waiting for its addressee, then hands it
// to the mailer when the link is not busy.
void queuePacket(const Config& config, const Packet& packet, const std::string& key);
// Hands the newest staged packet for a board to the mailer, if any. A link
// that is busy, or an outbound this user cannot write, leaves it waiting.
void flushStaged(const Config& config, const Address& to);

// A member: its best standings go to the hub under a new sequence number.
void sendResults(const Config& config, State& state, BoardPlayers board);
// The hub: the table of the standings and its own ledger is published and
// queued for every member when it changed (or with `force`). The hub's
// counters are the caller's: saved here once, when a table goes or when the
// caller changed them (`stateChanged`).
void sendTable(const Config& config, const Standings& standings, State& state,
               bool stateChanged, bool force, BoardPlayers board);

}  // namespace league
