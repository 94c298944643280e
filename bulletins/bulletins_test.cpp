// The top-ten list: file forms, ranking, and the repair of a damaged data file.
#include "bulletins/bulletins.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "door/door.h"
#include "platform/program_end.h"
#include "tests/support/test_session.h"

namespace {
std::vector<std::string> crlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(bytes.substr(start, at - start));
    EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
    return lines;
}

struct TopTenTest : ::testing::Test {
    TestSession session_;
    TempDir dir;
    void SetUp() override {
        session.doorName = "Gorvant";
        door.bulletinBaseName = "Gorvant";
    }
    void score(const std::string& name, i32 value) {
        session.fullName = name;
        recordBestScore(value);
    }
    TopTenList list() {
        TopTenList l;
        loadTopTen(l);
        return l;
    }
};
}  // namespace

// A name edited into the data file by hand: its control bytes and byte 155
// reach none of the three files.
TEST(TopTenNames, ControlBytesNeverReachABulletin) {
    TestSession s;
    session.doorName = "Gorvant";
    door.bulletinTextFile = "Gorvant.BLT";
    TopTenList l;
    l.scores[1] = 900;
    l.names[1] = "EVIL\x1b[2J\x07 GUY\x7f\x9b\r\n";
    const TopTenFiles f = buildTopTenFiles(l, "12-12-2026", "10:05");
    for (const std::string* text : {&f.data, &f.plain, &f.ansi}) {
        EXPECT_NE(text->find("EVIL[2J GUY"), std::string::npos) << *text;
        EXPECT_EQ(text->find("\x1b[2J"), std::string::npos);
        EXPECT_EQ(text->find('\x9b'), std::string::npos);
        EXPECT_EQ(text->find('\x07'), std::string::npos);
    }
}

TEST(TopTenFilesForm, PlainAnsiAndDataLines) {
    TestSession s;
    session.doorName = "Gorvant";
    door.bulletinTextFile = "Gorvant.BLT";
    TopTenList l;
    for (std::size_t k = 1; k <= 10; ++k) {
        l.scores[k] = static_cast<i32>(1300 - 100 * static_cast<int>(k));
        l.names[k] = "Player " + std::to_string(k);
    }
    TopTenFiles f = buildTopTenFiles(l, "12-12-2026", "10:05");

    std::vector<std::string> plain = crlfLines(f.plain);
    ASSERT_EQ(plain.size(), 14u);
    EXPECT_EQ(plain[0], std::string(29, ' ') + "Gorvant Top Ten Scores");
    EXPECT_EQ(plain[1], std::string(22, ' ') + "Last updated on 12-12-2026 at 10:05");
    EXPECT_EQ(plain[2], std::string(79, '='));
    EXPECT_EQ(plain[3], std::string(10, ' ') + " 1. Player 1" + std::string(34, ' ') + "      1200");
    EXPECT_EQ(plain[3].size(), 66u);
    // Entry 10 starts one column earlier so the ranks' last digits line up.
    EXPECT_EQ(plain[12], std::string(9, ' ') + " 10. Player 10" + std::string(33, ' ') + "       300");
    EXPECT_EQ(plain[13], std::string(79, '='));

    std::vector<std::string> ansi = crlfLines(f.ansi);
    ASSERT_EQ(ansi.size(), 14u);
    EXPECT_EQ(ansi[0], "\x1b[1;37;40m\x1b[29CGorvant Top Ten Scores");
    EXPECT_EQ(ansi[1], "\x1b[1;32;40m\x1b[22CLast updated on 12-12-2026 at 10:05");
    EXPECT_EQ(ansi[2], "\x1b[1;33;40m" + std::string(79, '\xcd'));
    EXPECT_EQ(ansi[3], "\x1b[1;31;40m\x1b[11C 1. Player 1\x1b[1;31;40m\x1b[37C      1200");
    EXPECT_EQ(ansi[4], "\x1b[1;36;40m\x1b[11C 2. Player 2\x1b[1;36;40m\x1b[37C      1100");
    EXPECT_EQ(ansi[12], "\x1b[1;36;40m\x1b[10C 10. Player 10\x1b[1;36;40m\x1b[36C       300");
    EXPECT_EQ(ansi[13], ansi[2]);

    std::vector<std::string> data = crlfLines(f.data);
    ASSERT_EQ(data.size(), 11u);
    EXPECT_EQ(data[0], "Gorvant.BLT");
    EXPECT_EQ(data[1], " 1200 ,Player 1");
    EXPECT_EQ(data[10], " 300 ,Player 10");
}

TEST(TopTenFilesForm, TextReachingColumn57PushesTheScoreToTheNextLine) {
    TestSession s;
    session.doorName = "Gorvant";
    TopTenList l;
    l.names[1] = std::string(42, 'A');  // 10 blanks + " 1. " + 42 letters = 56 columns: fits
    l.names[2] = std::string(43, 'B');  // reaches column 57
    l.scores[1] = 5;
    l.scores[2] = -4;
    std::vector<std::string> plain = crlfLines(buildTopTenFiles(l, "01-01-2026", "00:00").plain);
    EXPECT_EQ(plain[3], std::string(10, ' ') + " 1. " + std::string(42, 'A') + "         5");
    EXPECT_EQ(plain[4], std::string(10, ' ') + " 2. " + std::string(43, 'B'));
    EXPECT_EQ(plain[5], std::string(56, ' ') + "        -4");
}

