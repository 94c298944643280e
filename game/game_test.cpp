// The game's data files and the loading of a caller's standing.
#include "game/game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/program_end.h"
#include "platform/text.h"
#include "tests/support/test_session.h"

namespace {
}  // namespace

TEST(GameDataValues, ReadAsTheDataFormSays) {
    using V = std::vector<std::string>;
    struct Case {
        std::string bytes;
        V values;
    } cases[] = {
        {"\"dummy record\",0,\"11-03-1994\"\r\n", {"dummy record", "0", "11-03-1994"}},
        {"\"Is it, or not?\",T\r\nNo comma here,f\r\n", {"Is it, or not?", "T", "No comma here", "f"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},               // a line end separates like a comma
        {"   \"x\",   7  ,  y  \r\n", {"x", "7", "y"}},      // blanks before (and after) skipped
        {"\"  kept  \"", {"  kept  "}},                      // blanks inside quotes kept
        {"a,,b", {"a", "", "b"}},
        {"\"unclosed, to the end", {"unclosed, to the end"}},
        {"12\r\n\x1a\"sauce\"", {"12"}},                     // DOS end-of-file byte
        {"", {}},
        {"\r\n\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDataValues(c.bytes), c.values) << c.bytes;
}

TEST(GameDataValues, WhatTheGameWritesReadsBackIdentically) {
    std::string bytes = dataRecord({quotedValue("O'Brien, Pat  "), std::to_string(-2147483647 - 1),
                                    quotedValue("01-02-2026")}) +
                        dataRecord({quotedValue(""), "0", quotedValue("x")});
    EXPECT_EQ(bytes, "\"O'Brien, Pat  \",-2147483648,\"01-02-2026\"\r\n\"\",0,\"x\"\r\n");
    std::vector<std::string> values = parseDataValues(bytes);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0], "O'Brien, Pat  ");
    EXPECT_EQ(numberValue(values[1]), -2147483647 - 1);
    EXPECT_EQ(values[3], "");
    EXPECT_EQ(numberValue(" 42 "), 42);
    EXPECT_EQ(numberValue("-7"), -7);
    EXPECT_EQ(numberValue("abc"), 0);
}

TEST(GameNames, StoredNameCanBeWrittenAndFoundAgain) {
    EXPECT_EQ(storedName("JOHN \"JD\" DOE"), "JOHN 'JD' DOE");
    EXPECT_EQ(storedName(std::string("BAD\x1b[5m\x7f\x01\x9b GUY")), "BAD[5m GUY");
    EXPECT_EQ(storedName("mary o'hara"), "mary o'hara");
}

// A name that the filter empties gets a stand-in of its own: the same for the
// same caller, different for callers whose raw names or records differ.
TEST(GameNames, StandInKeepsCallersApart) {
    EXPECT_EQ(callerNameFrom("Pat O'Hara", 0), "Pat O'Hara");
    const std::string a = callerNameFrom("\x1b\x1b", 0);
    EXPECT_EQ(a.substr(0, 7), "Caller ");
    EXPECT_EQ(a.size(), 15u);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF", 7), std::string::npos) << a;
    EXPECT_EQ(callerNameFrom("\x1b\x1b", 0), a);
    const std::string others[] = {callerNameFrom("\x1b", 0),     callerNameFrom("\x01\x02", 0),
                                  callerNameFrom("\x1b\x1b", 7), callerNameFrom("", 7),
                                  callerNameFrom("", 8),         callerNameFrom(" \x9b ", 0)};
    std::set<std::string> all{a};
    for (const std::string& o : others) {
        EXPECT_EQ(o.substr(0, 7), "Caller ") << o;
        all.insert(o);
    }
    EXPECT_EQ(all.size(), 7u);
}

// The one name filter drops the 8-bit CSI in both its forms, and nothing of
// what it leaves can form one again.
TEST(GameNames, FilterDropsControlsAndBothFormsOfTheCsi) {
    const struct {
        std::string raw, filtered;
    } cases[] = {
        {"Ann\x7f\x01\x9b Lee", "Ann Lee"},
        {"Ann \xC2\x9B"
         "2J Lee",
         "Ann 2J Lee"},  // UTF-8 CSI
        {"\xC2\xC2\x9B\x9B"
         "0m",
         "0m"},                                            // one inside the other
        {"\xC2\x1b\x9B[m", "[m"},                          // a control between
        {"Jos\xC3\xA9 \xC2\xA9", "Jos\xC3\xA9 \xC2\xA9"},  // other UTF-8 stays
        {"\x80\x9A\xC2", "\x80\x9A\xC2"},                  // CP437 letters stay
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterName(c.raw), c.filtered) << c.raw;
        EXPECT_EQ(filterName(c.filtered), c.filtered);
    }
}

