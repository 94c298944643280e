// Whole games in simulated time: a scripted caller on an in-memory line, a
// fixed random source and a door directory of small fixture files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "door/door.h"
#include "game/game.h"
#include "platform/program_end.h"
#include "platform/system_log.h"
#include "core/text.h"
#include "gamedata/gamedata.h"
#include "tests/support/test_session.h"

namespace {
constexpr const char* kSentinel = "\"dummy record\",0,\"11-03-1994\"\r\n";
constexpr const char* kToday = "12-12-2026";  // TestSession's clock

// What the caller saw when a question was put.
struct Snapshot {
    int question = 0;
    int possession = 0;
    int ballOn = 0;
    int callerScore = 0, puterScore = 0;
    std::string row6, row7, row16;
};

struct WholeGame : ::testing::Test {
    TestSession s;
    TempDir dir;
    std::deque<double> randoms;   // then 0.0 for ever
    std::string plan;             // per answer prompt: R right, W wrong, or a key to type
    std::size_t planAt = 0;
    std::string instructionsKeys = "N";  // per instructions prompt; '.' lets it time out
    std::size_t instructionsAt = 0;
    std::string topTenKey = "n";
    std::size_t seen = 0;
    int pausePrompts = 0, topTenOffers = 0;
    int promptsUnderLock = 0;  // prompts met while a directory lock was held
    std::vector<Snapshot> snapshots;
    std::function<void()> atFirstQuestion;
    std::function<void()> atPause;      // runs at every pause prompt
    std::vector<int> pausesAtQuestion;  // pause prompts met before each answer prompt
    int hangUpAtQuestion = 0;           // the caller drops the line when this question is put,
    int hangUpAtPause = 0;              // ... at this pause prompt
    bool hangUpAtGameOver = false;      // ... or at the pause after "Game Over"

    void SetUp() override {
        std::string triv;
        for (int i = 1; i <= 100; ++i)
            triv += "\"Question " + std::to_string(i) + ", true or not?\"," + (i % 2 ? "T" : "f") + "\r\n";
        writeFile("Triv1.dat", triv);
        std::string plays;
        for (int i = 1; i <= 20; ++i) plays += "\"Play " + std::to_string(i) + "\"\r\n";
        writeFile("Plays.dat", plays);
        writeFile("money.dat", kSentinel);
        writeFile("money1.dat", kSentinel);
        writeFile("winner.dat", "\"LAST CHAMP\"\r\n");
        writeFile("Nextques.dat", "0\r\n");
        writeFile("Gorvant.ans", "TITLE PICTURE\x1a");
        writeFile("Hints.ans", "HOW TO PLAY\x1a");
        writeFile("Foot.ans", "\x1b[2J\x1a");
        writeFile("Winbowl.ans", "BOWL PICTURE\x1a");

        session.fullName = "JOHN DOE";
        session.firstName = "JOHN";
        session.bbsName = "Test BBS";
        session.ansiGraphics = -1;
        session.ansiTerminal = -1;
        session.screenDisplay = -1;
        session.localMode = 0;
        session.minutesLeftAtEntry = 60;
        session.logonMinute = session.doorStartMinute = minuteOfDay(clockTimeText());
        door.lastKeySecond = sessionSecond();
        session.dropFileFormat = 9;  // nothing is written back
        output.cursorRow = 1;
        output.cursorColumn = 1;
        setRandomSource([this] {
            if (randoms.empty()) return 0.0;
            double v = randoms.front();
            randoms.pop_front();
            return v;
        });
        s.clock.onWait = [this](std::int64_t) { return respond(); };
    }

    // Answers whatever the door asked last since the previous answer.
    bool respond() {
        const std::string fresh = s.line.sent.substr(seen);
        struct Prompt {
            const char* text;
            int kind;
        } prompts[] = {{" Press (", 0}, {"Answer T/F/Q ?", 1}, {"Want Instructions(Y/N)? ", 2},
                       {"Would you like to see the Top Ten List?", 3}};
        int kind = -1;
        std::size_t at = 0;
        for (const Prompt& p : prompts) {
            std::size_t found = fresh.rfind(p.text);
            if (found != std::string::npos && (kind < 0 || found > at)) {
                kind = p.kind;
                at = found;
            }
        }
        if (kind < 0) return false;
        seen = s.line.sent.size();
        if (directoryLocked()) ++promptsUnderLock;
        std::string key;
        switch (kind) {
            case 0:
                if ((hangUpAtGameOver && fresh.find("Game Over") != std::string::npos) ||
                    hangUpAtPause == pausePrompts + 1) {
                    s.line.carrier = false;
                    return true;
                }
                if (atPause) atPause();
                ++pausePrompts;
                key = "\r";
                break;
            case 1: {
                if (snapshots.empty() && atFirstQuestion) atFirstQuestion();
                if (hangUpAtQuestion != 0 &&
                    static_cast<int>(snapshots.size()) + 1 == hangUpAtQuestion) {
                    s.line.carrier = false;
                    return true;
                }
                pausesAtQuestion.push_back(pausePrompts);
                char step = planAt < plan.size() ? plan[planAt++] : 'R';
                const std::string& answer = game.answerText[static_cast<std::size_t>(game.questionIndex)];
                if (step == 'R' || step == 'W') {
                    snapshots.push_back({game.questionIndex, game.possession, game.ballOn, game.callerScore,
                                         game.puterScore, s.screen().rowText(6), s.screen().rowText(7),
                                         s.screen().rowText(16)});
                    bool isTrue = answer == "T" || answer == "t";
                    key = (step == 'R') == isTrue ? "T" : "F";
                } else {
                    key = std::string(1, step);
                }
                break;
            }
            case 2: {
                char k = instructionsAt < instructionsKeys.size() ? instructionsKeys[instructionsAt++] : 'N';
                if (k == '.') return false;  // silence: the prompt times out
                key = std::string(1, k);
                break;
            }
            case 3:
                ++topTenOffers;
                key = topTenKey;
                break;
        }
        s.line.type(key);
        return true;
    }

