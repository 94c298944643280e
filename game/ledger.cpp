// The standings ledger (money.dat), the settlement of a game, the two save
// paths and the BBS Bowl with its new season.
//
// Every file that other nodes also rewrite is replaced atomically while the
// directory's lock is held, and only around one read-modify-write: the
// ledger is read again under the lock and this caller's change applied to
// what is there now, so two nodes finishing at once both keep their results.
#include <cerrno>
#include <climits>
#include <cstdio>

#include "bulletins/bulletins.h"
#include "display/display.h"
#include "door/door.h"
#include "game/game.h"
#include "league/league.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {
constexpr const char* kSentinelName = "dummy record";
constexpr const char* kSentinelDate = "11-03-1994";

struct LedgerRecord {
    std::string name;
    i32 money = 0;
    std::string date;
};

bool isSentinel(const LedgerRecord& record) { return record.name == kSentinelName; }

// The ledger's records; a missing, empty or cut-off ledger is a failure.
std::vector<LedgerRecord> readLedger() {
    std::vector<std::string> values = readDataFile("money.dat");
    if (values.empty() || values.size() % 3 != 0) reportError(files::kPastEnd, 0);
    std::vector<LedgerRecord> records;
    for (std::size_t k = 0; k + 2 < values.size(); k += 3)
        records.push_back({values[k], numberValue(values[k + 1]), values[k + 2]});
    return records;
}

std::string recordLine(const std::string& name, i32 money, const std::string& date) {
    return dataRecord({quotedValue(name), std::to_string(money), quotedValue(date)});
}

std::string numberLine(long value) { return std::to_string(value) + kCrLf; }

void holdLock(const files::DirLock& lock) {
    if (lock.error() != 0) reportError(lock.error(), 0);
}

// Deletes a file found whatever the case of its name; a missing one is fine.
void removeIfPresent(const std::string& name) {
    std::string path = files::resolve(name);
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) reportError(files::codeFromErrno(errno), 0);
}
}  // namespace

std::string storedName(const std::string& name) {
    std::string stored = filterName(name);
    for (char& c : stored)
        if (c == '"') c = '\'';
    return stored;
}

void loadStanding() {
    std::vector<LedgerRecord> records = readLedger();
    const bool sentinelLast = isSentinel(records.back());
    const std::size_t players = sentinelLast ? records.size() - 1 : records.size();
    const std::string key = storedName(callerName());
    for (std::size_t k = 0; k < players; ++k) {
        if (records[k].name == key) {
            game.money = records[k].money;
            game.lastPlayDate = records[k].date;
            game.newPlayer = " ";
            return;
        }
    }
    game.money = 0;
    // A new caller meets the sentinel's date; a ledger without one gives no date.
    game.lastPlayDate = sentinelLast ? records.back().date : std::string();
    game.newPlayer = "Y";
}

void loadWinner() {
    std::vector<std::string> values = readDataFile("winner.dat");
    if (values.empty()) reportError(files::kPastEnd, 0);
    game.lastWinner = filterName(values[0]);  // shown on the welcome screen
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
void commitStandings();
void commitNextNew();
void commitBowlWin();
}  // namespace

void settleLeftGame() {
    if (!game.firstQuestionAsked || game.resultsCommitted) return;
    if (game.questionsAnswered >= 16) addEarnings();
    if (game.earningsAdded && game.money >= 1000) {
        game.lastWinner = callerName();
        if (!game.bestScoreRecorded) {
            recordBestScore(game.money);
            game.bestScoreRecorded = true;
        }
        commitBowlWin();
        return;
    }
    commitStandings();
    commitNextNew();
}

void settleGame() {
    addEarnings();
    if (game.money >= 1000) {
        game.lastWinner = callerName();
        winBowl();
    }
    saveStandings();
}

namespace {
// The ledger with this caller's money and today's date, the rotation counter
// and the top ten, in one turn of the directory lock.
void commitStandings() {
    const std::string today = clockDateText();
    const std::string key = storedName(callerName());
    {
        files::DirLock lock;
        holdLock(lock);
        files::DirFlushBatch flushOnce;  // destroyed, and flushed, before the lock goes
        std::vector<LedgerRecord> records = readLedger();
        if (isSentinel(records.back())) records.pop_back();
        std::string ledger;
        bool written = false;
        for (const LedgerRecord& record : records) {
            if (record.name == key) {
                ledger += recordLine(key, game.money, today);
                written = true;
            } else {
                ledger += recordLine(record.name, record.money, record.date);
            }
        }
        // Read afresh under the lock, the ledger decides whether the caller
        // still needs a record of their own.
        if (!written) ledger += recordLine(key, game.money, today);
        ledger += recordLine(kSentinelName, 0, kSentinelDate);
        replaceFileOrReport("money.dat", ledger);
        replaceFileOrReport("Nextques.dat", numberLine(game.questionIndex));
        // The top ten in the same turn of the lock: one wait per end of game.
        recordBestScoreLocked(game.money);
        leagueAfterGame(false);
    }
    game.bestScoreRecorded = true;
    game.resultsCommitted = true;
}
}  // namespace

void saveStandings() {
    commitStandings();
    offerTopTen("Y");
    clearScreen(0);
    commitNextNew();
    session.ansiGraphics = 0;
    doorExit("Y");
}

namespace {
void commitNextNew() {
    files::DirLock lock;
    holdLock(lock);
    replaceFileOrReport("Nextnew.dat", numberLine(0));
}
}  // namespace

void winBowl() {
    clearScreen(0);
    showScreenFile("Winbowl.ans", 1, 1);
    clearScreen(0);
    recordBestScore(game.money);
    game.bestScoreRecorded = true;
    offerTopTen("Y");
    commitBowlWin();
    session.ansiGraphics = 0;
    doorExit("Y");
}

namespace {
// The new season of a bowl win, the winner and the rotation counter.
void commitBowlWin() {
    {
        files::DirLock lock;
        holdLock(lock);
        files::DirFlushBatch flushOnce;
        // A new season: the ledger starts again from money1.dat (when the
        // installation has one) and the top-ten files go.
        std::string seasonStart = files::resolve("money1.dat");
        if (files::exists(seasonStart)) {
            replaceFileOrReport("money.dat", readFileOrReport(seasonStart));
        }
        removeIfPresent("Gorvant.blt");
        removeIfPresent("Gorvant.bul");
        removeIfPresent("Gorvantg.blt");
        replaceFileOrReport("winner.dat", dataRecord({quotedValue(storedName(game.lastWinner))}));
        replaceFileOrReport("Nextques.dat", numberLine(game.questionIndex));
        leagueAfterGame(true);
    }
    game.resultsCommitted = true;
}
}  // namespace
