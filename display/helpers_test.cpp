/*
 * Exercises the display helpers against the test session's clock, console and screen model: the
 * tick-based delay, the two file tests and their opposite return values, big letters, the local
 * backspace, attribute packing, screen copying, keyboard flushing and the casing rules for words
 * and names. Most checks are tables of inputs with the expected result, each failure labelled with
 * its input. The screen checks read rows through rowText, whose index 19 is column 20.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "display/display.h"
#include "display/display_test_support.h"

namespace {

TEST(DisplayHelpers, DelayInClockTicks) {
    TestSession t;
    std::int64_t start = t.clock.nowMs();
    // Zero and negative counts return before any wait or refresh.
    delaySeconds(0);
    delaySeconds(-1);
    EXPECT_EQ(t.clock.nowMs(), start);
    // What was written before the pause is shown to the sysop during it.
    colourPrint("File not found!", 12, 0, 0, 0, 5, 1, 0, 0, 0, 0);
    // delaySeconds refreshes the local view before sleeping, so the show count must rise.
    int shows = t.console.shows;
    delaySeconds(2);
    EXPECT_GT(t.console.shows, shows);
    std::int64_t waited = t.clock.nowMs() - start;
    // Two seconds are 36 ticks: 36 x 1000 / 18.2 rounds to 1978 ms; the bounds allow 35 ticks up
    // to 36 ticks plus one millisecond.
    EXPECT_GE(waited, 35 * 1000 / 18.2);
    EXPECT_LE(waited, 36 * 1000 / 18.2 + 1);
}

TEST(DisplayHelpers, FileTests) {
    TestSession t;
    TempDir dir;
    std::ofstream("Triv1.dat") << "x";
    std::filesystem::create_directory("adir");
    std::string longName = std::string(79, 'a');
    std::ofstream(longName) << "x";
    // fileExists gives -1 when found and fileMissing gives -1 when not found; both cut at a NUL,
    // only fileExists cuts at 79 characters, and a folder counts as missing for fileExists but
    // present for fileMissing.
    struct {
        std::string name;
        int exists, missing;
    } cases[] = {
        {"Triv1.dat", -1, 0},
        {"TRIV1.DAT", -1, 0},
        {std::string("triv1.dat") + '\0', -1, 0},
        {std::string("triv1.dat\0junk", 14), -1, 0},
        {"nothere.dat", 0, -1},
        {"", 0, -1},
        {std::string(1, '\0'), 0, -1},
        {"adir", 0, 0},
        {"/no/such/drive/file", 0, -1},
        {longName + "bcd", -1, -1},  // only 79 characters are looked for
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileExists(c.name), c.exists) << c.name;
        EXPECT_EQ(fileMissing(c.name), c.missing) << c.name;
    }
}

TEST(DisplayHelpers, BigTextIsLegible) {
    TestSession t;
    ScreenModel& s = t.screen();
    // (8, 21) is a set dot of "E" and is overwritten; (9, 20) is unset and must keep its 'k'.
    s.putCell(8, 21, 'k', 0x07);  // an unset dot of "E" keeps its cell
    s.putCell(9, 20, 'k', 0x07);
    drawBigText("ERROR!", "#", 8, 20, 207);
    const char* expected[8] = {
        "####### ######  ######    ###   ######    ##    ",
        " ##   #  ##  ##  ##  ##  ## ##   ##  ##  ####   ",
        " ## #    ##  ##  ##  ## ##   ##  ##  ##  ####   ",
        " ####    #####   #####  ##   ##  #####    ##    ",
        " ## #    ## ##   ## ##  ##   ##  ## ##    ##    ",
        " ##   #  ##  ##  ##  ##  ## ##   ##  ##         ",
        "####### ###  ## ###  ##   ###   ###  ##   ##    ",
        "                                                ",
    };
    for (int r = 0; r < 8; ++r) {
        std::string shown = s.rowText(8 + r).substr(19, 48);
        // The kept 'k' at column 20 is blanked so that the row compares against the pattern.
        if (r == 1 && shown[0] == 'k') shown[0] = ' ';
        EXPECT_EQ(shown, expected[r]) << "row " << 8 + r;
    }
    EXPECT_EQ(s.cell(9, 20).ch, 'k');
    EXPECT_EQ(s.cell(9, 20).attr, 0x07);
    EXPECT_EQ(s.cell(8, 21).ch, '#');
    EXPECT_EQ(s.cell(8, 21).attr, 207);
    // Six characters of eight columns from column 20 fill columns 20 to 67 and rows 8 to 15, so
    // rows 7 and 16 and column 68 stay blank.
    EXPECT_EQ(s.rowText(7), std::string(80, ' '));
    EXPECT_EQ(s.rowText(16), std::string(80, ' '));
    EXPECT_EQ(s.cell(14, 68).ch, ' ');

    // An empty dot string falls back to character 219.
    drawBigText("I", "", 1, 1, 0x0E);
    EXPECT_EQ(s.cell(1, 2).ch, 219);
    EXPECT_EQ(s.cell(1, 2).attr, 0x0E);
}

TEST(DisplayHelpers, EraseLeft) {
    TestSession t;
    ScreenModel& s = t.screen();
    struct {
        int row, column, rowAfter, columnAfter;
    } cases[] = {{5, 10, 5, 9}, {5, 1, 4, 80}, {1, 1, 1, 1}};
    for (auto c : cases) {
        s.putCell(c.rowAfter, c.columnAfter, 'x', 0x07);
        s.setCursor(c.row, c.column);
        CellPosition at = eraseLeft();
        EXPECT_EQ(at.row, c.rowAfter);
        EXPECT_EQ(at.column, c.columnAfter);
        EXPECT_EQ(s.cell(c.rowAfter, c.columnAfter).ch, ' ');
        EXPECT_EQ(s.cursorRow(), c.rowAfter);
        EXPECT_EQ(s.cursorCol(), c.columnAfter);
    }
}

TEST(DisplayHelpers, Attributes) {
    // 15 on 4: 4 x 16 + 15 = 79; 31 on 4 adds 128 for the 16 bit of the foreground, giving 207.
    EXPECT_EQ(packAttribute(15, 4), 79);
    EXPECT_EQ(packAttribute(31, 4), 207);
    EXPECT_EQ(packAttribute(28, 0), 0x8C);
    EXPECT_EQ(packAttribute(0, 7), 0x70);
    // splitAttribute puts bit 128 back into the foreground as 16 and keeps three bits of
    // background, so every listed value packs back unchanged; 0xFF gives 31 on 7.
    for (int attribute : {0, 79, 207, 0x70, 0xFF, 0x8C}) {
        int fg = -1, bg = -1;
        splitAttribute(attribute, fg, bg);
        EXPECT_EQ(packAttribute(fg, bg), attribute) << attribute;
    }
    int fg = 0, bg = 0;
    splitAttribute(207, fg, bg);
    EXPECT_EQ(fg, 31);
    EXPECT_EQ(bg, 4);
}

TEST(DisplayHelpers, SaveScreenAndFlushKeyboard) {
    TestSession t;
    t.screen().putCell(1, 1, 'A', 0x1E);
    t.screen().putCell(2, 3, 'b', 0x70);
    t.screen().putCell(25, 80, 0xDB, 0xCF);
    ScreenImage image{};
    saveScreen(image, 0, 1);
    // The image index is (row - 1) x 80 + (column - 1), the character in the low byte and the
    // attribute in the high: (2, 3) is 82, (25, 80) is 1999; an untouched cell reads as a blank on
    // 0x07.
    EXPECT_EQ(image[0], 0x1E41);
    EXPECT_EQ(image[82], 0x7062);
    EXPECT_EQ(image[1999], 0xCFDB);
    EXPECT_EQ(image[1], 0x0720);

    t.console.keys = {"a", std::string("\0;", 2)};
    flushKeyboard();
    EXPECT_TRUE(t.console.keys.empty());
}

TEST(DisplayHelpers, ProperCase) {
    struct {
        const char* in;
        const char* out;
    } words[] = {{"o'brien", "O'Brien"}, {"SMITH-JONES", "Smith-Jones"}, {"mcdonald", "Mcdonald"},
                 {"3RD", "3Rd"},         {"", ""},                       {"a", "A"},
                 {"jOHN  sMITH", "John  Smith"}, {"\x82tienne", "\x82Tienne"}};
    for (auto c : words) {
        std::string text = c.in;
        properCase(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    struct {
        const char* in;
        const char* out;
    } names[] = {{"JOHN SMITH III", "John Smith III"}, {"SMITH IV", "Smith Iv"},
                 {"MARY ANN SMITH II", "Mary Ann Smith II"}, {"JOHN SMITH IV", "John Smith IV"},
                 {"JOHN SMITH VI", "John Smith Vi"}, {"JOHN SMITH", "John Smith"}};
    for (auto c : names) {
        std::string name = c.in;
        properCaseName(name);
        EXPECT_EQ(name, c.out) << c.in;
        const std::string original = c.in;
        EXPECT_EQ(properCaseNameCopy(original), c.out);
        EXPECT_EQ(original, c.in);
    }
}

TEST(DisplayHelpers, PublicNameKeepsMixedCase) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"StdioGame", "StdioGame"},
                 {"McRae", "McRae"},
                 {"JOHN SMITH III", "John Smith III"},
                 {"john carter", "John Carter"},
                 {"ALICE", "Alice"},
                 {"MACK-ROY", "Mack-Roy"},
                 {"x-Ray", "x-Ray"},
                 {"1234", "1234"},
                 {"", ""}};
    for (auto c : cases) EXPECT_EQ(publicNameCase(c.in), c.out) << c.in;
}

TEST(DisplayHelpers, SystemVersionPassesTheStartUpCheck) {
    DosVersion version = dosVersion();
    // dosVersion reports 7.0, at or above the lowest version the check asks for.
    EXPECT_GE(version.major, 3);
}

}  // namespace
