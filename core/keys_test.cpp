// Terminal key sequences decoded into PC key texts.
#include "core/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each call uses a fresh decoder, so no held ESC or CR state carries from one case to the next.
// With flush on, whatever is still held at the end (a lone ESC, or ESC [) is emitted as keys,
// which the held-sequence cases rely on.
std::vector<std::string> decode(const std::string& bytes, bool flush = true) {
    KeyDecoder d;
    std::vector<std::string> out;
    d.feed(bytes, out);
    if (flush) d.flushPending(out);
    return out;
}
// An extended key is a two-byte text, byte 0 then the scan code, so expected values are built with
// the same function the decoder uses.
std::string ext(unsigned char scan) { return keys::extended(scan); }
using Keys = std::vector<std::string>;
}  // namespace

// Each byte string is decoded alone and then flushed. "\r\n" gives one Enter because the decoder
// remembers the CR before it. "\x1b[99~x" drops the unknown tilde sequence whole and keeps only x.
// A lone "\x1bO" flushes as Alt+O rather than half an SS3 prefix. In "\x1b[\r" the control byte
// after the two-byte prefix ends it, giving ESC, [ and Enter.
TEST(PlatformKeys, SysopKeysFromXtermAndLinuxConsole) {
    struct Case {
        std::string bytes;
        Keys keys;
    } cases[] = {
        {"\x1b[A", {ext(keys::kUp)}},        {"\x1bOB", {ext(keys::kDown)}},
        {"\x1b[C", {ext(keys::kRight)}},     {"\x1bOD", {ext(keys::kLeft)}},
        {"\x1b[H", {ext(keys::kHome)}},      {"\x1b[1~", {ext(keys::kHome)}},
        {"\x1b[7~", {ext(keys::kHome)}},     {"\x1bOH", {ext(keys::kHome)}},
        {"\x1b[F", {ext(keys::kEnd)}},       {"\x1b[4~", {ext(keys::kEnd)}},
        {"\x1b[5~", {ext(keys::kPgUp)}},     {"\x1b[6~", {ext(keys::kPgDn)}},
        {"\x1b[2~", {ext(keys::kInsert)}},   {"\x1b[3~", {ext(keys::kDelete)}},
        {"\x1bOP", {ext(keys::kF1)}},        {"\x1bOS", {ext(keys::kF4)}},
        {"\x1b[11~", {ext(keys::kF1)}},      {"\x1b[14~", {ext(keys::kF4)}},
        {"\x1b[[A", {ext(keys::kF1)}},       {"\x1b[[E", {ext(keys::kF5)}},
        {"\x1b[15~", {ext(keys::kF5)}},      {"\x1b[17~", {ext(keys::kF6)}},
        {"\x1b[19~", {ext(keys::kF8)}},      {"\x1b[21~", {ext(keys::kF10)}},
        // Modifier forms decode to the base key.
        {"\x1b[1;5A", {ext(keys::kUp)}},     {"\x1b[15;2~", {ext(keys::kF5)}},
        {"\x1b[1;2P", {ext(keys::kF1)}},
        // Alt with a letter, either case.
        {"\x1bq", {ext(16)}},                {"\x1bM", {ext(50)}},
        {"\x1bz", {ext(44)}},                {"\x1bj", {ext(36)}},
        // Enter, Backspace, ESC and plain bytes.
        {"\r", {"\r"}},                      {"\n", {"\r"}},
        {"\r\n", {"\r"}},                    {"\r\r", {"\r", "\r"}},
        {std::string("\x7f"), {"\b"}},       {"\b", {"\b"}},
        {"\x1b", {"\x1b"}},                  {"\x1b\x1b", {"\x1b", "\x1b"}},
        {"a1 ", {"a", "1", " "}},            {"\x1b" "1", {"\x1b", "1"}},
        // Unknown sequences never come out as garbage.
        {"\x1b[99~x", {"x"}},                {"\x1b[200;5;9Zy", {"y"}},
        // Held sequences: flushed as their keys.
        {"\x1b[", {"\x1b", "["}},            {"\x1bO", {ext(24)}},
        {"\x1b[\r", {"\x1b", "[", "\r"}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << "bytes: " << c.bytes.substr(1);
}

// A lone ESC gives no output and stays pending. The rest of ESC [ 1 5 ~ then arrives over two more
// calls and completes F5, after which nothing is held. Then x comes out at once, while the
// trailing ESC waits until flushPending turns it into a key of its own.
TEST(PlatformKeys, EscapeIsHeldUntilFlushedAndSequencesSplitAcrossReads) {
    KeyDecoder d;
    Keys out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.feed("[1", out);
    d.feed("5~", out);
    EXPECT_EQ(out, Keys{ext(keys::kF5)});
    EXPECT_FALSE(d.pending());
    out.clear();
    d.feed("x\x1b", out);
    d.flushPending(out);
    EXPECT_EQ(out, (Keys{"x", "\x1b"}));
    EXPECT_FALSE(d.pending());
}

TEST(PlatformKeys, AltScanCodes) {
    const std::string row1 = "QWERTYUIOP", row2 = "ASDFGHJKL", row3 = "ZXCVBNM";
    for (std::size_t i = 0; i < row1.size(); ++i) EXPECT_EQ(keys::altScanCode(row1[i]), 16 + i);
    for (std::size_t i = 0; i < row2.size(); ++i) EXPECT_EQ(keys::altScanCode(row2[i]), 30 + i);
    for (std::size_t i = 0; i < row3.size(); ++i) EXPECT_EQ(keys::altScanCode(row3[i]), 44 + i);
    EXPECT_EQ(keys::altScanCode('x'), 45);
    EXPECT_EQ(keys::altScanCode('1'), 0);
}