    // True when another open of a lock file in the directory cannot take it.
    static bool directoryLocked() {
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            if (entry.path().extension() != ".lck") continue;
            int fd = ::open(entry.path().c_str(), O_RDONLY);
            if (fd < 0) continue;
            bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (!held) flock(fd, LOCK_UN);
            ::close(fd);
            if (held) return true;
        }
        return false;
    }

    int play() {
        setDoorIdentity();
        try {
            playGame();
        } catch (const ProgramEnd& end) {
            return end.exitCode;
        }
        return -1;
    }

    std::string ledger() { return readFile("money.dat"); }

    // A fresh program and fixture in the same directory, for another game.
    void restart() {
        resetProgramState();
        SetUp();
        seen = 0;
        planAt = 0;
        snapshots.clear();
        s.line.sent.clear();
        s.line.carrier = true;
        topTenOffers = 0;
        pausePrompts = 0;
    }
};

std::string record(const std::string& name, int money, const std::string& date) {
    return "\"" + name + "\"," + std::to_string(money) + ",\"" + date + "\"\r\n";
}

// Caller first (0.0), every drive starts on 50 and every gain is 50 (0.99).
std::deque<double> callerFirstLongGains() { return {0.0, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99,
                                                    0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99,
                                                    0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99}; }
}  // namespace

