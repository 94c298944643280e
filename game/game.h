// Gorvant Trivia: the play cycle, the question bank, drives and field
// position, quarters and score, the settlement of a game with the BBS Bowl,
// and the ball marker.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/gamedata.h"
#include "session/session.h"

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

// ---- The game's run --------------------------------------------------------------
// Identity, door start-up, terminal detection, then `playGame`. Never returns.
[[noreturn]] void runGame();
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

// ---- Question bank ----------------------------------------------------------------------
enum class Verdict { right, wrong, quit };
// Questions in the loaded bank.
int questionCount();
// Fills the bank from Triv1.dat, whatever its size from 16 questions up; a
// bank that is too short, has a question without an answer, or an answer
// other than T or F, or a file past kMaximumBankBytes (refused unread), is
// logged and reported, and the program ends.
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
