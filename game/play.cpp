// One play: the question bank and its rotation, drives and field position,
// quarters and the score, and the ball marker on the field's yard-line row.
#include <algorithm>
#include <cctype>

#include "core/text.h"
#include "display/display.h"
#include "door/door.h"
#include "game/game.h"
#include "platform/files.h"

namespace {
// Draws text in the given colours at a screen row and column; the remaining colourPrint arguments
// stay fixed for every call here.
void show(const std::string& text, int foreground, int background, int row, int column) {
    colourPrint(text, foreground, background, 0, 0, row, column, 1, 0, 0, 0);
}

// A number as the game shows it: one leading blank.
std::string shownNumber(int value) {
    // A negative number gets no blank because its minus sign takes that place: 7 gives " 7", 21
    // gives " 21", -3 gives "-3".
    return (value < 0 ? "" : " ") + std::to_string(value);
}

constexpr int kCallerColumns[9] = {14, 20, 26, 32, 38, 44, 50, 55, 60};
constexpr int kPuterColumns[9] = {63, 58, 53, 47, 41, 35, 29, 23, 17};

// Only multiples of ten from 10 to 90 have a slot: 40 gives 3, while 0, 45 and 95 give -1.
int markerSlot(int ballOn) {
    if (ballOn < 10 || ballOn > 90 || ballOn % 10 != 0) return -1;
    return ballOn / 10 - 1;
}

// The number starts at column 50 with its leading blank, so a two-digit yard line fills columns 50
// to 52, just after the label.
void showBallLine(int yardLine) {
    show("Ball is on the ", 12, 0, 18, 33);
    show(shownNumber(yardLine), 12, 0, 18, 50);
}

// Any possession other than 1 shows Puter's label.
void showPossession() {
    show(game.possession == 1 ? game.callerLabel : game.puterLabel, 14, 0, 17, 26);
}

// Both score texts stay empty until the first touchdown sets them, so the score places are blank
// before then.
void showNamesAndScores() {
    show("You", 0, 2, 5, 5);
    show("Puter", 0, 2, 5, 70);
    show(game.callerScoreText, 4, 2, 6, 5);
    show(game.puterScoreText, 4, 2, 6, 70);
}
}  // namespace

// ---- Question bank ---------------------------------------------------------------------

int questionCount() {
    // Slot 0 is never used, so the count is the size less one; an unloaded bank gives 0 rather
    // than -1.
    return game.questionText.empty() ? 0 : static_cast<int>(game.questionText.size()) - 1;
}

void loadQuestionBank() {
    std::string bytes;
    const int code = files::readAll(files::resolve("Triv1.dat"), bytes, kMaximumBankBytes);
    // An oversized file is logged first and then reported with the same nonzero code in the next
    // step.
    if (code == files::kTooLarge)
        doorLog("Triv1.dat: larger than " + std::to_string(kMaximumBankBytes) +
                " bytes, the most a bank may be; it is not read");
    if (code != 0) reportError(code, 0);
    std::vector<std::string> values = parseDataValues(bytes);
    // Values come in question-then-answer pairs; a trailing question without its answer is left
    // out of this count and reported as NoAnswer below.
    const std::size_t count = values.size() / 2;
    // reportError ends the program, so only the first problem in the list is logged and reported.
    for (const BankProblem& p : bankProblems(values)) {
        switch (p.kind) {
            case BankProblem::NoAnswer:
                doorLog("Triv1.dat: question " + std::to_string(p.number) + " has no answer");
                break;
            case BankProblem::TooFew:
                doorLog("Triv1.dat: " + std::to_string(p.number) + " questions, at least " +
                        std::to_string(kMinimumQuestions) + " needed");
                break;
            case BankProblem::TooMany:
                doorLog("Triv1.dat: " + std::to_string(p.number) + " questions, at most " +
                        std::to_string(kMaximumQuestions) + " can be used");
                break;
            case BankProblem::NotTrueOrFalse:
                // Question n's answer is value 2n − 1: question 4's answer is value 7.
                doorLog("Triv1.dat: question " + std::to_string(p.number) + " has the answer \"" +
                        values[2 * p.number - 1] + "\", T or F expected");
                break;
        }
        reportError(p.error, 0);
    }
    // One extra slot keeps index 0 empty. Answers are upper-cased so a stored "f" matches the key
    // "F".
    game.questionText.assign(count + 1, std::string());
    game.answerText.assign(count + 1, std::string());
    for (std::size_t i = 1; i <= count; ++i) {
        game.questionText[i] = values[2 * i - 2];
        game.answerText[i] = upperText(values[2 * i - 1]);
    }
}

