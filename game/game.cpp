// The spine of the game: start-up order, the welcome screens, the once-a-day
// lock, the instructions and the play cycle.
#include "game/game.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <new>
#include <random>
#include <stdexcept>

#include "bulletins/bulletins.h"
#include "display/display.h"
#include "display/door_server.h"
#include "door/door.h"
#include "door/node_monitor.h"
#include "gamedata/gamedata.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/program_end.h"
#include "platform/system_log.h"
#include "core/text.h"

GameState game;

namespace {
std::mt19937 engine;
RandomSource testSource;

void resetGame() {
    game = GameState{};
    testSource = nullptr;
    engine.seed(std::mt19937::default_seed);
}
const bool resetRegistered = (registerStateReset(&resetGame), true);

void show(const std::string& text, int foreground, int background, int row, int column) {
    colourPrint(text, foreground, background, 0, 0, row, column, 1, 0, 0, 0);
}

// Where the game stands, for `gorvant --nodes`.
std::string gameStage() {
    if (game.playCount < 0) return "welcome screens";
    const std::string score = std::to_string(game.callerScore) + " to " + std::to_string(game.puterScore);
    if (game.playCount > 15) return "game over, " + score;
    return "question " + std::to_string(game.playCount + 1) + " of 16, " + score;
}
}  // namespace

// ---- Random source ---------------------------------------------------------------

void setRandomSource(RandomSource source) { testSource = std::move(source); }

void seedRandom(std::uint32_t seed) { engine.seed(seed); }

double nextRandom() {
    if (testSource) return testSource();
    return static_cast<double>(engine()) / 4294967296.0;
}

int randomUpTo(int n) {
    int r = static_cast<int>(nextRandom() * n + 1);
    if (r < 1) r = 1;
    if (r > n) r = n;
    return r;
}

// ---- Entry --------------------------------------------------------------------------

void runGame() {
    setDoorIdentity();
    setSessionStage(gameStage);
    doorStartUp();
    detectTerminal();
    playGame();
}

void requireAnsi() {
    clearScreen(0);
    show("This Door requires ANSI.SYS compatibility!", 15, 0, 1, 1);
    show("Returning you to the BBS", 15, 0, 2, 1);
    noteSessionEnd("refused (no ANSI terminal)");
    delaySeconds(3);
    doorExit("Y");
}

void refuseSecondGame() {
    clearScreen(0);
    colourPrint("You can Only play Once a Day..see you tomorrow!!", 13, 1, 0, 1, 10, 15, 0, 0, 0, 0);
    pausePrompt();
    clearScreen(0);
    offerTopTen("Y");
    session.ansiGraphics = 0;
    noteSessionEnd("refused (played today already)");
    doorExit("Y");
}

namespace {
// Before the title: a game whose end could not be written is never played.
// The caller gets the one line of a session that cannot start, the reason
// goes to the system log as well as to whatever of the door's logs can take
// it, and the door ends as a failure does.
void refuseGameThatCannotBeSaved() {
    int code = 0;
    const std::string why = saveProblem(code);
    if (why.empty()) return;
    // The notice logs the reason with the caller's line; a local session has none.
    if (!noteStartFailure("", why)) doorLog("cannot start: " + why);
    systemLog("node " + std::to_string(session.nodeNumber) + ": cannot start: " + why);
    reportError(code, 0);
}
}  // namespace

void playGame() {
    // The question bank and the play list are reserved with the game state.
    if (session.ansiGraphics == 0) requireAnsi();
    seedRandom(static_cast<std::uint32_t>(secondsOfDay()));
    game.callerScore = 0;
    game.puterScore = 0;
    game.playCount = -1;
    game.yardsGained = 0;
    game.callerLabel = "Your";
    game.puterLabel = "Puter's";
    game.callerScoreText.clear();
    game.puterScoreText.clear();
    game.possession = static_cast<i16>(randomUpTo(2));
    refuseGameThatCannotBeSaved();
    foldPendingResults();
    setOwnBoardTopTen(&ownBoardStandings);
    loadStanding();
    loadQuestionBank();
    doorSessionStarted();
    clearScreen(0);
    showScreenFile("Gorvant.ans", 1, 1);
    loadWinner();
    loadQuestionIndex();

    clearScreen(0);
    show("Welcome to Gorvant Trivia", 13, 0, 5, 22);
    // A door server's caller is greeted by name alone; the winner, another
    // player, with the board.
    show(playerName(callerName()), 14, 0, 7, 29);
    show("The Last BBS Bowl was Won by...", 10, 0, 10, 22);
    show(displayName(game.lastWinner), 11, 0, 12, 29);
    pausePrompt();

    if (clockDateText() == game.lastPlayDate) refuseSecondGame();

    for (;;) {
        lineInput(1, 10, 11, 1, 1, "Want Instructions(Y/N)? ", 14, 0, 21, 30, 0);
        std::string answer = upperText(door.inputText);
        if (answer == "N") break;
        if (answer == "Y") {
            clearScreen(0);
            showScreenFile("Hints.ans", 1, 1);
            break;
        }
    }

    loadPlays();
    if (fileMissing("Gorvant.blt") == 0) {
        clearScreen(0);
        offerTopTen("Y");
    }
    clearScreen(0);
    showScreenFile("Foot.ans", 0, 1);
    setExitSettlement(&settleLeftGame);
    playCycle();
}

void playCycle() {
    enum class Step { newDrive, betweenPlays, scoreboard, question, advance };
    Step step = Step::newDrive;
    for (;;) {
        switch (step) {
            case Step::newDrive:
                startDrive();
                step = Step::betweenPlays;
                break;
            case Step::betweenPlays:
                pauseAndClear();
                step = Step::scoreboard;
                break;
            case Step::scoreboard:
                showScoreboard();
                checkQuarter();
                step = Step::question;
                break;
            case Step::question: {
                Verdict verdict = askQuestion();
                if (verdict == Verdict::quit) {
                    noteSessionEnd("quit");
                    saveStandings();
                }
                bool right = verdict == Verdict::right;
                if (right && game.possession == 2) {
                    game.possession = 1;
                    step = Step::newDrive;
                } else if (!right && game.possession == 1) {
                    game.possession = 2;
                    step = Step::newDrive;
                } else {
                    step = Step::advance;
                }
                break;
            }
            case Step::advance:
                step = advanceBall() ? Step::scoreboard : Step::betweenPlays;
                break;
        }
    }
}