TEST_F(WholeGame, SixteenQuestionsInRotationOrderThenGameOver) {
    writeFile("NEXTQUES.DAT", "95\r\n");
    std::filesystem::remove("Nextques.dat");
    plan = std::string(16, 'W');
    EXPECT_EQ(play(), 0);

    ASSERT_EQ(snapshots.size(), 16u);
    std::vector<int> asked, expected = {96, 97, 98, 99, 100, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (const Snapshot& shot : snapshots) asked.push_back(shot.question);
    EXPECT_EQ(asked, expected);
    // Quarters of four plays each.
    EXPECT_NE(snapshots[0].row16.find("Quarter: 1"), std::string::npos);
    EXPECT_NE(snapshots[4].row16.find("Quarter: 2"), std::string::npos);
    EXPECT_NE(snapshots[15].row16.find("Quarter: 4"), std::string::npos);
    const std::string sent = s.line.sent;
    EXPECT_NE(sent.find("Question 96, true or not?"), std::string::npos);
    EXPECT_NE(sent.find("Game Over"), std::string::npos);
    EXPECT_EQ(readFile("NEXTQUES.DAT"), "11\r\n");  // the file found under another case
    EXPECT_EQ(sent.find("Right"), std::string::npos);
}

TEST_F(WholeGame, AnswersWhileEachSideHasTheBall) {
    // Caller first; drives start on 10 and gains are 10 (random 0.0).
    plan = "RWWR";
    randoms = {0.0};
    EXPECT_EQ(play(), 0);
    ASSERT_GE(snapshots.size(), 5u);
    // Right with the ball: the caller advances from 10 to 20.
    EXPECT_EQ(snapshots[0].possession, 1);
    EXPECT_EQ(snapshots[0].ballOn, 10);
    EXPECT_EQ(snapshots[1].possession, 1);
    EXPECT_EQ(snapshots[1].ballOn, 20);
    // Wrong with the ball: Puter gets it at a new drive start.
    EXPECT_EQ(snapshots[2].possession, 2);
    EXPECT_EQ(snapshots[2].ballOn, 10);
    EXPECT_EQ(snapshots[2].row7.substr(62, 2), "<-");
    // Wrong while Puter has it: Puter advances.
    EXPECT_EQ(snapshots[3].possession, 2);
    EXPECT_EQ(snapshots[3].ballOn, 20);
    // Right while Puter has it: the caller gets the ball back.
    EXPECT_EQ(snapshots[4].possession, 1);
    EXPECT_EQ(snapshots[4].row7.substr(0, 8), "    --->");
    EXPECT_EQ(snapshots[4].row7.find("<-"), std::string::npos);
    const std::string sent = s.line.sent;
    EXPECT_NE(sent.find("Right"), std::string::npos);
    EXPECT_NE(sent.find("Wrong"), std::string::npos);
    EXPECT_NE(sent.find("Ball is on the "), std::string::npos);
}

TEST_F(WholeGame, TouchdownsByBothSidesAndTheSettlement21To7) {
    randoms = callerFirstLongGains();
    plan = "RRRRRWW" "RWRWRWRWR";
    EXPECT_EQ(play(), 0);
    ASSERT_EQ(snapshots.size(), 16u);
    // Before the first touchdown both score places are empty.
    EXPECT_EQ(snapshots[0].row6.substr(4, 3), "   ");
    // After the caller's touchdown: the caller keeps the ball on its own 20.
    EXPECT_EQ(snapshots[1].callerScore, 7);
    EXPECT_EQ(snapshots[1].possession, 1);
    EXPECT_EQ(snapshots[1].ballOn, 20);
    EXPECT_EQ(snapshots[1].row7.substr(19, 2), "->");
    EXPECT_EQ(snapshots[1].row7.substr(4, 4), "--->");
    EXPECT_EQ(snapshots[1].row6.substr(4, 2), " 7");
    EXPECT_EQ(snapshots[1].row6.substr(69, 2), " 0");
    // Right answers from the 20 reach 70, then score.
    EXPECT_EQ(snapshots[2].ballOn, 70);
    EXPECT_EQ(snapshots[2].row7.substr(49, 2), "->");
    // After Puter's touchdown: Puter keeps the ball on its own 20.
    EXPECT_EQ(snapshots[7].puterScore, 7);
    EXPECT_EQ(snapshots[7].possession, 2);
    EXPECT_EQ(snapshots[7].row7.substr(57, 2), "<-");
    EXPECT_EQ(snapshots[7].row7.substr(69, 4), "<---");
    EXPECT_EQ(snapshots[7].row7.find("--->"), std::string::npos);
    EXPECT_EQ(snapshots[7].row6.substr(4, 3), " 21");

    const std::string sent = s.line.sent;
    EXPECT_NE(sent.find("That's a big 7 points!  "), std::string::npos);
    EXPECT_NE(sent.find("**Touchdown**"), std::string::npos);
    EXPECT_EQ(game.callerScore, 21);
    EXPECT_EQ(game.puterScore, 7);
    EXPECT_EQ(ledger(), record("JOHN DOE", 140, kToday) + kSentinel);
    EXPECT_EQ(readFile("Nextnew.dat"), "0\r\n");
    EXPECT_EQ(readFile("Nextques.dat"), "16\r\n");
    // The top-ten list is written and offered after the game.
    EXPECT_NE(readFile("Gorvant.BLT").find(" 1. John Doe"), std::string::npos);
    EXPECT_EQ(topTenOffers, 1);
    EXPECT_EQ(promptsUnderLock, 0);
}

TEST_F(WholeGame, EachStepOfAPlayEndsWithAPauseAndTheYardLineCountsFromTheNearerGoal) {
    // Caller first, drive from 30; gains 30, 10, 20 and 10 reach 60, 70, 90
    // and a touchdown; a wrong answer then gives Puter a drive from 10.
    randoms = {0.0, 0.5, 0.0, 0.5, 0.0, 0.0, 0.0, 0.2};
    plan = "RRRRWQ";
    std::vector<std::string> yardLines, touchdownRows;
    atPause = [&] {
        const std::string row18 = s.screen().rowText(18);
        if (row18.substr(32, 15) == "Ball is on the ") yardLines.push_back(row18.substr(49, 3));
        if (row18.find("Touchdown") != std::string::npos) touchdownRows.push_back(row18);
    };
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(yardLines, (std::vector<std::string>{" 30", " 40", " 30", " 10", " 10"}));
    ASSERT_EQ(touchdownRows.size(), 1u);
    EXPECT_EQ(touchdownRows[0].substr(14, 13), "**Touchdown**");
    EXPECT_EQ(touchdownRows[0].substr(32, 24), "That's a big 7 points!  ");
    EXPECT_EQ(touchdownRows[0].substr(59, 13), "**Touchdown**");
    // Two pauses between questions on every path: an advance (after the play,
    // after the new position), a touchdown (after the play, after the texts;
    // no between-plays pause) and a change of possession (before and after
    // the new drive's texts).
    ASSERT_EQ(pausesAtQuestion.size(), 6u);
    for (std::size_t k = 1; k < pausesAtQuestion.size(); ++k)
        EXPECT_EQ(pausesAtQuestion[k] - pausesAtQuestion[k - 1], 2) << "before question " << k + 1;
}

TEST_F(WholeGame, AnswerKeysAreJudgedAgainstTheStoredAnswerAndOtherKeysAskAgain) {
    std::string triv = "\"Question 1, true or not?\",F\r\n";
    for (int i = 2; i <= 100; ++i) triv += "\"Question " + std::to_string(i) + "\"," + (i % 2 ? "T" : "f") + "\r\n";
    writeFile("Triv1.dat", triv);
    plan = "x1 \rtfq";  // four keys that ask again, then lower-case t, f and q
    EXPECT_EQ(play(), 0);
    const std::string sent = s.line.sent;
    auto count = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = sent.find(text); at != std::string::npos; at = sent.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Answer T/F/Q ?"), 7);
    EXPECT_EQ(count("Question 1, true or not?"), 1);  // not shown again on a re-prompt
    EXPECT_EQ(count("Wrong"), 1);                     // "t" against "F"
    EXPECT_EQ(count("Right"), 1);                     // "f" against "f", Puter's ball won back
    EXPECT_EQ(game.possession, 1);
    EXPECT_EQ(readFile("Nextques.dat"), "3\r\n");  // re-prompts do not move the rotation
}

TEST_F(WholeGame, TiesAndLossesEarnTen) {
    struct Case {
        const char* plan;
        int caller, puter;
    } cases[] = {
        {"WRWRWRWRWRWRWRWR", 0, 0},  // the ball changes sides every play: nobody scores
        {"WWRWRWRWRWRWRWRW", 0, 7},  // Puter scores once
    };
    for (const Case& c : cases) {
        resetProgramState();
        SetUp();
        seen = 0;
        s.line.sent.clear();
        snapshots.clear();
        planAt = 0;
        writeFile("money.dat", record("JOHN DOE", 500, "12-01-2026") + kSentinel);
        randoms = callerFirstLongGains();
        plan = c.plan;
        EXPECT_EQ(play(), 0);
        EXPECT_EQ(game.callerScore, c.caller) << c.plan;
        EXPECT_EQ(game.puterScore, c.puter) << c.plan;
        EXPECT_EQ(ledger(), record("JOHN DOE", 510, kToday) + kSentinel) << c.plan;
    }
}

TEST_F(WholeGame, ExactlyThousandWinsTheBowlAndStartsANewSeason) {
    writeFile("money.dat", record("ANN", 50, "12-01-2026") + record("JOHN DOE", 860, "12-01-2026") + kSentinel);
    writeFile("money1.dat", record("HOUSE", 1, "01-01-2026") + kSentinel);
    writeFile("Gorvant.BUL", "old");
    randoms = callerFirstLongGains();
    plan = "RRRRRWW" "RWRWRWRWR";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(game.money, 1000);
    EXPECT_NE(s.line.sent.find("BOWL PICTURE"), std::string::npos);
    EXPECT_EQ(ledger(), readFile("money1.dat"));
    EXPECT_EQ(readFile("winner.dat"), "\"JOHN DOE\"\r\n");
    EXPECT_EQ(readFile("Nextques.dat"), "16\r\n");
    for (const char* gone : {"Gorvant.BUL", "Gorvant.BLT", "GorvantG.BLT"})
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    EXPECT_FALSE(std::filesystem::exists("Nextnew.dat"));
    EXPECT_EQ(promptsUnderLock, 0);
}

TEST_F(WholeGame, NineHundredNinetyNineDoesNotWinTheBowl) {
    writeFile("money.dat", record("JOHN DOE", 859, "12-01-2026") + kSentinel);
    randoms = callerFirstLongGains();
    plan = "RRRRRWW" "RWRWRWRWR";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(s.line.sent.find("BOWL PICTURE"), std::string::npos);
    EXPECT_EQ(ledger(), record("JOHN DOE", 999, kToday) + kSentinel);
    EXPECT_EQ(readFile("winner.dat"), "\"LAST CHAMP\"\r\n");
}

TEST_F(WholeGame, QuitAtTheFirstQuestionKeepsMoneyAndLocksTheDay) {
    writeFile("money.dat", record("JOHN DOE", 300, "12-01-2026") + kSentinel);
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(snapshots.size(), 0u);
    EXPECT_EQ(s.line.sent.find("Right"), std::string::npos);
    EXPECT_EQ(s.line.sent.find("Wrong"), std::string::npos);
    EXPECT_EQ(ledger(), record("JOHN DOE", 300, kToday) + kSentinel);
    EXPECT_EQ(readFile("Nextques.dat"), "1\r\n");
    EXPECT_EQ(topTenOffers, 1);

    // The same caller again today is refused; no game file changes.
    const std::string ledgerBefore = ledger();
    resetProgramState();
    SetUp();
    seen = 0;
    s.line.sent.clear();
    writeFile("money.dat", ledgerBefore);
    writeFile("Nextques.dat", "1\r\n");
    topTenOffers = 0;
    EXPECT_EQ(play(), 0);
    EXPECT_NE(s.line.sent.find("You can Only play Once a Day..see you tomorrow!!"), std::string::npos);
    EXPECT_EQ(s.line.sent.find("Answer T/F/Q ?"), std::string::npos);
    EXPECT_EQ(ledger(), ledgerBefore);
    EXPECT_EQ(readFile("Nextques.dat"), "1\r\n");
    EXPECT_EQ(topTenOffers, 1);
}

TEST_F(WholeGame, WelcomeAndRefusalScreensInTheirPlacesAndColours) {
    writeFile("money.dat", record("JOHN DOE", 300, kToday) + kSentinel);
    struct Seen {
        std::string text;
        int attribute;
    };
    std::vector<std::vector<Seen>> atPauses;
    atPause = [&] {
        auto at = [&](int row, int column, std::size_t length) {
            return Seen{s.screen().rowText(row).substr(static_cast<std::size_t>(column - 1), length),
                        s.screen().cell(row, column).attr};
        };
        atPauses.push_back({at(5, 22, 25), at(7, 29, 8), at(10, 22, 31), at(12, 29, 10), at(10, 15, 48)});
    };
    EXPECT_EQ(play(), 0);
    ASSERT_GE(atPauses.size(), 3u);  // title, welcome, refusal
    const std::vector<Seen>& welcome = atPauses[1];
    EXPECT_EQ(welcome[0].text, "Welcome to Gorvant Trivia");
    EXPECT_EQ(welcome[0].attribute, 13);
    EXPECT_EQ(welcome[1].text, "JOHN DOE");
    EXPECT_EQ(welcome[1].attribute, 14);
    EXPECT_EQ(welcome[2].text, "The Last BBS Bowl was Won by...");
    EXPECT_EQ(welcome[2].attribute, 10);
    EXPECT_EQ(welcome[3].text, "LAST CHAMP");
    EXPECT_EQ(welcome[3].attribute, 11);
    const Seen& refusal = atPauses[2][4];
    EXPECT_EQ(refusal.text, "You can Only play Once a Day..see you tomorrow!!");
    EXPECT_EQ(refusal.attribute, 1 * 16 + 13);
    // The caller's bell rings with it, and no line break follows.
    const std::size_t at = s.line.sent.find("see you tomorrow!!");
    ASSERT_NE(at, std::string::npos);
    const std::string after = s.line.sent.substr(at, 24);  // the text, a colour reset, the bell
    EXPECT_NE(after.find('\a'), std::string::npos);
    EXPECT_EQ(after.find("\r\n"), std::string::npos);
}

TEST_F(WholeGame, AnotherDateOfTheSameDayIsNotLocked) {
    writeFile("money.dat", record("JOHN DOE", 300, "12-12-2025") + record("ANN", 1, kToday) + kSentinel);
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(s.line.sent.find("Once a Day"), std::string::npos);
    EXPECT_EQ(ledger(), record("JOHN DOE", 300, kToday) + record("ANN", 1, kToday) + kSentinel);
}

TEST_F(WholeGame, CallerWithoutAnsiIsRefusedBeforeAnyGameFile) {
    for (const char* name : {"money.dat", "Triv1.dat", "winner.dat", "Nextques.dat", "Plays.dat"})
        std::filesystem::remove(name);
    session.ansiGraphics = 0;
    EXPECT_EQ(play(), 0);
    const std::string sent = s.line.sent;
    EXPECT_NE(sent.find("This Door requires ANSI.SYS compatibility!"), std::string::npos);
    EXPECT_NE(sent.find("Returning you to the BBS"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("TULVEX.ERR"));
    EXPECT_FALSE(std::filesystem::exists("money.dat"));
    EXPECT_FALSE(std::filesystem::exists("Nextques.dat"));
}

TEST_F(WholeGame, InstructionsAskedAgainUntilYesOrNo) {
    instructionsKeys = "x.y";  // a wrong key, silence past the time-out, then yes
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(instructionsAt, 3u);
    EXPECT_NE(s.line.sent.find("HOW TO PLAY"), std::string::npos);
}

TEST_F(WholeGame, TopTenOfferedBeforeTheGameOnlyWhenTheBulletinExists) {
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(topTenOffers, 1);  // only the one after the save

    resetProgramState();
    SetUp();
    seen = 0;
    s.line.sent.clear();
    writeFile("money.dat", kSentinel);
    session.fullName = "ANN SMITH";
    topTenOffers = 0;
    planAt = 0;
    EXPECT_TRUE(std::filesystem::exists("Gorvant.BLT"));
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(topTenOffers, 2);
}

TEST_F(WholeGame, LedgerKeepsEveryPlayerAndOneSentinel) {
    struct Case {
        const char* what;
        std::string before, after;
        const char* caller;
    } cases[] = {
        {"new caller", record("ANN", 5, "12-01-2026") + kSentinel,
         record("ANN", 5, "12-01-2026") + record("JOHN DOE", 0, kToday) + kSentinel, "JOHN DOE"},
        {"duplicate name: one record, the later game's money, in the first one's place",
         record("JOHN DOE", 30, "12-01-2026") + record("ANN", 5, "12-01-2026") +
             record("JOHN DOE", 70, "12-02-2026") + kSentinel,
         record("JOHN DOE", 70, kToday) + record("ANN", 5, "12-01-2026") + kSentinel, "JOHN DOE"},
        {"other case is the same player, named as the board gave him last",
         record("john doe", 30, "12-01-2026") + kSentinel, record("JOHN DOE", 30, kToday) + kSentinel,
         "JOHN DOE"},
        {"another player's two records in two cases are merged at the commit",
         record("ANN", 5, "12-01-2026") + record("Bob", 20, "12-03-2026") + record("BOB", 25, "12-02-2026") +
             kSentinel,
         record("ANN", 5, "12-01-2026") + record("Bob", 20, "12-03-2026") + record("JOHN DOE", 0, kToday) +
             kSentinel,
         "JOHN DOE"},
        {"last record a player", record("ANN", 5, "12-01-2026") + record("BOB", 9, "12-02-2026"),
         record("ANN", 5, "12-01-2026") + record("BOB", 9, "12-02-2026") + record("JOHN DOE", 0, kToday) +
             kSentinel,
         "JOHN DOE"},
        {"double quote in the name: marked, apart from the single quote's; the former mark's record "
         "takes the present mark",
         record("JOHN 'JD' DOE", 40, "12-01-2026") + record("JOHN 'JD' DOE #E7A492AA", 50, "12-01-2026") +
             kSentinel,
         record("JOHN 'JD' DOE", 40, "12-01-2026") +
             record("JOHN 'JD' DOE #" + nametext::markDigits("JOHN \"JD\" DOE"), 50, kToday) + kSentinel,
         "JOHN \"JD\" DOE"},
    };
    for (const Case& c : cases) {
        resetProgramState();
        SetUp();
        seen = 0;
        s.line.sent.clear();
        planAt = 0;
        plan = "Q";
        session.fullName = c.caller;
        writeFile("money.dat", c.before);
        EXPECT_EQ(play(), 0) << c.what;
        EXPECT_EQ(ledger(), c.after) << c.what;
    }
}

// WWIV names a caller ABLE in one drop file and Able in the other: one
// player, one game a day, one record whatever the case of the results that
// wait for him.
TEST_F(WholeGame, OneCallerInTwoCasesIsOnePlayer) {
    session.fullName = "Able";
    writeFile("money.dat", record("ABLE", 60, kToday) + kSentinel);
    EXPECT_EQ(play(), 0);
    EXPECT_NE(s.line.sent.find("You can Only play Once a Day"), std::string::npos);
    EXPECT_EQ(ledger(), record("ABLE", 60, kToday) + kSentinel);

    restart();
    session.fullName = "Able";
    writeFile("money.dat", record("ABLE", 60, "12-10-2026") + record("ANN", 5, "12-01-2026") + kSentinel);
    writeFile("pending-node2-9.dat", "\"game\",\"able\",80,\"12-11-2026\",\"5\"\r\n");
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(s.line.sent.find("You can Only play Once a Day"), std::string::npos);
    EXPECT_EQ(ledger(), record("Able", 80, kToday) + record("ANN", 5, "12-01-2026") + kSentinel);
    const std::string list = readFile("Gorvant.BUL");
    ASSERT_NE(list.find("Able"), std::string::npos) << list;
    EXPECT_EQ(list.find("Able", list.find("Able") + 1), std::string::npos) << list;
}

// A disk too full for the ledger still takes the game's small pending file:
// the result waits there for the next session, and the failure is logged.
// (Files past a size limit fail to be written as on a full disk.)
TEST_F(WholeGame, ALedgerThatCannotBeWrittenKeepsTheResultPending) {
    std::string players;
    for (int k = 0; k < 60; ++k) players += record("PLAYER " + std::to_string(k), k, "12-01-2026");
    writeFile("money.dat", players + kSentinel);
    plan = "Q";
    // The game runs in a child process of its own, where the limit is set
    // once the game is under way (the test's own output must not meet it).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        atFirstQuestion = [] {
            const struct rlimit small = {1024, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &small);
        };
        _exit(play());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ledger(), players + kSentinel);
    std::string kept, keptName;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        if (e.path().filename().string().rfind("pending-node", 0) == 0) {
            keptName = e.path().filename().string();
            kept = readFile(keptName);
        }
    }
    const std::string head = "\"game\",\"JOHN DOE\",0,\"" + std::string(kToday) + "\",\"";
    EXPECT_EQ(kept.substr(0, head.size()), head) << kept;
    EXPECT_NE(readFile("gorvant.log").find("the ledger cannot be written (Device I/O Error): the result of this "
                                           "game is kept in " + keptName),
              std::string::npos)
        << readFile("gorvant.log");
    EXPECT_NE(readFile("TULVEX.ERR").find("ERROR #  57 "), std::string::npos);

    restart();
    writeFile("money.dat", players + kSentinel);
    session.fullName = "ANN";
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(ledger(), players + record("JOHN DOE", 0, kToday) + record("ANN", 0, kToday) + kSentinel);
    EXPECT_FALSE(std::filesystem::exists(keptName));
}

