// A door server's caller and the home board's players: the ten best of the
// ledger whose names carry the caller's board tag.
#include "bulletins/bulletins.h"
#include "display/display.h"
#include "display/door_server.h"
#include "gamedata/gamedata.h"
#include "platform/files.h"

bool ownBoardStandings(std::string& board, TopTenList& list) {
    const std::string caller = callerName();
    const std::string tag = boardTagOf(caller);
    if (tag.empty()) return false;
    // The ledger as the game's end has just written it; one that cannot be
    // read exactly was already reported, and only this offer is left out.
    std::string bytes;
    std::vector<LedgerRecord> records;
    std::size_t badAt = 0;
    if (files::readAll(files::resolve("money.dat"), bytes) != 0 || !parseLedger(bytes, records, badAt))
        return false;
    list = TopTenList{};
    for (std::size_t k = 1; k <= 10; ++k) list.names[k] = "NO NAME";
    const std::size_t players = ledgerPlayers(records);
    for (std::size_t k = 0; k < players; ++k)
        if (boardTagOf(records[k].name) == tag) enterBestScore(list, records[k].name, records[k].money);
    board = boardOf(caller);
    return true;
}
