/*
 * Checks the board-tag rules against fixed cases. It covers which texts split into tag and name
 * and the upper-cased kept form. It also checks what parseBoardNames keeps and reports from a
 * sample file with comments, bad lines, a repeated tag, an overlong name and a DOS end-of-file
 * byte.
 */
#include "core/board_tag.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardTag, NamesAreTakenApartOnlyWithAWholeTag) {
    struct Case {
        const char* text;
        bool tagged;
        const char* tag;
        const char* name;
    };
    const Case cases[] = {
        {"[AAA]Jane", true, "AAA", "Jane"},
        {"[aa1]Bob Smith", true, "aa1", "Bob Smith"},
        {"[ABCDEFGH]x", true, "ABCDEFGH", "x"},
        {"[ABCDEFGHI]x", false, "", "[ABCDEFGHI]x"},  // nine: no tag
        {"[]Jane", false, "", "[]Jane"},
        {"[A-B]Jane", false, "", "[A-B]Jane"},
        {"[AAA]", false, "", "[AAA]"},
        {"[AAA]   ", false, "", "[AAA]   "},  // nothing of a name after it
        {"AAA]Jane", false, "", "AAA]Jane"},
        {"Jane [AAA]", false, "", "Jane [AAA]"},
        {"[AAA]Jane]x", true, "AAA", "Jane]x"},
    };
    for (const Case& c : cases) {
        const boardtag::TaggedName got = boardtag::split(c.text);
        EXPECT_EQ(got.tagged, c.tagged) << c.text;
        EXPECT_EQ(got.tag, c.tag) << c.text;
        EXPECT_EQ(got.name, c.name) << c.text;
    }
    EXPECT_EQ(boardtag::keptForm("[aAa]JANE"), "[AAA]JANE");
    // A tag holding anything other than letters or digits is no tag, so the text comes back
    // exactly as given.
    EXPECT_EQ(boardtag::keptForm("[a-a]jane"), "[a-a]jane");
}

TEST(BoardTag, TheSysopsFileOfBoardNames) {
    std::vector<std::string> problems;
    const auto boards = boardtag::parseBoardNames(
        "# boards\r\n"
        "AAA = Alpha BBS\r\n"
        "\r\n"
        "  bbb=Bravo's Place  \r\n"
        "; old\r\n"
        "ccc Charlie\r\n"                 // no '='
        "TOOLONGTAG = x\r\n"              // nine letters
        "DDD =\r\n"                       // no name
        "aaa = Second Alpha\r\n"          // the first name stays
        "EEE = Echo\x01 " + std::string(60, 'E') + "\r\n"
        "\x1a" "FFF = after the end\r\n",
        problems);
    // The three kept are AAA, BBB and EEE. The second "aaa" loses to the first, and FFF lies after
    // the end-of-file byte.
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards.at("AAA"), "Alpha BBS");
    EXPECT_EQ(boards.at("BBB"), "Bravo's Place");
    // The \x01 is dropped, leaving "Echo " (5 characters) and 60 E's, 65 in all. The cut to 40
    // keeps 35 E's.
    EXPECT_EQ(boards.at("EEE"), "Echo " + std::string(35, 'E'));  // filtered, 40 at most
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("line 6"), std::string::npos);
}

}  // namespace