namespace {
std::vector<std::string> systemLogLines;
void keepSystemLogLine(const std::string& line) { systemLogLines.push_back(line); }
}  // namespace

// A folder where the end of a game cannot be written (here: a lock that
// cannot be used) ends the session before the title, told to the system
// log as well as to the logs the folder still takes.
TEST_F(WholeGame, AGameThatCouldNotBeSavedIsNeverStarted) {
    std::filesystem::create_directory("gorvant.lck");
    systemLogLines.clear();
    setSystemLogSink(&keepSystemLogLine);
    const int code = play();
    setSystemLogSink(nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(s.line.sent.find("TITLE PICTURE"), std::string::npos);
    EXPECT_EQ(ledger(), kSentinel);
    ASSERT_EQ(systemLogLines.size(), 1u);
    EXPECT_NE(systemLogLines[0].find("cannot start: the door folder's lock "), std::string::npos)
        << systemLogLines[0];
    EXPECT_NE(systemLogLines[0].find("gorvant.lck cannot be used"), std::string::npos);
    EXPECT_NE(readFile("TULVEX.ERR").find("ERROR # "), std::string::npos);
    EXPECT_NE(readFile("gorvant.log").find("no game could be saved"), std::string::npos) << readFile("gorvant.log");
}

TEST_F(WholeGame, AnotherNodesResultWrittenDuringTheGameIsKept) {
    plan = "Q";
    atFirstQuestion = [] { writeFile("money.dat", record("OTHER NODE", 70, kToday) + kSentinel); };
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(ledger(), record("OTHER NODE", 70, kToday) + record("JOHN DOE", 0, kToday) + kSentinel);
}

TEST_F(WholeGame, MissingDataFileIsReportedAndNothingSaved) {
    std::filesystem::remove("Plays.dat");
    plan = "Q";
    EXPECT_NE(play(), 0);
    EXPECT_NE(readFile("TULVEX.ERR").find(" 53 "), std::string::npos);
    EXPECT_EQ(ledger(), kSentinel);
}

namespace {
// A pending file's record as the game writes it, its game ended at `endedNs`.
std::string pendingRecord(const std::string& kind, const std::string& name, int money,
                          const std::string& date, const std::string& endedNs) {
    return "\"" + kind + "\",\"" + name + "\"," + std::to_string(money) + ",\"" + date + "\",\"" +
           endedNs + "\"\r\n";
}

// Sets a file's time of change, in seconds since 1970.
void setFileTime(const std::string& name, long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0) << name;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}  // namespace

TEST_F(WholeGame, ResultsLeftPendingAreFoldedInByTheNextSession) {
    writeFile("money.dat", record("ANN", 40, "12-01-2026") + record("CAL", 300, "12-10-2026") + kSentinel);
    // Two nodes whose lock waits ended without the lock (files written before
    // results carried the end of their game: their time of change stands in),
    // and a result dated before the ledger's record (another node's clock).
    writeFile("pending-node2-4242.dat", "\"game\",\"ANN\",90,\"12-11-2026\"\r\n");
    writeFile("PENDING-NODE3-77.DAT", "\"game\",\"BOB\",20,\"12-11-2026\"\r\n\"game\",\"CAL\",5,\"12-09-2026\"\r\n");
    setFileTime("pending-node2-4242.dat", 2000);
    setFileTime("PENDING-NODE3-77.DAT", 1000);
    writeFile("pending-node4-5.dat",
              "\"game\",\"DAN\",1.5E+3,\"12-11-2026\"\r\n");  // unreadable: set aside
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(ledger(), record("ANN", 90, "12-11-2026") + record("CAL", 5, "12-09-2026") +
                            record("BOB", 20, "12-11-2026") + record("JOHN DOE", 0, kToday) +
                            kSentinel);
    EXPECT_FALSE(std::filesystem::exists("pending-node2-4242.dat"));
    EXPECT_FALSE(std::filesystem::exists("PENDING-NODE3-77.DAT"));
    EXPECT_FALSE(std::filesystem::exists("pending-node4-5.dat"));
    EXPECT_TRUE(std::filesystem::exists("pending-node4-5.bad"));
    const std::string list = readFile("Gorvant.BUL");
    EXPECT_NE(list.find(" 90 ,Ann"), std::string::npos) << list;
    EXPECT_NE(list.find(" 20 ,Bob"), std::string::npos) << list;
    EXPECT_NE(readFile("gorvant.log")
                  .find("pending-node4-5.dat are not results the game wrote: moved aside"),
              std::string::npos);
    // This session's own result was committed: no pending file of its own stays.
    int pending = 0;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind("pending-node0", 0) == 0) ++pending;
    EXPECT_EQ(pending, 0);
}

