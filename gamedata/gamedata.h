// The game's files and the rules they are kept by, apart from the play: the
// door's identity, the bounds of the question bank, the game's data files,
// and the standings ledger (money.dat) that every node shares, with the
// results that wait beside it in pending files and their commit under the
// folder's lock. The sysop's commands read and rebuild these without a game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data_values.h"
#include "bulletins/bulletins.h"
#include "league/league.h"
#include "session/session.h"

// The version comes from the build (the project version in CMakeLists.txt),
// which the title picture shows too: there is no second copy to fall behind.
#ifndef GORVANT_VERSION_TEXT
#error "GORVANT_VERSION_TEXT is set by the build from the project version"
#endif

// ---- Identity ----------------------------------------------------------------------
// Sets doorName, bulletinBaseName, doorVersion and keyboardTimeoutSeconds.
void setDoorIdentity();

// ---- Question bank ---------------------------------------------------------------------
// The bank must hold at least this many questions: one game's worth.
inline constexpr int kMinimumQuestions = 16;
// The rotation counter is a 16-bit number.
inline constexpr int kMaximumQuestions = 32767;
// A bank file past this size is refused before it is read: 4 MiB holds the
// most questions the door asks (32,767) at its full width of 74 characters
// (the shipped bank of a thousand is 65 KB), so only a wrong or runaway file
// reaches it.
inline constexpr std::size_t kMaximumBankBytes = 4 * 1024 * 1024;
// What the door refuses in the values of a Triv1.dat (a question and its
// answer, T or F in either case and nothing around it, for each question),
// in the order the door meets it, with the error it stops with: the first
// stops the door.
struct BankProblem {
    enum Kind { NoAnswer, TooFew, TooMany, NotTrueOrFalse } kind;
    std::size_t number;  // the question (from 1); the count of questions for TooFew and TooMany
    int error;           // the door's error code
};
std::vector<BankProblem> bankProblems(const std::vector<std::string>& values);

// ---- Data files ----------------------------------------------------------------------
// Reads a game data file (found whatever the case of its name) into values;
// a failure goes to the error report.
std::vector<std::string> readDataFile(const std::string& name);

// ---- The standings ledger ----------------------------------------------------------------
// A caller's name as stored in the game's files: the one name filter
// (filterName), cut to kNameCap bytes, and a double quote (which the data
// form cannot hold) becomes a single quote.
std::string storedName(const std::string& name);
// The money that wins the BBS Bowl.
inline constexpr i32 kBowlGoal = 1000;
// The error code of a ledger that cannot be read back exactly ("Type Mismatch").
inline constexpr int kBadLedger = 13;
struct LedgerRecord {
    std::string name;
    i32 money = 0;
    std::string date;
};
// The ledger's records (sentinel included), read exactly: true only when
// writing them again keeps every value, each record a text, a 32-bit decimal
// number and a text (a DOS end-of-file byte may end the file). Otherwise
// false, and `badAt` is the offset of the first byte that cannot be read so
// (the size of the bytes for an empty or cut-off ledger).
bool parseLedger(const std::string& bytes, std::vector<LedgerRecord>& records, std::size_t& badAt);
// Results that sessions could not commit (their lock wait ended without the
// lock, or the ledger could not be read) wait in pending files beside the
// ledger; this folds them into the ledger and the top ten under the lock.
// Without the lock in a short time it leaves them for the next session.
// Results are folded in the order their games ended; a file that cannot be
// read as the game writes one is renamed to end in ".bad" (and logged once)
// instead of being applied.
void foldPendingResults();
// The names of the pending files in the door folder, in name order.
std::vector<std::string> pendingResultFiles();
// The error a session reports for a ledger of these bytes: 0 when it reads
// exactly, past the end (62) when it is empty or cut off, kBadLedger
// otherwise (`badAt` as parseLedger sets it).
int ledgerReadCode(const std::string& bytes, std::vector<LedgerRecord>& records,
                   std::size_t& badAt);
// The players of a ledger read by parseLedger (its closing sentinel record
// not counted).
std::size_t ledgerPlayers(const std::vector<LedgerRecord>& records);
// The name of the ledger's closing record.
inline constexpr const char* kSentinelName = "dummy record";
// The ledger's closing record.
bool isSentinel(const LedgerRecord& record);
// Whether a record is the caller's: his name without regard to the case of
// its letters (sameName), or exactly the name he had under the former marks
// (formerCallerNameFrom; empty when there is none to look for).
bool isCallersRecord(const LedgerRecord& record, const std::string& name,
                     const std::string& formerName);
