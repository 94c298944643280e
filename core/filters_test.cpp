// The pure filters of the caller's bytes: telnet, the character sets and
// escape sequences, each also fed one byte at a time (a command or sequence
// cut across reads).
#include <gtest/gtest.h>

#include <string>

#include "core/charset.h"
#include "core/escape_filter.h"
#include "core/telnet.h"
#include "core/text.h"

namespace {

template <class Filter>
std::string whole(Filter& f, const std::string& in) {
    std::string out;
    f.filter(in, out);
    return out;
}
template <class Filter>
std::string byteByByte(Filter& f, const std::string& in) {
    std::string out;
    for (char c : in) f.filter(std::string(1, c), out);
    return out;
}
const std::string IAC = "\xff";
using namespace std::string_literals;

}  // namespace

TEST(PlatformTelnet, CommandsOutWholeAndEnterOnce) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"T", "T"},
        {IAC + "\xfb\x01" + IAC + "\xfd\x03" + "T", "T"},         // WILL ECHO, DO SGA
        {IAC + "\xfc\xff" + "a" + IAC + "\xfe\x1f" + "b", "ab"},  // option byte 255 is an option
        {IAC + IAC + "x", "\xffx"},                               // doubled 255 is data
        {IAC + "\xf1" + IAC + "\xf9" + "z", "z"},                 // NOP, GA
        {"\r\n\r\x00y\r"s, "\r\ry\r"},                            // CR LF and CR NUL are one Enter
        {"\n\x00"s, "\n\x00"s},                                   // without a CR they stay
        {IAC + "\xfa\x18\x00xterm"s + IAC + "\xf0" + "q", "q"},   // TTYPE subnegotiation
        {IAC + "\xfa\x18" + IAC + IAC + IAC + "\x01" + "ok" + IAC + "\xf0" + "!", "!"},
        {IAC + "\xfa" + std::string(10000, 'x') + IAC + "\xf0" + "k", "k"},  // long, skipped
        {IAC + "\xfa\x01" + "never ends", ""},
        {IAC, ""},  // cut off by the hang-up
    };
    for (const auto& c : cases) {
        TelnetFilter a, b;
        EXPECT_EQ(whole(a, c.in), c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(byteByByte(b, c.in), c.out) << testing::PrintToString(c.in);
    }
}

TEST(PlatformTelnet, WindowSizeAndOutput) {
    TelnetFilter f;
    // NAWS 132 x 50, the width's low byte 255 doubled inside
    EXPECT_EQ(byteByByte(f, IAC + "\xfa\x1f\x00\x84\x00\x32"s + IAC + "\xf0" + "a"), "a");
    EXPECT_EQ(f.windowWidth, 132);
    EXPECT_EQ(f.windowHeight, 50);
    EXPECT_EQ(whole(f, IAC + "\xfa\x1f\x01" + IAC + IAC + "\x00\x19"s + IAC + "\xf0"), "");
    EXPECT_EQ(f.windowWidth, 511);
    EXPECT_EQ(f.windowHeight, 25);
    EXPECT_EQ(f.windowReports, 2u);
    EXPECT_EQ(telnetEscape("a\xff"
                           "b\xff\xff"),
              "a\xff\xff"
              "b\xff\xff\xff\xff");
}

TEST(PlatformCharset, OneTableBothWays) {
    for (int b = 1; b < 256; ++b) {
        const char32_t u = cp437ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(unicodeToCp437(u), b) << b;
    }
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);  // the euro sign is not in CP437
    EXPECT_EQ(unicodeToCp437(U'\U0001F600'), -1);
    EXPECT_EQ(unicodeToCp437(U'\u4E00'), -1);  // a page CP437 has nothing on
}

TEST(PlatformCharset, OutputPerCharacterSet) {
    const std::string door =
        "\x1b[1;31m\xc9\xcd\xbb\r\n\b\a\x0c\t\x01"
        "A\x82\xdb\xff";
    EXPECT_EQ(encodeForCaller(door, Charset::Cp437), door);
    EXPECT_EQ(encodeForCaller(door, Charset::Utf8),
              "\x1b[1;31m\u2554\u2550\u2557\r\n\b\a\x0c\t\u263a"
              "A\u00e9\u2588\u00a0");
    EXPECT_EQ(encodeForCaller(door, Charset::Ascii),
              "\x1b[1;31m+=+\r\n\b\a\x0c\t\x01"
              "Ae# ");
}