// A clock set back, or nodes in other time zones: the record is dated after
// the session, and the game still counts.
TEST_F(WholeGame, ARecordDatedAheadStillTakesTheGamesResult) {
    writeFile("money.dat",
              record("ANN", 40, "12-01-2026") + record("JOHN DOE", 100, "12-31-2026") + kSentinel);
    writeFile("pending-node2-7.dat", pendingRecord("game", "ANN", 60, "12-11-2026", "5"));
    randoms = callerFirstLongGains();
    plan =
        "RRRRRWW"
        "RWRWRWRWR";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(ledger(),
              record("ANN", 60, "12-11-2026") + record("JOHN DOE", 240, kToday) + kSentinel);
    EXPECT_NE(readFile("Gorvant.BUL").find(" 240 ,John Doe"), std::string::npos);
}

// The file names sort the later game first ("1-10" before "1-9"); the games
// ended the other way round: the Bowl, then a game of the new season.
TEST_F(WholeGame, PendingResultsAcrossABowlAreFoldedInTheOrderTheGamesEnded) {
    writeFile("money.dat",
              record("ANN", 900, "12-10-2026") + record("ZED", 300, "12-10-2026") + kSentinel);
    writeFile("money1.dat", record("HOUSE", 1, "01-01-2026") + kSentinel);
    writeFile("pending-node1-10.dat",
              pendingRecord("game", "ZED", 330, "12-11-2026", "1765400000000000002"));
    writeFile("pending-node1-9.dat",
              pendingRecord("bowl", "ANN", 1010, "12-11-2026", "1765400000000000001"));
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(ledger(), record("HOUSE", 1, "01-01-2026") + record("ZED", 330, "12-11-2026") +
                            record("JOHN DOE", 0, kToday) + kSentinel);
    EXPECT_EQ(readFile("winner.dat"), "\"ANN\"\r\n");
    EXPECT_FALSE(std::filesystem::exists("pending-node1-10.dat"));
    EXPECT_FALSE(std::filesystem::exists("pending-node1-9.dat"));
    EXPECT_NE(readFile("gorvant.log").find("2 pending result(s) folded into the ledger"),
              std::string::npos);
}