void loadQuestionIndex() {
    std::vector<std::string> values = readDataFile("Nextques.dat");
    if (values.empty()) reportError(62, 0);
    // The index of the last question asked, 0 before the first. Anything
    // outside the bank starts the rotation again at question 1 (a value past
    // the last question would wrap to 1 anyway).
    i32 index = numberValue(values[0]);
    // Worked numbers: -3 becomes 0, so question 1 is asked first; 250 in a 100-question bank
    // becomes 100, which askQuestion steps to 101 and wraps to 1.
    if (index < 0) index = 0;
    if (index > questionCount()) index = static_cast<i32>(questionCount());
    game.questionIndex = static_cast<i16>(index);
}

Verdict askQuestion() {
    // The index is stepped before the question is shown, so the stored value is always the last
    // question asked: with 100 questions, 100 steps to 101 and wraps to 1.
    game.questionIndex = static_cast<i16>(game.questionIndex + 1);
    if (game.questionIndex > questionCount() || game.questionIndex < 1) game.questionIndex = 1;
    // From here on the game is the day's game, whatever becomes of it.
    game.firstQuestionAsked = true;
    const auto index = static_cast<std::size_t>(game.questionIndex);
    show(game.questionText[index], 13, 0, 18, 6);
    // Keys other than T, F or Q in any case prompt again without showing the question again or
    // moving the rotation.
    for (;;) {
        lineInput(1, 0, 11, 0, 1, "Answer T/F/Q ?", 10, 0, 20, 33, 0);
        std::string key = upperText(door.inputText);
        if (key == "Q") return Verdict::quit;
        if (key == "T" || key == "F") {
            bool right = key == game.answerText[index];
            // Only T/F verdicts are counted; settleLeftGame uses this count to tell whether the
            // sixteenth question was answered.
            game.questionsAnswered = static_cast<i16>(game.questionsAnswered + 1);
            show(right ? "Right" : "Wrong", 12, 0, 20, 55);
            return right ? Verdict::right : Verdict::wrong;
        }
    }
}

// ---- Drives and field -------------------------------------------------------------------

void loadPlays() {
    std::vector<std::string> values = readDataFile("Plays.dat");
    if (values.size() < 20) reportError(62, 0);
    // Slots 1 to 20 take the first twenty values; extra values are ignored, and slots 0 and 21
    // stay empty.
    for (std::size_t i = 1; i <= 20; ++i) game.playText[i] = values[i - 1];
}

void pauseAndClear() {
    pausePrompt();
    // These rows hold the possession label, ball line, question, prompt and verdict; row 21 holds
    // the play text drawn from column 15.
    for (int row = 17; row <= 20; ++row) clearToEndOfLine(row, 1, 0);
    clearSpan(21, 15, 55, 0);
}

void showRandomPlay() {
    // randomUpTo(20) gives 1 to 20, exactly the filled slots.
    int r = randomUpTo(20);
    show(game.playText[static_cast<std::size_t>(r)], 11, 0, 21, 15);
}

void startDrive() {
    pauseAndClear();
    int r = randomUpTo(50);
    // Gives a start of 10 to 50 in steps of ten: r from 1 to 10 gives 10, and r from 41 to 50
    // gives 50.
    game.ballOn = static_cast<i16>(((r - 1) / 10 + 1) * 10);
    showPossession();
    show("ball", 14, 0, 17, 35);
    showBallMarker();
    showBallLine(game.ballOn);
}

