// Gorvant Trivia: the program's entry, the play cycle, the question bank,
// drives and field position, quarters and score, the standings ledger with
// the BBS Bowl, and the ball marker.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dropfiles/session.h"

// The version comes from the build (the project version in CMakeLists.txt),
// which the title picture shows too: there is no second copy to fall behind.
#ifndef GORVANT_VERSION_TEXT
#error "GORVANT_VERSION_TEXT is set by the build from the project version"
#endif

// The game state: one program-wide record.
struct GameState {
    i16 possession = 0;  // 1 = the caller, 2 = Puter
    i16 ballOn = 0;
    i16 callerScore = 0, puterScore = 0;
    i16 playCount = -1;
    i16 yardsGained = 0;
    std::string callerLabel = "Your", puterLabel = "Puter's";
    std::string callerScoreText, puterScoreText;
    i16 questionIndex = 0;
    std::string lastWinner;
    i32 money = 0;
    std::string lastPlayDate;
    std::string newPlayer;
    // The question bank, indices 1..questionCount() (index 0 stays empty).
    std::vector<std::string> questionText, answerText;
    std::array<std::string, 22> playText;
    // How far this game has come, for the settlement of a game the caller
    // leaves without a save path (hang-up, time-out, the sysop's exit key).
    bool firstQuestionAsked = false;  // the game counts as the day's game
    i16 questionsAnswered = 0;        // T/F verdicts given
    bool earningsAdded = false;       // `money` already holds this game's earnings
    bool bestScoreRecorded = false;   // the top ten has this game's money
    bool resultsCommitted = false;    // ledger (or new season) and rotation saved
};
extern GameState game;

// ---- Entry ---------------------------------------------------------------------
// The program: --help and --version, then the real platform and the game.
int gorvantMain(int argc, char** argv);
// Identity, door start-up, terminal detection, then `playGame`. Never returns.
[[noreturn]] void runGame();
// Sets doorName, bulletinBaseName, doorVersion and keyboardTimeoutSeconds.
void setDoorIdentity();
// Everything after terminal detection. Never returns (ends in doorExit or
// reportError).
[[noreturn]] void playGame();
[[noreturn]] void requireAnsi();
[[noreturn]] void refuseSecondGame();
[[noreturn]] void playCycle();

// ---- Random source ----------------------------------------------------------------
// Uniform numbers in [0,1). The default generator is seeded by `seedRandom`;
// a test may install its own source (an empty one restores the default).
using RandomSource = std::function<double()>;
void setRandomSource(RandomSource source);
void seedRandom(std::uint32_t seed);
double nextRandom();
// The integer part of (random x n + 1): 1..n with equal chance.
int randomUpTo(int n);

// ---- Data files ----------------------------------------------------------------------
// The values of a comma-separated game data file, in order.
std::vector<std::string> parseDataValues(const std::string& bytes);
// A text value as written: in double quotes.
std::string quotedValue(const std::string& text);
// One record line (values joined by commas, CR LF after).
std::string dataRecord(const std::vector<std::string>& writtenValues);
// The number at the start of a value (0 when there is none).
i32 numberValue(const std::string& value);
// Reads a game data file (found whatever the case of its name) into values;
// a failure goes to the error report.
std::vector<std::string> readDataFile(const std::string& name);
// Replaces a game data file atomically; a failure goes to the error report.

// ---- Question bank ----------------------------------------------------------------------
enum class Verdict { right, wrong, quit };
// The bank must hold at least this many questions: one game's worth.
inline constexpr int kMinimumQuestions = 16;
// The rotation counter is a 16-bit number.
inline constexpr int kMaximumQuestions = 32767;
// Questions in the loaded bank.
int questionCount();
// Fills the bank from Triv1.dat, whatever its size from 16 questions up; a
// bank that is too short, has a question without an answer, or an answer
// other than T or F is logged and reported, and the program ends.
void loadQuestionBank();
Verdict askQuestion();
void loadQuestionIndex();

// ---- Drives and field -----------------------------------------------------------------
void loadPlays();
void pauseAndClear();
void startDrive();
// True when the advance ended in a touchdown (already scored).
bool advanceBall();
void showRandomPlay();

// ---- Quarters and score ------------------------------------------------------------------
void showScoreboard();
// Returns when the play goes on; ends the game after the sixteenth play.
void checkQuarter();
void scoreTouchdown();

// ---- Ledger and BBS Bowl ---------------------------------------------------------------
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
void loadStanding();
void loadWinner();
// Adds a finished game's earnings to `money` (once per game).
void addEarnings();
// Run by the exit when the game is left without one of its save paths: from
// the first question on, the game counts as the day's game (the ledger gets
// today's date and the rotation moves past the questions asked); a game whose
// sixteenth question was answered is settled in full. Nothing is shown.
void settleLeftGame();
[[noreturn]] void settleGame();
[[noreturn]] void saveStandings();
[[noreturn]] void winBowl();

// ---- Ball marker -----------------------------------------------------------------------------
// Marker column for a yard line 10..90 (0 for any other value).
int callerMarkerColumn(int ballOn);
int puterMarkerColumn(int ballOn);
void showBallMarker();