// A pending file that the game did not write so is never applied: it is set
// aside with one line in the log, and later sessions neither apply nor log it.
TEST_F(WholeGame, ACraftedPendingFileIsSetAsideOnceAndNeverApplied) {
    const std::string ledgerBefore = record("ANN", 40, "12-01-2026") + kSentinel;
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"pending-node1-1.dat",
         pendingRecord("bowl", "ANN", 999, "12-11-2026", "1")},  // no Bowl below the goal
        {"pending-node1-2.dat", pendingRecord("game", "ANN\x1b[2J", 50, "12-11-2026", "1")},
        {"pending-node1-3.dat", pendingRecord("game", "ANN", -5, "12-11-2026", "1")},
        {"pending-node1-4.dat", pendingRecord("game", "ANN", 50, "13-45-2026", "1")},
        {"pending-node1-5.dat", pendingRecord("seed", "ANN", 50, "12-11-2026", "1")},
        {"pending-node1-6.dat", pendingRecord("game", "ANN", 50, "12-11-2026", "1e9")},
        {"pending-node1-7.dat", pendingRecord("game", std::string(61, 'A'), 50, "12-11-2026", "1")},
        {"pending-node1-8.dat", pendingRecord("game", "", 50, "12-11-2026", "1")},
        {"pending-node1-9.dat",
         pendingRecord("game", "ANN", 50, "12-11-2026", "1") + "\"game\",\"ANN\""},
        {"pending-node1-10.dat", "\"game\",\"ANN\",99999999999,\"12-11-2026\",\"1\"\r\n"},
    };
    writeFile("money.dat", ledgerBefore);
    for (const auto& c : cases) writeFile(c.file, c.bytes);
    plan = "Q";
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(ledger(),
              record("ANN", 40, "12-01-2026") + record("JOHN DOE", 0, kToday) + kSentinel);
    EXPECT_EQ(readFile("winner.dat"), "\"LAST CHAMP\"\r\n");
    std::string log = readFile("gorvant.log");
    for (const auto& c : cases) {
        std::string aside = c.file;
        aside.replace(aside.size() - 4, 4, ".bad");
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.file;
        EXPECT_EQ(readFile(aside), c.bytes) << aside;
        EXPECT_EQ(countOf(log, std::string(c.file) +
                                   " are not results the game wrote: moved aside to " + aside),
                  1)
            << c.file;
    }
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    restart();
    session.fullName = "ANN";
    plan = "Q";
    EXPECT_EQ(play(), 0);
    log = readFile("gorvant.log");
    for (const auto& c : cases) EXPECT_EQ(countOf(log, c.file), 1) << c.file;
    EXPECT_EQ(ledger(), record("ANN", 0, kToday) + kSentinel);
}