TEST_F(TopTenTest, FirstGameEverCreatesTheListAndRanksTheCaller) {
    score("MARY SMITH", 120);
    TopTenList l = list();
    EXPECT_EQ(door.bulletinTextFile, "Gorvant.BLT");
    EXPECT_EQ(l.names[1], "Mary Smith");
    EXPECT_EQ(l.scores[1], 120);
    for (std::size_t k = 2; k <= 10; ++k) {
        EXPECT_EQ(l.names[k], "NO NAME");
        EXPECT_EQ(l.scores[k], 0);
    }
    EXPECT_TRUE(std::filesystem::exists("Gorvant.BUL"));
    EXPECT_TRUE(std::filesystem::exists("Gorvant.BLT"));
    EXPECT_TRUE(std::filesystem::exists("GorvantG.BLT"));
    EXPECT_NE(readFile("Gorvant.BLT").find(" 1. Mary Smith"), std::string::npos);
}

TEST_F(TopTenTest, ZeroOnAFreshListChangesNothing) {
    score("NOBODY", 0);
    TopTenList l = list();
    for (std::size_t k = 1; k <= 10; ++k) EXPECT_EQ(l.names[k], "NO NAME");
}

TEST_F(TopTenTest, EachCallerKeepsOnlyTheirBestAndTiesGoBelow) {
    score("ANN", 300);
    score("BOB", 200);
    score("CAL", 80);
    score("DEE", 100);  // ANN 300, BOB 200, DEE 100, CAL 80
    score("cal", 50);   // lower than CAL's own 80 (names compared ignoring case): unchanged
    TopTenList l = list();
    EXPECT_EQ(l.names[4], "Cal");
    EXPECT_EQ(l.scores[4], 80);

    score("CAL", 250);  // replaces the 80 entry; the list closes up behind it
    l = list();
    EXPECT_EQ(l.names[1], "Ann");
    EXPECT_EQ(l.names[2], "Cal");
    EXPECT_EQ(l.scores[2], 250);
    EXPECT_EQ(l.names[3], "Bob");
    EXPECT_EQ(l.names[4], "Dee");
    EXPECT_EQ(l.names[5], "NO NAME");

    score("EVE", 100);  // ties with DEE: placed below
    l = list();
    EXPECT_EQ(l.names[4], "Dee");
    EXPECT_EQ(l.names[5], "Eve");
}

TEST_F(TopTenTest, ControlBytesInTheNameStayOutOfTheFiles) {
    score(std::string("EVIL\x1b[2J GUY"), 70);
    // marked (a byte was taken out), and the mark's digits as made
    EXPECT_EQ(list().names[1], "Evil[2J Guy #" + nametext::markDigits("EVIL\x1b[2J GUY"));
    for (const char* name : {"Gorvant.BUL", "Gorvant.BLT"})
        EXPECT_EQ(readFile(name).find("\x1b[2J"), std::string::npos) << name;
    // The ANSI bulletin carries only its own colour sequences.
    EXPECT_EQ(readFile("GorvantG.BLT").find("\x1b[2J"), std::string::npos);
}

TEST_F(TopTenTest, ADamagedDataFileIsReplacedByAFreshList) {
    writeFile("gorvant.bul", "123456789");  // 9 bytes, another case of the name
    score("MARY SMITH", 120);
    TopTenList l = list();
    EXPECT_EQ(l.names[1], "Mary Smith");
    EXPECT_EQ(l.names[2], "NO NAME");
}

TEST_F(TopTenTest, ADataFileWithTooFewLinesIsAFailure) {
    writeFile("Gorvant.BUL", "Gorvant.BLT\r\n 5 ,A\r\n");
    try {
        score("MARY SMITH", 120);
        FAIL() << "no failure";
    } catch (const ProgramEnd&) {
    }
    EXPECT_NE(readFile("TULVEX.ERR").find(" 62 "), std::string::npos);
}

TEST_F(TopTenTest, AListThatCannotBeReadIsReportedNotReplaced) {
    score("ANN", 300);
    const std::string before = readFile("Gorvant.BUL");
    // The data file belongs to another node's user and cannot be read here.
    ASSERT_EQ(chmod("Gorvant.BUL", 0200), 0);
    ASSERT_EQ(chmod(".", 0777), 0);
    ASSERT_EQ(chmod("gorvant.lck", 0666), 0);  // the lock file stays open to every node
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        try {
            score("BOB", 500);
        } catch (const ProgramEnd&) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the unreadable list was not reported";
    chmod("Gorvant.BUL", 0644);
    EXPECT_EQ(readFile("Gorvant.BUL"), before);
    EXPECT_NE(readFile("TULVEX.ERR").find(" 70 "), std::string::npos);
}

