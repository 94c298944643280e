/*
 * Drives showScreenFile with pictures written into a temporary directory and ansiBulletinName with
 * a table of names. The checks cover the bytes sent to the caller, how many sends they took, what
 * reached the local screen and how typed bytes and local keys are used up.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "display/display.h"
#include "display/display_test_support.h"
#include "tests/support/test_session.h"

namespace {

// Bytes of a picture without ESC and without the end-of-file mark.
std::string picture(std::size_t length) {
    // Letters A to Z repeat, so no byte can be ESC or the end-of-file mark, and any cut-off is
    // visible.
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>('A' + i % 26);
    return bytes;
}

// Pieces are at most 256 bytes, so sends equal length divided by 256, rounded up. For example, 700
// bytes go as 256, 256 and 188 in 3 sends, and an empty file sends nothing.
TEST(DisplayScreenFile, WholePictureIsSentInPieces) {
    struct {
        std::size_t length;
        int sends;
    } cases[] = {{0, 0}, {1, 1}, {255, 1}, {256, 1}, {257, 2}, {512, 2}, {700, 3}};
    for (auto c : cases) {
        TestSession t;
        TempDir dir;
        ansiCaller(t);
        writeFile("pic.ans", picture(c.length));
        // nonStop 1 keeps the display from reading the caller between pieces.
        showScreenFile("pic.ans", 0, 1);
        EXPECT_EQ(t.line.sent, picture(c.length)) << c.length;
        EXPECT_EQ(t.line.sends, c.sends) << c.length;
    }
}

TEST(DisplayScreenFile, NothingAfterTheEndOfFileMark) {
    TestSession t;
    TempDir dir;
    ansiCaller(t);
    // 300 letters, then the mark, then 127 bytes. The second piece of 172 bytes holds the mark at
    // offset 44, so only 44 of its bytes go out and the loop stops.
    std::string sauce = std::string(1, '\x1a') + "SAUCE00" + std::string(120, 'z');
    writeFile("pic.ans", picture(300) + sauce);
    showScreenFile("pic.ans", 0, 1);
    EXPECT_EQ(t.line.sent, picture(300));
    // The 300 letters fill rows 1 to 4 of an 80-column screen, so any 'z' written after the mark
    // would show on row 5.
    EXPECT_EQ(t.screen().rowText(5).find('z'), std::string::npos);
}

TEST(DisplayScreenFile, LocalScreenGetsThePictureOverAllRows) {
    TestSession t;
    TempDir dir;
    ansiCaller(t);
    writeFile("PIC.ANS", "\x1b[2J\x1b[1;33mTop\x1b[25;1fBottom");
    // The blank-padded lower-case name is expected to find the file written as PIC.ANS.
    showScreenFile("  pic.ans ", 0, 1);
    ScreenModel& s = t.screen();
    EXPECT_EQ(s.rowText(1).substr(0, 3), "Top");
    EXPECT_EQ(s.cell(1, 1).attr, 0x0E);
    EXPECT_EQ(s.rowText(25).substr(0, 6), "Bottom");
    // The picture may write row 25 only during the display; afterwards the text area is rows 1 to
    // 23 again.
    EXPECT_EQ(s.textTop(), 1);
    EXPECT_EQ(s.textBottom(), 23);
    EXPECT_EQ(t.line.sent, "\x1b[2J\x1b[1;33mTop\x1b[25;1fBottom");
}

// One caller byte is read before each piece when nonStop is 0. "aq" sends the first 256 bytes and
// stops at 'q', while six 'a's leave three unread after the three pieces. A local key is read even
// in non-stop mode, but it stops nothing.
TEST(DisplayScreenFile, BreakingOff) {
    struct {
        const char* name;
        const char* typed;
        const char* key;
        int nonStop;
        std::size_t sentBytes;
        std::size_t typedLeft;
    } cases[] = {
        {"caller q after the first piece", "aq", "", 0, 256, 0},
        {"caller blank at once", " ", "", 0, 0, 0},
        {"caller X", "bbX", "", 0, 512, 0},
        {"caller a does not stop", "aaaaaa", "", 0, 700, 3},
        {"local key stops", "", "k", 0, 0, 0},
        {"non-stop reads nothing from the caller", "q", "", 1, 700, 1},
        {"non-stop swallows a local key", "", "k", 1, 700, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        TestSession t;
        TempDir dir;
        ansiCaller(t);
        writeFile("pic.ans", picture(700));
        t.line.type(c.typed);
        if (*c.key) t.console.keys.push_back(c.key);
        showScreenFile("pic.ans", 0, c.nonStop);
        EXPECT_EQ(t.line.sent, picture(700).substr(0, c.sentBytes));
        EXPECT_EQ(t.line.incoming.size(), c.typedLeft);
        EXPECT_TRUE(t.console.keys.empty());
    }
}

TEST(DisplayScreenFile, MissingFile) {
    TestSession t;
    TempDir dir;
    ansiCaller(t);
    output.cursorRow = 5;
    std::int64_t before = t.clock.nowMs();
    // The file does not exist, so the message is shown and the after-action 1 is never reached.
    showScreenFile("Foot.ans", 1, 1);
    EXPECT_EQ(t.line.sent, esc("\r\n$[6;32f$[1;31;40mFile not found!$[0m\a\r\n"));
    EXPECT_EQ(output.cursorRow, 7);
    std::int64_t waited = t.clock.nowMs() - before;
    // The two-second delay is measured in ticks of 18.2 per second, 35 to 36 of them, about 1923
    // to 1979 ms.
    EXPECT_GE(waited, 35 * 1000 / 18.2);
    EXPECT_LE(waited, 36 * 1000 / 18.2 + 1);
}

TEST(DisplayScreenFile, AfterActions) {
    TestSession t;
    TempDir dir;
    ansiCaller(t);
    writeFile("pic.ans", "P");

    // 2: other bytes from the caller are dropped until Q, X or a blank.
    t.line.type("abxc");
    // waitForKey drops 'a' and 'b' and stops at 'x', so 'c' stays unread.
    showScreenFile("pic.ans", 2, 1);
    EXPECT_EQ(t.line.incoming.size(), 1u);
    t.line.incoming.clear();

    // 2: a local key ends the wait; time passes while nothing comes.
    t.clock.onWait = [&](std::int64_t now) {
        // The key comes only after more than three waits, so the loop has to pass through
        // waitForActivity several times and the clock moves on.
        if (now - t.clock.nowMs() == 0 && t.clock.waitCalls > 3) t.console.keys.push_back("z");
        return false;
    };
    std::int64_t before = t.clock.nowMs();
    showScreenFile("pic.ans", 2, 1);
    EXPECT_GT(t.clock.nowMs(), before);
    EXPECT_TRUE(t.console.keys.empty());
    t.clock.onWait = nullptr;

}

}  // namespace

// The directory part is kept as it is, both with backslashes and with slashes; only the file name
// gets the G.
TEST(BulletinNames, AnsiBulletinNameFromPlainName) {
    struct Case {
        const char* plain;
        const char* ansi;
    } cases[] = {
        {"Gorvant.BLT", "GorvantG.BLT"},
        {"TOPSCORE.BLT", "TOPSCORG.BLT"},  // dot in the ninth place: eighth letter replaced
        {"LONGBULLETIN", "LONGBULG"},      // no dot: seven letters kept
        {"C:\\BBS\\TOPSCORE.BLT", "C:\\BBS\\TOPSCORG.BLT"},
        {"/bbs/top.blt", "/bbs/topG.blt"},
    };
    for (const Case& c : cases) EXPECT_EQ(ansiBulletinName(c.plain), c.ansi) << c.plain;
}
