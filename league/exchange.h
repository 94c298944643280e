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

// True with the configuration when LEAGUE.CFG exists and is in order; the
// problems otherwise (none when the file is absent).
bool loadConfig(Config& config, std::vector<std::string>& problems, bool& present);
State loadState();
void saveState(const State& state);
// This board's ledger as the league sees it (the sentinel left out).
std::vector<Player> ledgerPlayers();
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
// Hands the newest staged packet for a board to the mailer, if any.
void flushStaged(const Config& config, const Address& to);

}  // namespace league