bool advanceBall() {
    showRandomPlay();
    pauseAndClear();
    int r = randomUpTo(5);
    // Each gain is 10 to 50 yards. ballOn counts from the goal of the side with the ball, so
    // reaching 100 is a touchdown, and scoreTouchdown leaves the ball on 20.
    game.yardsGained = static_cast<i16>(10 * r);
    game.ballOn = static_cast<i16>(game.ballOn + game.yardsGained);
    if (game.ballOn >= 100) {
        scoreTouchdown();
        return true;
    }
    // The shown yard line counts from the nearer goal: 70 shows as 30 and 90 as 10. The marker
    // still uses the raw ballOn.
    int shown = game.ballOn > 50 ? 100 - game.ballOn : game.ballOn;
    showBallMarker();
    showBallLine(shown);
    return false;
}

// ---- Quarters and score --------------------------------------------------------------------

void showScoreboard() {
    showNamesAndScores();
    // A possession other than 1 or 2 draws neither label nor arrow.
    if (game.possession == 1) {
        show(game.callerLabel, 14, 0, 17, 26);
        show("--->", 4, 2, 7, 5);
        clearSpan(7, 70, 4, 2);
    }
    if (game.possession == 2) {
        show(game.puterLabel, 14, 0, 17, 26);
        show("<---", 4, 2, 7, 70);
        clearSpan(7, 5, 4, 2);
    }
    show("ball", 14, 0, 17, 35);
    showBallMarker();
}

void checkQuarter() {
    // playCount starts at -1, so the first call shows Quarter 1. Counts 0 to 15 are the sixteen
    // plays, four to a quarter (12 to 15 show Quarter 4); count 16 ends the game, and settleGame
    // does not return.
    game.playCount = static_cast<i16>(game.playCount + 1);
    if (game.playCount <= 15) {
        show("Quarter: " + std::to_string(game.playCount / 4 + 1), 9, 0, 16, 3);
        return;
    }
    show("Game Over", 15, 1, 6, 36);
    pausePrompt();
    settleGame();
}

void scoreTouchdown() {
    // The side that scored keeps the ball and restarts from its own 20.
    if (game.possession == 1) game.callerScore = static_cast<i16>(game.callerScore + 7);
    if (game.possession == 2) game.puterScore = static_cast<i16>(game.puterScore + 7);
    show("That's a big 7 points!  ", 14, 0, 18, 33);
    show("**Touchdown**", 10, 0, 18, 60);
    show("**Touchdown**", 10, 0, 18, 15);
    game.callerScoreText = shownNumber(game.callerScore);
    game.puterScoreText = shownNumber(game.puterScore);
    showNamesAndScores();
    game.ballOn = 20;
    pauseAndClear();
}

// ---- Ball marker ------------------------------------------------------------------------------

int callerMarkerColumn(int ballOn) {
    int slot = markerSlot(ballOn);
    return slot < 0 ? 0 : kCallerColumns[slot];
}

int puterMarkerColumn(int ballOn) {
    int slot = markerSlot(ballOn);
    return slot < 0 ? 0 : kPuterColumns[slot];
}

void showBallMarker() {
    // Both sides' nine columns are cleared each time, so no stale marker stays. Only the side with
    // the ball gets a marker, and only when ballOn has a slot.
    for (int column : kCallerColumns) clearSpan(7, column, 2, 2);
    if (game.possession == 1 && callerMarkerColumn(game.ballOn) != 0)
        show("->", 11, 0, 7, callerMarkerColumn(game.ballOn));
    for (int column : kPuterColumns) clearSpan(7, column, 2, 2);
    if (game.possession == 2 && puterMarkerColumn(game.ballOn) != 0)
        show("<-", 11, 0, 7, puterMarkerColumn(game.ballOn));
}
