// The data files' form: values read as written, written as read.
#include "core/data_values.h"

#include <gtest/gtest.h>

TEST(GameDataValues, ReadAsTheDataFormSays) {
    using V = std::vector<std::string>;
    struct Case {
        std::string bytes;
        V values;
    } cases[] = {
        {"\"dummy record\",0,\"11-03-1994\"\r\n", {"dummy record", "0", "11-03-1994"}},
        {"\"Is it, or not?\",T\r\nNo comma here,f\r\n",
         {"Is it, or not?", "T", "No comma here", "f"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},          // a line end separates like a comma
        {"   \"x\",   7  ,  y  \r\n", {"x", "7", "y"}},  // blanks before (and after) skipped
        {"\"  kept  \"", {"  kept  "}},                  // blanks inside quotes kept
        {"a,,b", {"a", "", "b"}},
        {"\"unclosed, to the end", {"unclosed, to the end"}},
        {"12\r\n\x1a\"sauce\"", {"12"}},  // DOS end-of-file byte
        {"", {}},
        {"\r\n\r\n", {}},
    };
    // Each case's bytes must yield exactly that vector, so an extra or missing empty value fails
    // the case.
    for (const Case& c : cases) EXPECT_EQ(parseDataValues(c.bytes), c.values) << c.bytes;
}

TEST(GameDataValues, WhatTheGameWritesReadsBackIdentically) {
    // INT32_MIN is written as -2147483647 - 1 so the expression stays an int; 2147483648 alone
    // does not fit in an int.
    std::string bytes = dataRecord({quotedValue("O'Brien, Pat  "), std::to_string(-2147483647 - 1),
                                    quotedValue("01-02-2026")}) +
                        dataRecord({quotedValue(""), "0", quotedValue("x")});
    EXPECT_EQ(bytes, "\"O'Brien, Pat  \",-2147483648,\"01-02-2026\"\r\n\"\",0,\"x\"\r\n");
    std::vector<std::string> values = parseDataValues(bytes);
    // Two records of three values each.
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0], "O'Brien, Pat  ");
    // The lowest int32 reads back exactly, through the cap at INT32_MAX + 1 and then the sign.
    EXPECT_EQ(numberValue(values[1]), -2147483647 - 1);
    // An empty quoted text reads back as an empty value, not as a missing one.
    EXPECT_EQ(values[3], "");
    // Blanks before and after the digits are ignored, and text with no digits reads as 0.
    EXPECT_EQ(numberValue(" 42 "), 42);
    EXPECT_EQ(numberValue("-7"), -7);
    EXPECT_EQ(numberValue("abc"), 0);
}