TEST(PlatformCharset, Utf8InputToCp437) {
    struct Case {
        std::string in, out;
        bool valid;
    } cases[] = {
        {"abc\r", "abc\r", true},
        {"\u00e9\u2554\u00a0", "\x82\xc9\xff", true},
        {"\u20ac\U0001F600", "??", true},         // not in CP437
        {"\x80\xbfx\xc0\xafy\xfe", "xy", false},  // stray continuations, overlong, never UTF-8
        {"\xe2\x95z", "z", false},                // cut short by a new character
        {"\xe2\x95", "", false},                  // cut short by the end
        {"\xed\xa0\x80q", "q", false},            // a surrogate
        {"\xf4\x90\x80\x80w", "w", false},        // above U+10FFFF
    };
    for (const auto& c : cases) {
        Utf8Decoder a, b;
        std::string whole, split;
        a.decode(c.in, whole);
        for (char ch : c.in) b.decode(std::string(1, ch), split);
        EXPECT_EQ(whole, c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(split, c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(validUtf8(c.in), c.valid) << testing::PrintToString(c.in);
    }
}

TEST(PlatformCharset, Names) {
    struct Case {
        const char* name;
        bool known;
        Charset charset;
    } cases[] = {
        {"IBM437", true, Charset::Cp437},   {"cp437", true, Charset::Cp437},
        {"UTF-8", true, Charset::Utf8},     {"utf8", true, Charset::Utf8},
        {"US-ASCII", true, Charset::Ascii}, {"KOI8-R", true, Charset::Ascii},  // unknown: ASCII
        {"", false, Charset::Cp437},
    };
    for (const auto& c : cases) {
        Charset got = Charset::Cp437;
        EXPECT_EQ(charsetFromName(c.name, got), c.known) << c.name;
        EXPECT_EQ(got, c.charset) << c.name;
    }
}

TEST(PlatformEscapes, SequencesOutWholeLoneEscStays) {
    struct Case {
        std::string in, out;
        bool holding;
    } cases[] = {
        {"T", "T", false},
        {"\x1bOQ", "", false},        // VT100 F2
        {"\x1b[F", "", false},        // End
        {"\x1b[T", "", false},        // SCO F8
        {"\x1b[15;2~y", "y", false},  // parameters
        {"\x1bO1;5Pn", "n", false},   // SS3 with parameters
        {"\x1b[[Ay", "y", false},     // Linux console F1
        {"\x1b[12;40R", "", false},   // a cursor report
        {"\x1bx", "\x1bx", false},    // ESC then a key: both are keys
        {"\x1b\x1b[A", "\x1b", false},
        {"\x1b[12\rT", "\rT", false},  // cut off by a byte that cannot be inside
        {"\x1b", "", true},            // held until the reader releases it
        {"\x1b[1;", "", true},
    };
    for (const auto& c : cases) {
        EscapeFilter a, b;
        EXPECT_EQ(whole(a, c.in), c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(byteByByte(b, c.in), c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(a.holding(), c.holding) << testing::PrintToString(c.in);
    }
    EscapeFilter f;
    std::string out;
    f.filter("\x1b", out);
    f.release(out);
    EXPECT_EQ(out, "\x1b");  // a lone ESC reaches the input
    f.filter("\x1b[2", out);
    f.release(out);
    EXPECT_EQ(out, "\x1b");  // a cut sequence does not
    f.filter("T", out);
    EXPECT_EQ(out, "\x1bT");
}

// Output read as UTF-8 (the log, --nodes, --check) loses every C1 control:
// an OSC or a string introducer there sets a window title or hides what
// follows. UTF-8 characters whose bytes include 80 to 9F stay whole.
TEST(TextFilters, NoC1ControlWhereTheOutputIsUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Ann\xC2\x9D" "0;pwned\x07 Lee", "Ann0;pwned Lee"},                // OSC, BEL
        {"\xC2\x90q\xC2\x9C\xC2\x80\xC2\x9F", "q"},                        // DCS, ST, PAD, APC
        {"Bob\x9D" "2;x\x9C", "Bob2;x"},                                   // bare C1 bytes
        {"\xC2\x9B" "31m\x9B" "2J", "31m2J"},                              // CSI in both forms
        {"caf\xC3\xA9 \xE2\x80\x9CQ\xE2\x80\x9D \xF0\x9F\x8F\x88", "caf\xC3\xA9 \xE2\x80\x9CQ\xE2\x80\x9D \xF0\x9F\x8F\x88"},
        {"\xC2\xA0\xC2\xBF", "\xC2\xA0\xC2\xBF"},                          // past the C1 range
        {"\xE2\x80", "\xE2"},                                              // cut short: 80 is bare
        {"\xA9\xFF ok", "\xA9\xFF ok"},                                    // other stray bytes stay
    };
    for (const auto& c : cases) EXPECT_EQ(filterForUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(dropC1Controls("line\n\xC2\x9D"), "line\n");  // no C0 filter of its own
}
