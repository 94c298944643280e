// The settlement of a game, the two save paths and the BBS Bowl with its new
// season: the caller's standing as the ledger holds it, and this game's
// results committed to the ledger (gamedata/) when the game ends.
#include <climits>

#include "bulletins/bulletins.h"
#include "core/text.h"
#include "display/display.h"
#include "door/door.h"
#include "game/game.h"
#include "gamedata/gamedata.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {
// The name the caller's record may still be kept under from before the
// present marks (his name itself when it needs no mark).
std::string formerStoredName() {
    return storedName(formerCallerNameFrom(session.fullName, session.userRecordNumber));
}
}  // namespace

void loadStanding() {
    std::vector<LedgerRecord> records = readLedger();
    const bool sentinelLast = isSentinel(records.back());
    const std::size_t players = ledgerPlayers(records);
    if (const auto k = findStanding(records, players, storedName(callerName()), formerStoredName())) {
        game.money = records[*k].money;
        game.lastPlayDate = records[*k].date;
        game.newPlayer = " ";
        return;
    }
    game.money = 0;
    // A new caller meets the sentinel's date; a ledger without one gives no date.
    game.lastPlayDate = sentinelLast ? records.back().date : std::string();
    game.newPlayer = "Y";
}

void loadWinner() {
    std::vector<std::string> values = readDataFile("winner.dat");
    if (values.empty()) reportError(files::kPastEnd, 0);
    game.lastWinner = storedName(values[0]);  // shown on the welcome screen
}

void addEarnings() {
    if (game.earningsAdded) return;
    long long money = game.money;
    if (game.puterScore < game.callerScore)
        money += static_cast<long long>(game.callerScore - game.puterScore) * 10;
    else
        money += 10;
    if (money > INT32_MAX) money = INT32_MAX;
    game.money = static_cast<i32>(money);
    game.earningsAdded = true;
}

namespace {
// The ledger with this caller's money and today's date, the rotation counter,
// Nextnew.dat and the top ten, committed as one in one turn of the directory
// lock; kept pending when the lock does not come in time.
void commitStandings() {
    const std::vector<PendingResult> mine{
        {kGameResult, storedName(callerName()), game.money, clockDateText(), wallClockNs(),
         formerStoredName()}};
    bool kept = false;
    {
        files::DirLock lock;
        if (lock.error() != 0) {
            kept = true;
        } else if (!commitResults(mine, {game.questionIndex, true})) {
            game.resultsCommitted = true;
            keepPending(mine, 0);
            reportError(kBadLedger, 0);
        }
        game.bestScoreRecorded = true;
        game.resultsCommitted = true;
        if (kept) keepPending(mine, lock.error());
    }
}

std::vector<PendingResult> bowlResult() {
    return {{kBowlResult, storedName(game.lastWinner), game.money, clockDateText(), wallClockNs()}};
}

// The winner's best score in the top ten before the offer shows it. False when
// the lock did not come in time: the bowl win is then kept pending whole.
bool recordWinnersBestScore() {
    if (game.bestScoreRecorded) return true;
    files::DirLock lock;
    game.bestScoreRecorded = true;
    if (lock.error() != 0) {
        game.resultsCommitted = true;
        keepPending(bowlResult(), lock.error());
        return false;
    }
    recordBestScoreLocked(game.money);
    return true;
}

// The new season of a bowl win, the winner and the rotation counter.
void commitBowlWin() {
    const std::vector<PendingResult> mine = bowlResult();
    files::DirLock lock;
    game.resultsCommitted = true;
    if (lock.error() != 0) {
        keepPending(mine, lock.error());
    } else if (!commitResults(mine, {game.questionIndex, false})) {
        keepPending(mine, 0);
        reportError(kBadLedger, 0);
    }
}
}  // namespace

void settleLeftGame() {
    if (!game.firstQuestionAsked || game.resultsCommitted) return;
    if (game.questionsAnswered >= 16) addEarnings();
    if (game.earningsAdded && game.money >= kBowlGoal) {
        game.lastWinner = callerName();
        if (recordWinnersBestScore()) commitBowlWin();
        return;
    }
    commitStandings();
}

void settleGame() {
    addEarnings();
    if (game.money >= kBowlGoal) {
        game.lastWinner = callerName();
        winBowl();
    }
    saveStandings();
}

void saveStandings() {
    commitStandings();
    offerTopTen("Y");
    clearScreen(0);
    session.ansiGraphics = 0;
    doorExit("Y");
}

void winBowl() {
    clearScreen(0);
    showScreenFile("Winbowl.ans", 1, 1);
    clearScreen(0);
    const bool recorded = recordWinnersBestScore();
    offerTopTen("Y");
    if (recorded) commitBowlWin();
    session.ansiGraphics = 0;
    doorExit("Y");
}