// Different names from the BBS never meet in one name (and so one record of
// the ledger), whatever the filter, the quote of the data form and the cap
// take out; and no name is longer than the cap.
TEST(GameNames, DifferentRawNamesNeverShareAStoredName) {
    const std::string long70(70, 'x');
    const std::string raws[] = {
        "Jo \"Ace\" Smith",
        "Jo 'Ace' Smith",
        "Jo 'Ace'\x01 Smith",
        "Jo 'Ace' Smith\x1b",
        "Jo 'Ace' Smith #" + nametext::hashDigits("Jo \"Ace\" Smith"),
        "Jo 'Ace' Smith #" + nametext::hashDigits("Jo 'Ace'\x01 Smith"),
        "Caller " + nametext::hashDigits(std::string("\x1b") + "0"),
        "\x1b",
        long70,
        long70 + "y",
        std::string(60, 'x'),
        std::string(50, 'x') + " #" + nametext::hashDigits(long70),
    };
    std::set<std::string> stored;
    for (const std::string& raw : raws) {
        const std::string name = callerNameFrom(raw, 0);
        EXPECT_LE(storedName(name).size(), kNameCap) << raw;
        EXPECT_EQ(callerNameFrom(raw, 0), name);
        EXPECT_TRUE(stored.insert(storedName(name)).second) << raw << " -> " << name;
    }
    EXPECT_EQ(callerNameFrom("Jo 'Ace' Smith", 0), "Jo 'Ace' Smith");
    EXPECT_EQ(callerNameFrom(std::string(60, 'x'), 0), std::string(60, 'x'));
    EXPECT_EQ(callerNameFrom("Jo \"Ace\" Smith", 0), "Jo \"Ace\" Smith #B46368C0");
    EXPECT_EQ(storedName(callerNameFrom("Jo \"Ace\" Smith", 0)), "Jo 'Ace' Smith #B46368C0");
    EXPECT_EQ(callerNameFrom(std::string(10'000'000, 'N'), 0).size(), kNameCap);
}

namespace {
struct StandingTest : ::testing::Test {
    TestSession s;
    TempDir dir;
};

constexpr const char* kSentinel = "\"dummy record\",0,\"11-03-1994\"\r\n";
}  // namespace

TEST_F(StandingTest, CallersFoundByExactNameFirstRecordWins) {
    writeFile("MONEY.DAT", std::string("\"JOHN DOE\",300,\"12-01-2026\"\r\n"
                                       "\"john doe\",5,\"12-02-2026\"\r\n"
                                       "\"JOHN DOE\",900,\"12-03-2026\"\r\n") +
                               kSentinel);
    struct Case {
        const char* name;
        i32 money;
        const char* date;
        const char* newPlayer;
    } cases[] = {
        {"JOHN DOE", 300, "12-01-2026", " "},
        {"john doe", 5, "12-02-2026", " "},
        {"John Doe", 0, "11-03-1994", "Y"},  // another case is another player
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
    // (the mark keeps him apart from a JOHN 'JD' DOE)
    writeFile("money.dat",
              std::string("\"JOHN 'JD' DOE\",7,\"12-01-2026\"\r\n\"JOHN 'JD' DOE #E7A492AA\",120,"
                          "\"12-01-2026\"\r\n") +
                  kSentinel);
    session.fullName = "JOHN \"JD\" DOE";
    loadStanding();
    EXPECT_EQ(game.money, 120);
    EXPECT_EQ(game.newPlayer, " ");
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

TEST(GameLedger, ReadExactlyOrNotAtAll) {
    const std::string ann = "\"ANN\",40,\"12-01-2026\"\r\n";
    struct Case {
        std::string bytes;
        bool exact;
        std::size_t badAt;  // when not exact
    } cases[] = {
        {ann + kSentinel, true, 0},
        {ann + kSentinel + "\x1a", true, 0},                      // DOS end-of-file mark at the very end
        {"\"ANN\",-2147483648,\"d\"\n\n \"B\" , +7 ,\"d\"", true, 0},  // LF, blanks, a sign
        {"\"ANN\"\r\n40\r\n\"12-01-2026\"\r\n", true, 0},           // a line end separates like a comma
        {ann + "\x1a" + kSentinel, false, ann.size()},            // end-of-file byte between records
        {"\"JO\"E\",40,\"d\"\r\n", false, 4},                     // a double quote inside the name
        {"\"ANN\",1.5E+3,\"d\"\r\n", false, 7},
        {"\"ANN\",12x,\"d\"\r\n", false, 8},
        {"\"ANN\",abc,\"d\"\r\n", false, 6},
        {"\"ANN\",2147483648,\"d\"\r\n", false, 16},              // beyond 32 bits
        {"\"ANN\",\"40\",\"d\"\r\n", false, 6},                   // a text where the money goes
        {"\"ANN\",40,\r\n\"d\"\r\n", false, 9},                   // an empty value
        {"\"ANN\",40,\"d\"\r\n\"B\",5\r\n", false, 21},           // a record cut off
        {"\"ANN\",40,\"unclosed\r\n", false, 9},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<LedgerRecord> records;
        std::size_t badAt = 99;
        EXPECT_EQ(parseLedger(c.bytes, records, badAt), c.exact) << c.bytes;
        if (!c.exact) {
            EXPECT_EQ(badAt, c.badAt) << c.bytes;
        }
    }
    std::vector<LedgerRecord> records;
    std::size_t badAt = 0;
    ASSERT_TRUE(parseLedger(ann + kSentinel, records, badAt));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "ANN");
    EXPECT_EQ(records[0].money, 40);
    EXPECT_EQ(records[1].date, "11-03-1994");
    // Binary junk is never a ledger.
    std::string junk;
    for (int k = 0; k < 4096; ++k) junk += static_cast<char>((k * 37 + 11) % 256);
    EXPECT_FALSE(parseLedger(junk, records, badAt));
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