// Of two records of one player (a ledger kept before names were matched
// without regard to case may hold both), whether `a` holds the later game:
// the later date, then the more money (money only grows in a season).
bool laterGame(const LedgerRecord& a, const LedgerRecord& b);
// The caller's standing among the first `players` records: the record of his
// latest game (laterGame) of all that are his (isCallersRecord), or none.
std::optional<std::size_t> findStanding(const std::vector<LedgerRecord>& records,
                                        std::size_t players, const std::string& name,
                                        const std::string& formerName);
// Records of one player (names equal but for case) become one, in the place
// of the first, with the name and values of the later game (laterGame).
void mergeSameNames(std::vector<LedgerRecord>& players);
// The ledger's records as a session reads them. A missing, empty or cut-off
// ledger is a failure; so is one that could not be written back exactly as it
// stands, which is left untouched and named in the log.
std::vector<LedgerRecord> readLedger();

// ---- Results and their commit ---------------------------------------------------------------
// The kinds of result: a finished game, and a Bowl win (a new season).
inline constexpr const char* kGameResult = "game";
inline constexpr const char* kBowlResult = "bowl";
// A result waiting in a pending file: which kind, whose, the money, the
// session's date and when the game ended (nanoseconds since 1970 UTC), so
// that results are folded in the order their games ended whatever the names
// of their files.
struct PendingResult {
    std::string kind;  // kGameResult or kBowlResult
    std::string name;
    i32 money = 0;
    std::string date;
    std::uint64_t endedNs = 0;
    // The caller's name under the former marks, when his record may still be
    // kept under it: that record is his too, and takes his name. Known only
    // to the session that played (never written to a pending file).
    std::string formerName;
};
// The wall clock in nanoseconds since 1970 UTC.
std::uint64_t wallClockNs();
// What a game's end writes besides the results.
struct CommitExtras {
    std::optional<i16> questionIndex;  // Nextques.dat: the rotation counter
    bool nextNew = false;              // Nextnew.dat
};
// Under the lock: the results waiting in pending files and `mine` are put in
// the ledger and the top ten and committed as one group. `mine` is written
// to this process's pending file first and on disk before any file changes,
// so a crash leaves the game's results either all in or all pending.
// Returns false when nothing could be done (a ledger that cannot be read
// exactly); the caller's own result is then kept pending.
bool commitResults(const std::vector<PendingResult>& mine, const CommitExtras& extras);
// A result the lock did not come in time for (or a ledger that cannot be
// read exactly) waits in this process's pending file for the next session.
// A hang-up then ends the session as a hang-up does; a lock file that
// cannot be used is still reported.
void keepPending(const std::vector<PendingResult>& mine, int lockError);

// Whether this session could save a game's end: a pending file and the
// ledger written in the door folder, its lock taken and its log appended to,
// each tried as the end of a game does it (nothing is left behind). Returns
// "" when all can be, otherwise the reason, with the error code in `code`.
std::string saveProblem(int& code);

// ---- The seasons --------------------------------------------------------------------------
// Bowls.dat: how many BBS Bowls were won in this door folder (counted from
// the first one this version saw) and the date of the last, one record
// `count,"mm-dd-yyyy"`, rewritten with every Bowl in the same commit as the
// new season. No file: no Bowl counted yet.
inline constexpr const char* kSeasonFileName = "Bowls.dat";
struct SeasonRecord {
    long bowls = 0;
    std::string lastBowlDate;  // "mm-dd-yyyy", empty when none is known
};
// The record as it stands; a missing or unreadable file gives none counted.
SeasonRecord readSeasonRecord();
std::string seasonRecordText(const SeasonRecord& record);

// ---- When the standings change ----------------------------------------------------------------
// Told, under the folder's lock, after a commit changed the ledger (a game's
// end, pending results folded in). The program sets it (the web pages);
// nullptr (the default) tells nobody. It must not end the session nor keep
// the caller waiting: a failure there is its own to log.
using StandingsChanged = void (*)();
void setStandingsChanged(StandingsChanged hook);

// ---- The board's standings for the league -----------------------------------------------------
// The players of the ledger as the league sends them (names as the league
// keeps them); an unreadable ledger is logged by the league and gives none.
std::vector<league::Player> leagueLedgerPlayers();

// ---- A door server's boards ---------------------------------------------------------------------
// The caller's home board and the ten best of its players in the ledger
// (for offerTopTen); false for a caller without a board.
bool ownBoardStandings(std::string& board, TopTenList& list);