namespace {
// Offers the list to a caller who types the given keys, one batch per wait.
struct OfferTest : TopTenTest {
    std::deque<std::string> keys;
    void SetUp() override {
        TopTenTest::SetUp();
        session.ansiGraphics = session.ansiTerminal = session.screenDisplay = -1;
        session.minutesLeftAtEntry = 60;
        session.logonMinute = session.doorStartMinute = minuteOfDay(clockTimeText());
        door.lastKeySecond = sessionSecond();
        session_.clock.onWait = [this](std::int64_t) {
            if (keys.empty()) return false;
            session_.line.type(keys.front());
            keys.pop_front();
            return true;
        };
    }
};
}  // namespace

TEST_F(OfferTest, EnterShowsTheListAndNShowsNothing) {
    score("MARY SMITH", 120);
    keys = {"\r", "\r"};  // the question, then the pause after the list
    offerTopTen("y");
    std::string sent = session_.line.take();
    EXPECT_NE(sent.find("Would you like to see the Top Ten List? [Y/n] > "), std::string::npos);
    EXPECT_NE(sent.find("Gorvant Top Ten Scores"), std::string::npos);
    EXPECT_NE(sent.find(" 1. Mary Smith"), std::string::npos);
    EXPECT_TRUE(keys.empty());

    keys = {"n"};
    offerTopTen("Y");
    sent = session_.line.take();
    EXPECT_NE(sent.find("Would you like"), std::string::npos);
    EXPECT_EQ(sent.find("Top Ten Scores"), std::string::npos);
}

TEST_F(OfferTest, ADamagedDataFileIsDeletedWithAnApology) {
    writeFile("Gorvant.BUL", "123456789");
    keys = {"Y", "\r"};
    offerTopTen("Y");
    const std::string sent = session_.line.take();
    EXPECT_NE(sent.find("Sorry, couldn't find the Top Ten List!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("Gorvant.BUL"));
    // The next game's score starts a fresh list.
    score("MARY SMITH", 120);
    EXPECT_EQ(list().names[2], "NO NAME");
}

TEST_F(OfferTest, NoPublishedListGetsTheApologyNotAnErrorReport) {
    // A new season deletes the top-ten files; a caller refused for a second
    // game that day who asks for the list is told it is not there.
    keys = {"Y", "\r"};
    offerTopTen("Y");
    EXPECT_NE(session_.line.take().find("Sorry, couldn't find the Top Ten List!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("TULVEX.ERR"));
}

TEST_F(OfferTest, TheListIsShownFromTheTopInTheColoursOfItsLines) {
    score("MARY SMITH", 120);
    keys = {"\r", "\r"};  // the question, then the pause after the list
    std::vector<int> colours;
    std::string firstRow;
    auto typeKeys = session_.clock.onWait;
    session_.clock.onWait = [&](std::int64_t now) {
        if (keys.size() == 1) {  // the list is on the screen, the pause waits
            firstRow = session_.screen().rowText(1);
            for (int row = 1; row <= 14; ++row) {
                const std::string text = session_.screen().rowText(row);
                const auto column = static_cast<int>(text.find_first_not_of(' ')) + 1;
                colours.push_back(session_.screen().cell(row, column).attr);
            }
        }
        return typeKeys(now);
    };
    offerTopTen("Y");
    EXPECT_EQ(firstRow.substr(0, 51), std::string(29, ' ') + "Gorvant Top Ten Scores");
    EXPECT_EQ(colours, (std::vector<int>{15, 10, 14, 12, 11, 11, 11, 11, 11, 11, 11, 11, 11, 14}));
}

TEST_F(TopTenTest, AVeryLongNameNeverMakesANegativeCursorMove) {
    score(std::string(60, 'A'), 500);
    const std::string ansi = readFile("GorvantG.BLT");
    EXPECT_EQ(ansi.find("[-"), std::string::npos);
    EXPECT_NE(ansi.find(std::string(59, 'a') + "\x1b[1;31;40m\x1b[1C"), std::string::npos);
}

// A door server's players: the data file keeps each one's board tag (as a
// door without the setting reads it, a name), the bulletins show the board.
TEST_F(TopTenTest, ADoorServersPlayersKeepTheirTagsAndShowTheirBoards) {
    writeFile("BOARDS.CFG", "AAA = Alpha BBS\r\n");
    score("[aaa]JANE", 300);
    score("[BBB]Jane", 200);
    score("[AAA]jane", 100);  // the same player: her best stays
    const TopTenList l = list();
    EXPECT_EQ(l.names[1], "[AAA]Jane");
    EXPECT_EQ(l.names[2], "[BBB]Jane");
    EXPECT_EQ(l.names[3], "NO NAME");
    const std::string plain = readFile("Gorvant.BLT"), ansi = readFile("GorvantG.BLT");
    for (const std::string* text : {&plain, &ansi}) {
        EXPECT_NE(text->find(" 1. Jane (Alpha BBS)"), std::string::npos) << *text;
        EXPECT_NE(text->find(" 2. Jane (BBB)"), std::string::npos) << *text;
        EXPECT_EQ(text->find("[AAA]"), std::string::npos) << *text;
    }
}