TEST_F(WholeGame, ALedgerChangedToOneThatCannotBeReadKeepsTheResultPending) {
    writeFile("money.dat", record("ANN", 40, "12-01-2026") + kSentinel);
    plan = "Q";
    const std::string broken = "\"ANN\",40,\"12-01-2026\"\r\n\x1a\"BOB\",5,\"12-01-2026\"\r\n";
    atFirstQuestion = [&] { writeFile("money.dat", broken); };
    EXPECT_NE(play(), 0);
    EXPECT_EQ(readFile("money.dat"), broken);
    EXPECT_NE(readFile("TULVEX.ERR").find("ERROR #  13 "), std::string::npos);
    std::string kept;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind("pending-node", 0) == 0) kept = readFile(e.path().string());
    const std::string head = "\"game\",\"JOHN DOE\",0,\"" + std::string(kToday) + "\",\"";
    EXPECT_EQ(kept.substr(0, head.size()), head) << kept;
}

namespace {
// A bank of n questions, "Question i" answered T when i is odd.
std::string bankOf(int n) {
    std::string bank;
    for (int i = 1; i <= n; ++i)
        bank +=
            "\"Question " + std::to_string(i) + ", true or not?\"," + (i % 2 ? "T" : "F") + "\r\n";
    return bank;
}
}  // namespace

TEST_F(WholeGame, RotationRunsOverABankOfAnySizeAndWrapsAtItsEnd) {
    struct Case {
        int size, stored;
        int firstAsked, lastAsked;  // of the sixteen
    } cases[] = {
        {16, 0, 1, 16},
        {16, 16, 1, 16},
        {16, 5, 6, 5},
        {17, 10, 11, 9},
        {400, 390, 391, 6},
        {400, 150, 151, 166},
        {400, 400, 1, 16},
        // a counter past the end of a smaller bank starts it again
        {100, 250, 1, 16},
    };
    for (const Case& c : cases) {
        restart();
        writeFile("Triv1.dat", bankOf(c.size));
        writeFile("Nextques.dat", std::to_string(c.stored) + "\r\n");
        plan = std::string(16, 'W');
        EXPECT_EQ(play(), 0) << c.size << " from " << c.stored;
        ASSERT_EQ(snapshots.size(), 16u) << c.size << " from " << c.stored;
        int expected = c.firstAsked;
        for (const Snapshot& shot : snapshots) {
            EXPECT_EQ(shot.question, expected) << c.size << " from " << c.stored;
            expected = expected % c.size + 1;
        }
        EXPECT_EQ(snapshots.back().question, c.lastAsked);
        EXPECT_EQ(readFile("Nextques.dat"), std::to_string(c.lastAsked) + "\r\n");
    }
}

TEST_F(WholeGame, ABankTooShortOrMalformedIsAClearErrorAtStart) {
    struct Case {
        std::string bank;
        const char* code;
        const char* logged;
    } cases[] = {
        {bankOf(15), " 62 ", "Triv1.dat: 15 questions, at least 16 needed"},
        {"", " 62 ", "Triv1.dat: 0 questions, at least 16 needed"},
        {bankOf(20) + "\"A question without its answer\"\r\n", " 62 ",
         "Triv1.dat: question 21 has no answer"},
        {bankOf(3) + "\"Fourth\",True\r\n" + bankOf(16), " 13 ",
         "Triv1.dat: question 4 has the answer \"True\", T or F expected"},
        {bankOf(16) + "\"Seventeenth\",\"TF\"\r\n", " 13 ",
         "Triv1.dat: question 17 has the answer \"TF\""},
    };
    for (const Case& c : cases) {
        restart();
        std::filesystem::remove("TULVEX.ERR");
        std::filesystem::remove("gorvant.log");
        writeFile("Triv1.dat", c.bank);
        EXPECT_NE(play(), 0) << c.logged;
        EXPECT_NE(readFile("TULVEX.ERR").find(c.code), std::string::npos) << c.logged;
        EXPECT_NE(readFile("gorvant.log").find(c.logged), std::string::npos)
            << readFile("gorvant.log");
        // Before the title, and nothing saved.
        EXPECT_EQ(s.line.sent.find("TITLE PICTURE"), std::string::npos) << c.logged;
        EXPECT_EQ(ledger(), kSentinel);
        EXPECT_EQ(readFile("Nextques.dat"), "0\r\n");
    }
}

