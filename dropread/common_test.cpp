// Lines and numbers as every text drop file reads them.
#include <gtest/gtest.h>

#include "dropread/text.h"

using namespace dropfile;

namespace {

// splitLines always returns the asked count. Lines past the end are empty, extra lines are
// dropped, and a lone CR stays inside its line.
TEST(DropFileLines, EndAtCrLfOrLoneLfAndMissingLinesAreEmpty) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"A\r\nB\r\n", {"A", "B", ""}},
        {"A\nB\n", {"A", "B", ""}},
        {"A\r\nB\nC", {"A", "B", "C"}},
        {"A\r\n\r\nC\r\nD\r\n", {"A", "", "C"}},
        {"", {"", "", ""}},
        {"A\rB\r\n", {"A\rB", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.bytes, 3), c.lines) << c.bytes;
}

// The first line end found decides, so "A\nB\r\n" gives LF. With no LF at all the answer is CRLF,
// so a lone CR never counts as a line end. joinLines puts the end after every line, the last one
// included, and defaults to CRLF.
TEST(DropFileLines, LineEndToldByTheFirstOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"A\nB\n", "\n"}, {"A\r\nB\r\n", "\r\n"}, {"A\nB\r\n", "\n"}, {"A\r\nB\n", "\r\n"},
        {"A", "\r\n"},    {"", "\r\n"},           {"\nA", "\n"},      {"A\rB\n", "\n"},
    };
    for (const auto& [bytes, end] : cases) EXPECT_EQ(lineEndOf(bytes), end) << bytes;
    EXPECT_EQ(joinLines({"A", "B"}, "\n"), "A\nB\n");
    EXPECT_EQ(joinLines({"A"}), "A\r\n");
}

// The leading number is taken and the rest ignored; exponents are read but hex is not. Halves
// round to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. guarded returning 0 shows that no
// failure was raised.
TEST(DropFileNumbers, UsualDecimalRuleRoundedHalfToEven) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"45", 45},   {"  45  ", 45}, {"-7", -7},     {"+7", 7},    {"2400 BAUD", 2400},
        {"abc", 0},   {"", 0},        {"-", 0},       {"12abc", 12}, {"2.5", 2},
        {"3.5", 4},   {"-2.5", -2},   {"45.51", 46},  {".5", 0},    {"1.5", 2},
        {"1E3", 1000}, {"2e", 2},     {"1 2", 1},     {"0x10", 0},  {"32767", 32767},
        {"-32768", -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guarded([&] { EXPECT_EQ(integerValue(c.text), c.value) << c.text; }), 0) << c.text;
    }
}

// Integers hold 16 bits and longs 32. Anything outside, a huge exponent included, fails with
// kOverflow rather than wrapping.
TEST(DropFileNumbers, ValuesThatDoNotFitOverflow) {
    for (const char* text : {"32768", "-32769", "99999999999", "1E400"})
        EXPECT_EQ(guarded([&] { integerValue(text); }), kOverflow) << text;
    for (const char* text : {"2147483648", "-2147483649", "1E400"})
        EXPECT_EQ(guarded([&] { longValue(text); }), kOverflow) << text;
    EXPECT_EQ(guarded([&] { EXPECT_EQ(longValue("2147483647"), 2147483647); }), 0);
}

// Reads and writes must fit inside the record: a word at 9 needs bytes 9 and 10 of a 10-byte
// record. Words are little-endian: 35063 is 0x88F7, stored F7 then 88, and read back signed as
// -30473.
TEST(DropFileRecords, FieldsOutsideTheRecordFailInsteadOfReading) {
    std::string record(10, '\0');
    EXPECT_EQ(guarded([&] { recordWord(record, 9); }), kPastEnd);
    EXPECT_EQ(guarded([&] { recordText(record, 8, 5); }), kPastEnd);
    EXPECT_EQ(guarded([&] { putDword(record, 7, 1); }), kPastEnd);
    EXPECT_EQ(guarded([&] { putByte(record, 0, 256); }), kIllegalValue);
    EXPECT_EQ(guarded([&] { putByte(record, 0, -1); }), kIllegalValue);
    putWord(record, 0, 35063);
    EXPECT_EQ(static_cast<unsigned char>(record[0]), 0xF7);
    EXPECT_EQ(static_cast<unsigned char>(record[1]), 0x88);
    EXPECT_EQ(recordWord(record, 0), static_cast<i16>(35063 - 65536));
}

}  // namespace
