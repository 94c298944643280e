/*
 * Each test puts bytes on the fixture's test line or keys on its console, runs lineInput (directly
 * or through the fixture's prompt helpers) and checks door.inputText, the bytes sent, the screen
 * model or the session fields. The fixture's clock only moves when the door waits or a test moves
 * it, so elapsed milliseconds and the seconds at which waits begin can be checked exactly.
 */
#include <string>
#include <vector>

#include "door/door_test_util.h"

namespace {

using LineInputTest = DoorFixture;

// The first printable reaches the one-key limit and ends the input, so the 'x' stays on the line;
// a lone return goes straight to finish() with nothing typed.
TEST_F(LineInputTest, OneKeyPromptEndsOnFirstPrintableAndReturnAloneGivesEmpty) {
    ts.line.type("tx");
    readOneKey();
    EXPECT_EQ(door.inputText, "t");
    // keyCode on a one-byte key has no high byte, so the code is the character itself (116).
    EXPECT_EQ(door.lastKeyCode, 't');
    // Drops the 'x' left over from the first prompt, so the second prompt sees only the return.
    ts.line.incoming.clear();
    ts.line.type("\r");
    readOneKey();
    EXPECT_EQ(door.inputText, "");
}

// A pass reads one remote byte and one local key, and the echo step takes the local one when it is
// printable; the remote byte read in that pass is not kept anywhere.
TEST_F(LineInputTest, LocalKeyWinsOverRemoteKeyInTheSamePass) {
    ts.line.type("r");
    ts.console.keys.push_back("l");
    readOneKey();
    EXPECT_EQ(door.inputText, "l");
    EXPECT_TRUE(ts.line.incoming.empty()) << "the remote key of that pass is lost";
}

// With useFossil 1 the '*' is cleared, so that pass finds nothing and a later pass takes 'x'; with
// 0 the '*' (42) is an ordinary printable and ends the prompt.
TEST_F(LineInputTest, StarIsDroppedOnlyInFossilSessions) {
    ts.line.type("*x");
    door.useFossil = 1;
    readOneKey();
    EXPECT_EQ(door.inputText, "x");
    door.useFossil = 0;
    ts.line.type("*x");
    readOneKey();
    EXPECT_EQ(door.inputText, "*");
}

TEST_F(LineInputTest, ColourCodeCharactersAreEchoedAsTyped) {
    ts.line.type("%}@\r");
    // maxLength 0 means no limit, echo is on and the prompt is placed at row 5, column 1;
    // lineInput sets literalOutput before each echo, so these characters reach the line and screen
    // as typed.
    lineInput(0, 0, 11, 0, 0, "", 10, 0, 5, 1, 1);
    EXPECT_EQ(door.inputText, "%}@");
    EXPECT_NE(ts.line.sent.find("%"), std::string::npos);
    EXPECT_NE(ts.line.sent.find("}"), std::string::npos);
    EXPECT_EQ(ts.screen().rowText(5).substr(0, 3), "%}@");
}

// The limit is 3 with autoReturn 0: once "abc" is in, 'd' only rings the bell; the backspace
// removes 'c' (no echo, so no cell is erased), 'x' fits again and the return ends with "abx".
TEST_F(LineInputTest, FullLineRingsTheBellAndKeepsBackspaceAndReturn) {
    ts.line.type("abcd\bx\r");
    lineInput(3, 0, 11, 0, 0, "", 10, 0, 0, 0, 0);
    EXPECT_EQ(door.inputText, "abx");
    EXPECT_EQ(std::count(ts.line.sent.begin(), ts.line.sent.end(), '\a'), 1);
}

// The time-out check is elapsed > |timeout|, first true at second 11; the wait's deadline is also
// start + |timeout| + 1, so the door wakes exactly then, and -10 behaves like 10.
TEST_F(LineInputTest, CallTimeOutEndsOnTheEleventhSecond) {
    for (i32 timeout : {10, -10}) {
        const std::int64_t before = ts.clock.nowMs();
        readOneKey(timeout);
        EXPECT_EQ(door.inputText, "-1");
        EXPECT_EQ(ts.clock.nowMs() - before, 11000) << "timeout " << timeout;
    }
}

// Notes when a text first reaches the caller.
struct NotingLine : MemoryLine {
    std::string text;
    std::int64_t seenAt = -1;
    void send(std::string_view bytes) override {
        MemoryLine::send(bytes);
        // The whole sent buffer is searched on each send, so a text split across several sends is
        // still noted when its last part arrives.
        if (seenAt < 0 && !text.empty() && sent.find(text) != std::string::npos) seenAt = platform.clock->nowMs();
    }
};

// A caller who thinks: the door wakes only for what is due (the minute the
// status line and the time left change, the inactivity limit, the call's
// time-out, time run out), never once a second, and each rule still acts on
// its own second.
TEST_F(LineInputTest, AnIdleDoorWakesOnlyForWhatIsDue) {
    struct Case {
        const char* name;
        int startSecond;  // 10:00:ss
        int limit, minutesLeft, timeout;
        bool helpShown;
        // Filled by the clock's onWait hook, as whole seconds since the case began.
        std::vector<int> waitsBegin;  // seconds after the start
        int endsAt;                   // the second the input or the session ends
        const char* text;             // what the caller is told then
    };
    // Inactivity from 10:00:20: the first refresh deadline is 10:01:00 (40 s), then 100 and 160,
    // and the 180-second limit ends it at 181. Help page from 10:00:10: the 30-second step gives
    // 20, then 50, then the time-out bound 10 + 100 + 1 leaves 101 as the end.
    const std::vector<Case> cases = {
        {"call time-out", 0, 3600, 60, 600, false, {0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600}, 601, ""},
        {"inactivity", 20, 180, 60, 0, false, {0, 40, 100, 160}, 181, "Keyboard timeout after 3.0 minutes"},
        // 10:02:00 leaves one minute: the next second ends the session.
        {"time runs out", 20, 180, 3, 0, false, {0, 40, 100}, 101, "Sorry, but your time has expired!"},
        // The half-minute refresh puts the status line back over the help page.
        {"help page up", 10, 3600, 60, 100, true, {0, 20, 50}, 101, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from freshly reset program state and a fresh fixture.
        resetProgramState();
        SetUp();
        ts.clock.set(2026, 12, 12, 10, 0, c.startSecond);
        session.minutesLeftAtEntry = static_cast<i16>(c.minutesLeft);
        door.keyboardTimeoutSeconds = static_cast<i16>(c.limit);
        output.statusHelpShown = c.helpShown ? 1 : 0;
        const std::int64_t begin = ts.clock.nowMs();
        std::vector<int> waits;
        ts.clock.onWait = [&](std::int64_t now) {
            waits.push_back(static_cast<int>((now - begin) / 1000));
            return false;
        };
        NotingLine line;
        line.opened = true;
        line.text = c.text;
        platform.line = &line;
        // A reference, so cases that end by time-out store their end time in the same place the
        // noting line would.
        std::int64_t& endedAt = line.seenAt;
        // A case with a text ends the whole session, so it runs under runToEnd; the others just
        // return "-1".
        if (*c.text) {
            EXPECT_EQ(runToEnd([&] { readOneKey(c.timeout); }), 0) << c.name;
        } else {
            readOneKey(c.timeout);
            EXPECT_EQ(door.inputText, "-1") << c.name;
            endedAt = ts.clock.nowMs();
        }
        EXPECT_EQ(waits, c.waitsBegin) << c.name;
        EXPECT_EQ(endedAt - begin, c.endsAt * 1000) << c.name;
        ts.clock.onWait = nullptr;
        platform.line = &ts.line;
    }
}

TEST_F(LineInputTest, KeyTypedDuringTheWaitIsTakenAtOnce) {
    // The key arrives mid-wait; the wait ends for line activity, so the input ends at 5000 ms, not
    // at the next deadline.
    ts.clock.at(startMs + 5000, [&] { ts.line.type("q"); });
    readOneKey();
    EXPECT_EQ(door.inputText, "q");
    EXPECT_EQ(elapsedMs(), 5000);
}

TEST_F(LineInputTest, KeyCodes) {
    EXPECT_EQ(keyCode("\x1b"), 27);
    // The low byte comes first: an extended key's first byte is 0 and its second is the scan code,
    // so 72 << 8 gives 18432.
    EXPECT_EQ(keyCode(key(keys::kUp)), 18432);
    EXPECT_EQ(door.lastKeyCode, 18432);
    EXPECT_EQ(keyCode(key(keys::kF10)), 17408);
    EXPECT_EQ(keyCode(key(keys::altScanCode('X'))), 11520);
    EXPECT_EQ(keyCode(""), 0);
}

TEST_F(LineInputTest, UpArrowThreeTimesGivesFifteenMinutes) {
    ts.console.keys = {key(keys::kUp), key(keys::kUp), key(keys::kUp), "\r"};
    readOneKey();
    // Each Up subtracts 5 from sysopTimeAdjust, so three presses give -15.
    EXPECT_EQ(session.sysopTimeAdjust, -15);
    EXPECT_EQ(session.minutesLeft, 75);
    EXPECT_EQ(ts.screen().rowText(25).substr(70, 3), " 75");
}

struct HotKeyCase {
    std::string name;
    std::string key;
    int format;
    std::function<bool()> check;
};

TEST_F(LineInputTest, HotKeysChangeTheirFields) {
    // Alt-X under format 3 leaves the flag alone, since toggleSysopFlag changes it only for
    // formats 1 and 2. ESC outside a chat ends nothing, so the following return gives an empty
    // input.
    const std::vector<HotKeyCase> cases = {
        {"down", key(keys::kDown), 3, [] { return session.sysopTimeAdjust == 5; }},
        {"right", key(keys::kRight), 3, [] { return session.securityLevel == 11; }},
        {"left", key(keys::kLeft), 3, [] { return session.securityLevel == 9; }},
        {"F3", key(keys::kF3), 3, [] { return session.printerOn == -1 && output.statusHelpShown == 1; }},
        {"F4", key(keys::kF4), 3, [] { return session.pageBell == -1; }},
        {"F7", key(keys::kF7), 3, [] { return session.callerAlarm == -1; }},
        {"Home", key(keys::kHome), 3, [] { return output.statusHelpShown == 1; }},
        {"Alt-X DOOR.SYS", key(keys::altScanCode('X')), 3, [] { return session.sysopFlag == ""; }},
        {"Alt-X PCBOARD.SYS", key(keys::altScanCode('X')), 1, [] { return session.sysopFlag == "X"; }},
        {"Alt-N USERS.SYS", key(keys::altScanCode('N')), 2, [] { return session.sysopFlag == "N"; }},
        {"ESC outside chat", "\x1b", 3, [] { return door.inputText == ""; }},
    };
    // Every field a hot key touches is reset before each case, so each check sees only its own
    // key.
    for (const auto& c : cases) {
        session.sysopTimeAdjust = 0;
        session.securityLevel = 10;
        session.printerOn = session.pageBell = session.callerAlarm = 0;
        session.sysopFlag = "";
        output.statusHelpShown = 0;
        session.dropFileFormat = static_cast<i16>(c.format);
        ts.console.keys = {c.key, "\r"};
        readOneKey();
        EXPECT_TRUE(c.check()) << c.name;
    }
}

TEST_F(LineInputTest, AltXTogglesBackToBlank) {
    session.dropFileFormat = 1;
    // A flag equal to the key's letter toggles to a blank, not back to "".
    session.sysopFlag = "X";
    ts.console.keys = {key(keys::altScanCode('X')), "\r"};
    readOneKey();
    EXPECT_EQ(session.sysopFlag, " ");
}

TEST_F(LineInputTest, F8ReturnsTheCallerToTheBbs) {
    ts.console.keys = {key(keys::kF8)};
    EXPECT_EQ(runToEnd([] { readOneKey(); }), 0);
    EXPECT_NE(ts.line.sent.find("Thank you for using "), std::string::npos);
}

// The first F9 turns the display off (-1 to 0): text area cleared, cursor hidden. The second
// restores a 23-row text area with the status rows below it.
TEST_F(LineInputTest, F9SwitchesTheLocalDisplayOffAndOn) {
    colourPrint("before", 7, 0, 0, 0, 2, 1, 0, 0, 0, 0);
    ts.console.keys = {key(keys::kF9), "a"};
    readOneKey();
    EXPECT_EQ(session.screenDisplay, 0);
    EXPECT_EQ(screenText().find_first_not_of(" \n"), std::string::npos) << "local screen cleared";
    EXPECT_FALSE(ts.screen().cursorVisible());

    ts.console.keys = {key(keys::kF9), "b"};
    readOneKey();
    EXPECT_EQ(session.screenDisplay, -1);
    EXPECT_EQ(ts.screen().textBottom(), 23);
    EXPECT_NE(ts.screen().rowText(25).find("HOME=Help"), std::string::npos);
}

TEST_F(LineInputTest, BackspaceWithLocalDisplayOffStillMovesTheTrackedCursor) {
    // With the display off there is no cell to erase; only output's tracked column steps back from
    // 12 to 11, which positions the 'c'.
    session.screenDisplay = 0;
    ts.line.type("ab\bc\r");
    lineInput(0, 0, 11, 0, 0, "", 10, 0, 5, 10, 1);
    EXPECT_EQ(door.inputText, "ac");
    // "c" goes where "b" stood.
    EXPECT_NE(ts.line.sent.find("\x1b[5;11f"), std::string::npos);
    EXPECT_EQ(ts.line.sent.find("\x1b[5;12f"), std::string::npos);
}

TEST_F(LineInputTest, StatusLineIsRefreshedOnceInEachHalfMinute) {
    session.minutesLeftAtEntry = 60;
    // Refreshes come at seconds 0, 30 and 60 of a 76-second wait, each recomputing the time left.
    readOneKey(75);  // 10:00:00 to 10:01:16
    // Refreshes at 10:00:00, 10:00:30 and 10:01:00 recompute the time left.
    EXPECT_EQ(session.minutesLeft, 59);
    EXPECT_EQ(ts.screen().rowText(25).substr(74, 5), "10:01");
}

// ---- word wrap --------------------------------------------------------------

TEST_F(LineInputTest, ChatWrapsTheLastWordAndBackspaceUnwraps) {
    output.cursorRow = 3;
    const std::string first = std::string(70, 'a') + " ";
    // At column 80 the text up to and including the last blank becomes a wrapped entry and
    // "bcdefghi" is carried to the next row.
    ts.line.type(first + "bcdefghi");  // the 79th character reaches column 80
    // Eight backspaces empty the carried word; the next backspace pass brings back the wrapped
    // entry as the input and moves the cursor up a row, and the 'z' goes after the blank.
    ts.line.type(std::string(8, '\b') + "z\r");
    readChatLine();
    EXPECT_EQ(door.inputText, std::string(70, 'a') + " z");
    EXPECT_EQ(ts.screen().rowText(3).substr(0, 72), first + "z");
    // The carried word went to row 4 and was erased again there.
    EXPECT_EQ(ts.screen().rowText(4).find_first_not_of(' '), std::string::npos);
    EXPECT_NE(ts.line.sent.find("\x1b[4;1f"), std::string::npos);
}

TEST_F(LineInputTest, WrappedLinesAreJoinedInTheResult) {
    output.cursorRow = 3;
    const std::string typed = std::string(70, 'a') + " " + "bcdefghij rest";
    ts.line.type(typed + "\r");
    readChatLine();
    EXPECT_EQ(door.inputText, typed);
    EXPECT_EQ(ts.screen().rowText(4).substr(0, 14), "bcdefghij rest");
    // finish() prefixes the wrapped entries to the input and breaks the line, leaving the cursor
    // on row 5.
    EXPECT_EQ(output.cursorRow, 5);
}

TEST_F(LineInputTest, TwentyFirstWrapEndsTheLineWithNothingLost) {
    std::string typed;
    while (typed.size() < 2200) typed += "abcd ";
    ts.line.type(typed);
    // At the 21st wrap the 20-entry table is full, so finish() ends the line with all typed text
    // and the rest stays unread.
    readChatLine();
    const std::size_t consumed = typed.size() - ts.line.incoming.size();
    EXPECT_EQ(door.inputText, typed.substr(0, consumed));
    EXPECT_GT(consumed, 20u * 75u);
    EXPECT_LT(consumed, 21u * 80u);
}

// ---- hang-up ------------------------------------------------------------------

TEST_F(LineInputTest, CarrierLossAtAPromptEndsQuietly) {
    // serialNoCarrier is checked on each pass of a non-local session; the session ends without the
    // farewell text.
    ts.clock.at(startMs + 3000, [&] { ts.line.carrier = false; });
    EXPECT_EQ(runToEnd([] { readOneKey(); }), 0);
    EXPECT_EQ(elapsedMs(), 3000);
    EXPECT_NE(ts.screen().rowText(10).find("Carrier lost ... Loading Test BBS"), std::string::npos);
    EXPECT_EQ(ts.line.sent.find("Thank you"), std::string::npos);
}

TEST_F(LineInputTest, HangupSignalEndsEvenALocalSession) {
    makeLocal();
    // hangupSignalled is tested before the localMode check, so even a session without a line ends.
    ts.clock.at(startMs + 2000, [&] { hangupSignalled = 1; });
    EXPECT_EQ(runToEnd([] { readOneKey(); }), 0);
    EXPECT_EQ(elapsedMs(), 2000);
    EXPECT_NE(screenText().find("Carrier lost ..."), std::string::npos);
}

}  // namespace
