// The loading of a caller's standing from the ledger.
#include "game/game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/program_end.h"
#include "core/text.h"
#include "gamedata/gamedata.h"
#include "tests/support/test_session.h"

namespace {
struct StandingTest : ::testing::Test {
    TestSession s;
    TempDir dir;
};

constexpr const char* kSentinel = "\"dummy record\",0,\"11-03-1994\"\r\n";
}  // namespace

// One caller whatever the case of his name (boards write it differently in
// their drop files): of his records the latest game's stands.
TEST_F(StandingTest, CallersFoundWhateverTheCaseByTheirLatestGame) {
    writeFile("MONEY.DAT", std::string("\"JOHN DOE\",300,\"12-01-2026\"\r\n"
                                       "\"john doe\",905,\"12-03-2026\"\r\n"
                                       "\"ANN\",5,\"12-04-2026\"\r\n"
                                       "\"JOHN DOE\",900,\"12-03-2026\"\r\n") +
                               kSentinel);
    struct Case {
        const char* name;
        i32 money;
        const char* date;
        const char* newPlayer;
    } cases[] = {
        {"JOHN DOE", 905, "12-03-2026", " "},  // the later date, then the more money
        {"john doe", 905, "12-03-2026", " "},
        {"John Doe", 905, "12-03-2026", " "},
        {"JOHN DOES", 0, "11-03-1994", "Y"},
        {"dummy record", 0, "11-03-1994", "Y"},  // the sentinel is never a player
    };
    for (const Case& c : cases) {
        session.fullName = c.name;
        loadStanding();
        EXPECT_EQ(game.money, c.money) << c.name;
        EXPECT_EQ(game.lastPlayDate, c.date) << c.name;
        EXPECT_EQ(game.newPlayer, c.newPlayer) << c.name;
    }
}

TEST_F(StandingTest, APlayerInTheLastRecordIsStillFound) {
    writeFile("money.dat", "\"ANN\",40,\"12-01-2026\"\r\n\"BOB\",70,\"12-12-2026\"\r\n");
    session.fullName = "BOB";
    loadStanding();
    EXPECT_EQ(game.money, 70);
    EXPECT_EQ(game.newPlayer, " ");
    // A new caller is not locked out by the last player's date.
    session.fullName = "CAL";
    loadStanding();
    EXPECT_EQ(game.newPlayer, "Y");
    EXPECT_NE(game.lastPlayDate, "12-12-2026");
}

TEST_F(StandingTest, ACallerWithADoubleQuoteIsFoundUnderTheStoredName) {
    // (the mark keeps him apart from a JOHN 'JD' DOE), under the present mark
    // or under the former one that a ledger kept before it holds
    const std::string marked = storedName(callerNameFrom("JOHN \"JD\" DOE", 0));
    EXPECT_EQ(marked, "JOHN 'JD' DOE #" + nametext::markDigits("JOHN \"JD\" DOE"));
    for (const std::string& kept : {marked, std::string("JOHN 'JD' DOE #E7A492AA")}) {
        writeFile("money.dat", "\"JOHN 'JD' DOE\",7,\"12-01-2026\"\r\n\"" + kept +
                                   "\",120,\"12-01-2026\"\r\n" + kSentinel);
        session.fullName = "JOHN \"JD\" DOE";
        loadStanding();
        EXPECT_EQ(game.money, 120) << kept;
        EXPECT_EQ(game.newPlayer, " ");
    }
    // The former mark is matched as it was made, in case too: another
    // caller's name that differs from it only in case is not his.
    writeFile("money.dat", std::string("\"JOHN 'JD' DOE #e7a492aa\",120,\"12-01-2026\"\r\n") + kSentinel);
    loadStanding();
    EXPECT_EQ(game.newPlayer, "Y");
}

TEST_F(StandingTest, MissingEmptyOrCutOffLedgerIsAFailure) {
    struct Case {
        const char* bytes;  // nullptr: no file
        const char* logged;
    } cases[] = {
        {nullptr, " 53 "},
        {"", " 62 "},
        {"\"ANN\",40\r\n", " 62 "},
    };
    for (const Case& c : cases) {
        resetProgramState();  // each case is a run of its own
        std::remove("money.dat");
        std::remove("TULVEX.ERR");
        if (c.bytes) writeFile("money.dat", c.bytes);
        session.fullName = "ANN";
        EXPECT_THROW(loadStanding(), ProgramEnd);
        std::ifstream log("TULVEX.ERR");
        std::string line;
        std::getline(log, line);
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    }
}

TEST_F(StandingTest, ALedgerThatCannotBeReadExactlyIsReportedAndLeftAsItIs) {
    const std::string bytes = std::string("\"ANN\",12x,\"12-01-2026\"\r\n") + kSentinel;
    writeFile("money.dat", bytes);
    session.fullName = "ANN";
    EXPECT_THROW(loadStanding(), ProgramEnd);
    EXPECT_EQ(readFile("money.dat"), bytes);
    EXPECT_NE(readFile("TULVEX.ERR").find("ERROR #  13 "), std::string::npos);
    EXPECT_NE(readFile("gorvant.log").find("money.dat cannot be read exactly (byte 8)"), std::string::npos);
}

TEST(ShippedScreens, TheTitleShowsTheVersionOfThisBuild) {
    // The title picture is drawn by data/tools/make_art.py from the same
    // project version; after a version change it must be drawn again.
    const std::string title = readFile(std::string(GORVANT_SOURCE_DIR) + "/data/Gorvant.ans");
    ASSERT_FALSE(title.empty());
    EXPECT_NE(title.find("Version " GORVANT_VERSION_TEXT), std::string::npos);
}