TEST_F(WholeGame, AGameLeftByHangingUpCountsAsTheDaysGameFromItsFirstQuestion) {
    writeFile("money.dat", record("JOHN DOE", 300, "12-01-2026") + kSentinel);
    writeFile("Nextques.dat", "98\r\n");
    plan = "RRRR";
    hangUpAtQuestion = 5;  // questions 99, 100, 1 and 2 answered, 3 on the screen
    EXPECT_EQ(play(), 0);
    EXPECT_NE(s.line.sent.find("Question 3, true or not?"), std::string::npos);
    EXPECT_EQ(ledger(), record("JOHN DOE", 300, kToday) + kSentinel);
    EXPECT_EQ(readFile("Nextques.dat"), "3\r\n");
    EXPECT_EQ(readFile("Nextnew.dat"), "0\r\n");
    EXPECT_EQ(topTenOffers, 0);

    // Gone before the first question: nothing of the game is kept.
    restart();
    hangUpAtQuestion = 0;
    hangUpAtPause = 1;
    const std::string ledgerBefore = record("JOHN DOE", 300, "12-01-2026") + kSentinel;
    writeFile("money.dat", ledgerBefore);
    writeFile("Nextques.dat", "98\r\n");
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(s.line.sent.find("Answer T/F/Q ?"), std::string::npos);
    EXPECT_EQ(ledger(), ledgerBefore);
    EXPECT_EQ(readFile("Nextques.dat"), "98\r\n");
}

TEST_F(WholeGame, HangingUpAtTheGameOverPauseStillSettlesTheGame) {
    // 21 to 7 earns 140: from 300 a standing, from 860 the bowl.
    writeFile("money.dat", record("JOHN DOE", 300, "12-01-2026") + kSentinel);
    randoms = callerFirstLongGains();
    plan =
        "RRRRRWW"
        "RWRWRWRWR";
    hangUpAtGameOver = true;
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(ledger(), record("JOHN DOE", 440, kToday) + kSentinel);
    EXPECT_EQ(readFile("Nextques.dat"), "16\r\n");
    EXPECT_NE(readFile("Gorvant.BUL").find(" 440 ,"), std::string::npos);
    EXPECT_EQ(topTenOffers, 0);

    restart();
    writeFile("money.dat", record("JOHN DOE", 860, "12-01-2026") + kSentinel);
    writeFile("money1.dat", record("HOUSE", 1, "01-01-2026") + kSentinel);
    randoms = callerFirstLongGains();
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(s.line.sent.find("BOWL PICTURE"), std::string::npos);
    EXPECT_EQ(ledger(), readFile("money1.dat"));
    EXPECT_EQ(readFile("winner.dat"), "\"JOHN DOE\"\r\n");
    EXPECT_EQ(readFile("Nextques.dat"), "16\r\n");
}

// A board in a league: every saved game leaves its newest results packet in
// the mailer's outbound; a bowl win sends the new season's ledger.
struct LeagueGame : WholeGame {
    void SetUp() override {
        WholeGame::SetUp();
        std::filesystem::create_directory("out");
        writeFile("LEAGUE.CFG",
                  "league Test League\r\naddress 1:1/2\r\nrole member\r\nhub 1:1/1\r\n"
                  "outbound out\r\ninbound in\r\nkey a-long-enough-secret\r\n");
    }
    std::string queued() {
        std::string flow = readFile("out/00010001.flo");
        EXPECT_EQ(flow.rfind('^', 0), 0u) << flow;
        return readFile(flow.substr(1, flow.size() - 2));
    }
};

TEST_F(LeagueGame, AFinishedGameQueuesTheLedger) {
    writeFile("money.dat", record("ANN", 50, "12-01-2026") + kSentinel);
    EXPECT_EQ(play(), 0);
    const std::string packet = queued();
    // Numbered from the clock; the best first.
    EXPECT_NE(packet.find("season 1\r\nsequence 1797069600\r\n"), std::string::npos) << packet;
    ASSERT_GT(game.money, 50);
    EXPECT_NE(packet.find("player \"JOHN DOE\"," + std::to_string(game.money) + ",\"" + kToday +
                          "\"\r\nplayer \"ANN\",50,\"12-01-2026\"\r\nend\r\n"),
              std::string::npos)
        << packet;
    EXPECT_EQ(promptsUnderLock, 0);
}

TEST_F(LeagueGame, ABowlWinSendsTheNewSeason) {
    writeFile("money.dat", record("JOHN DOE", 860, "12-01-2026") + kSentinel);
    writeFile("money1.dat", record("HOUSE", 1, "01-01-2026") + kSentinel);
    randoms = callerFirstLongGains();
    plan = "RRRRRWW" "RWRWRWRWR";
    EXPECT_EQ(play(), 0);
    const std::string packet = queued();
    EXPECT_NE(packet.find("season 2\r\nsequence 1797069600\r\n"), std::string::npos) << packet;
    EXPECT_NE(packet.find("player \"HOUSE\",1,\"01-01-2026\"\r\nend\r\n"), std::string::npos) << packet;
}

TEST_F(LeagueGame, AGameLeftAtTheGameOverPauseIsQueuedLikeAnother) {
    writeFile("money.dat", record("ANN", 50, "12-01-2026") + kSentinel);
    hangUpAtGameOver = true;
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(topTenOffers, 0);
    const std::string packet = queued();
    EXPECT_NE(packet.find("player \"JOHN DOE\"," + std::to_string(game.money) + ",\"" + kToday),
              std::string::npos)
        << packet;
}
