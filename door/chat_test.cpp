/*
 * Checks the sysop's hot keys during the door's prompts: F10 chat, F5 shell, the pause prompt they
 * often interrupt, and the screen repaint that follows. Each test scripts time through the clock's
 * onWait hook. Every time the door waits, the hook pushes the next key onto the sysop console or
 * the caller's line and returns true. It returns false once the script has nothing more to add.
 * The results are read from the session and door records, the text sent on the caller's line, and
 * the emulated local screen.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "door/door_test_util.h"

namespace {

using ChatTest = DoorFixture;

// Runs a one-key prompt in which the sysop presses F10 at once, ends the
// chat with a local ESC at `endMs` after the start, and both the pause
// prompt and the prompt itself get a return.
void chatUntil(DoorFixture& f, std::int64_t endMs) {
    f.ts.console.keys = {key(keys::kF10)};
    int step = 0;
    // The step counter is captured by value in a mutable lambda, so it lives inside the stored
    // hook and nothing dangles if the clock waits again after chatUntil returns.
    f.ts.clock.onWait = [&f, endMs, step](std::int64_t now) mutable {
        // Step 0 adds nothing until endMs of clock time have passed since the start. With endMs =
        // 360000, the ESC comes after six minutes.
        if (step == 0 && now - f.startMs >= endMs) {
            f.ts.console.keys.push_back("\x1b");
            ++step;
            return true;
        }
        // Steps 1 and 2 answer the pause prompt shown after the chat and then the one-key prompt
        // that was interrupted.
        if (step >= 1 && step <= 2) {
            f.ts.console.keys.push_back("\r");
            ++step;
            return true;
        }
        return false;
    };
    readOneKey();
}

TEST_F(ChatTest, ChatMinutesAreGivenBack) {
    struct Case {
        int hour, minute;
    };
    // The second case starts at 23:58, so six minutes of chat end at 00:04 and the clock crosses
    // midnight.
    for (const Case c : {Case{10, 58}, Case{23, 58}}) {
        resetProgramState();
        // SetUp runs again so each case starts from the fixture's remote caller; startMs is then
        // taken anew once the clock is set.
        SetUp();
        door.keyboardTimeoutSeconds = 1000;
        ts.clock.set(2026, 12, 12, c.hour, c.minute, 0);
        startMs = ts.clock.nowMs();
        // The minute of the day: 10 × 60 + 58 = 658 and 23 × 60 + 58 = 1438.
        session.doorStartMinute = session.logonMinute = static_cast<i16>(c.hour * 60 + c.minute);
        chatUntil(*this, 6 * 60 * 1000);
        EXPECT_EQ(session.sysopTimeAdjust, -6) << c.hour;
        EXPECT_EQ(session.minutesLeft, 60) << "six minutes in the door, six given back";
        EXPECT_EQ(door.chatActive, 0);
    }
    // These texts come from the 23:58 case, the one that passes midnight.
    EXPECT_NE(ts.line.sent.find("Sysop CHAT active at 23:58"), std::string::npos);
    EXPECT_NE(ts.line.sent.find("Sysop CHAT ended at 00:04"), std::string::npos);
}

TEST_F(ChatTest, BothSidesTypeAndOnlyTheLocalEscEndsIt) {
    door.keyboardTimeoutSeconds = 1000;
    ts.console.keys = {key(keys::kF10)};
    int step = 0;
    ts.clock.onWait = [&](std::int64_t) {
        switch (step++) {
            // The caller types at step 0, before the sysop, so both sides' letters appear in the
            // chat.
            case 0: ts.line.type("h\x1b"); return true;  // the caller's ESC does nothing
            case 1: ts.console.keys.push_back("y"); return true;
            case 2: ts.console.keys.push_back("\r"); return true;
            case 3: ts.console.keys.push_back("\x1b"); return true;
            case 4: ts.console.keys.push_back("\r"); return true;  // pause prompt
            case 5: ts.console.keys.push_back("\r"); return true;  // the game's prompt
            default: return false;
        }
    };
    readOneKey();
    // A count of 6 shows that every scripted wait was used, so the chat lasted until the local ESC
    // at step 3.
    EXPECT_EQ(step, 6);
    // The final return answers the one-key prompt, and neither side's chat letters are left in its
    // answer.
    EXPECT_EQ(door.inputText, "");
    const std::string& sent = ts.line.sent;
    // The searches below start at the chat banner, so they match only what was sent during the
    // chat.
    const auto active = sent.find("Sysop CHAT active at 10:00");
    ASSERT_NE(active, std::string::npos);
    EXPECT_NE(sent.find("\x1b[1;32;40mh", active), std::string::npos);  // light green
    EXPECT_NE(sent.find("\x1b[1;32;40my", active), std::string::npos);
    EXPECT_NE(sent.find("Sysop CHAT ended at 10:00", active), std::string::npos);
}

TEST_F(ChatTest, ScreenCursorAndTypedTextComeBackAfterTheChat) {
    door.keyboardTimeoutSeconds = 1000;
    colourPrint("Question 1", 14, 0, 0, 0, 5, 10, 0, 0, 0, 0);
    // The caller has already typed "ab" when F10 arrives, so the chat interrupts a half-filled
    // line input.
    ts.line.type("ab");
    ts.console.keys = {};
    int step = 0;
    ts.clock.onWait = [&](std::int64_t) {
        const char* script[] = {"\0\x44", "\x1b", "\r", "\r"};
        if (step < 4) {
            // The first entry of script is never sent; step 0 pushes the F10 key built by key().
            ts.console.keys.push_back(step == 0 ? key(keys::kF10) : std::string(script[step]));
            ++step;
            return true;
        }
        return false;
    };
    lineInput(10, 0, 11, 0, 0, "", 10, 0, 7, 1, 1);
    EXPECT_EQ(door.inputText, "ab") << "the interrupted input goes on";
    // Column 10 is index 9 of the row's text.
    EXPECT_EQ(ts.screen().rowText(5).substr(9, 10), "Question 1");
    EXPECT_EQ(ts.screen().rowText(7).substr(0, 2), "ab");
    // 0x0E is foreground 14 on background 0, the colour "Question 1" was printed in.
    EXPECT_EQ(ts.screen().cell(5, 10).attr, 0x0E);
    // The pause prompt came before the repaint.
    const std::string& sent = ts.line.sent;
    const auto prompt = sent.find("ENTER");
    // rfind takes the last copy, which is the repaint's and not the first print.
    const auto repaint = sent.rfind("uestion 1");  // "Q" starts a new colour
    ASSERT_NE(prompt, std::string::npos);
    EXPECT_LT(prompt, repaint);
}

TEST_F(ChatTest, ChatWithLocalDisplayOffLeavesTheLocalScreenBlank) {
    door.keyboardTimeoutSeconds = 1000;
    // A screenDisplay of 0 turns the local display off for the whole chat.
    session.screenDisplay = 0;
    chatUntil(*this, 5000);
    EXPECT_EQ(session.screenDisplay, 0);
    // Every row of the local screen holds only blanks.
    EXPECT_EQ(screenText().find_first_not_of(" \n"), std::string::npos);
    EXPECT_NE(ts.line.sent.find("Sysop CHAT ended"), std::string::npos);
}

TEST_F(ChatTest, ShellRunsOnTheSysopTerminalAndTheGameComesBack) {
    const char* old = std::getenv("SHELL");
    const std::string saved = old ? old : "";
    // /bin/true makes the shell end at once.
    setenv("SHELL", "/bin/true", 1);
    // After F5, one return answers the pause prompt and the other the one-key prompt.
    ts.console.keys = {key(keys::kF5), "\r", "\r"};
    readOneKey();
    // SHELL is restored before the ASSERTs, which return early on failure, so a failing test does
    // not leave it changed for later tests.
    if (old) setenv("SHELL", saved.c_str(), 1); else unsetenv("SHELL");
    // One suspend and one resume: the sysop console is handed to the shell and taken back once.
    EXPECT_EQ(ts.console.suspends, 1);
    EXPECT_EQ(ts.console.resumes, 1);
    const std::string& sent = ts.line.sent;
    const auto away = sent.find("Sysop has exited to DOS ...");
    const auto back = sent.find("I'm back. Thanks for waiting!");
    ASSERT_NE(away, std::string::npos);
    ASSERT_NE(back, std::string::npos);
    EXPECT_LT(away, back);
    // The pause prompt follows the return message.
    EXPECT_NE(sent.find("ENTER", back), std::string::npos);
}

// The game spends most of its waits in the pause prompt, so that is where the
// sysop usually presses F10 or F5. The prompt's one-shot "no line break"
// must neither swallow the chat's first line break nor be used up so that
// the prompt, once taken up again, sends a line break of its own.
TEST_F(ChatTest, ChatOrShellFromThePausePromptKeepsItsLinesApart) {
    const char* old = std::getenv("SHELL");
    const std::string saved = old ? old : "";
    setenv("SHELL", "/bin/true", 1);
    struct Case {
        std::string name, hotKey;
        std::vector<std::string> keys;  // one per wait, after the hot key
    };
    const std::vector<Case> cases = {
        {"chat", key(keys::kF10), {"h", "\r", "y", "\r", "\x1b", "\r", "\r"}},
        {"shell", key(keys::kF5), {"\r", "\r"}},
    };
    for (const auto& c : cases) {
        resetProgramState();
        SetUp();
        door.keyboardTimeoutSeconds = 1000;
        // Row 10 is noted so the test can check afterwards that neither path moved the prompt's
        // cursor.
        output.cursorRow = 10;
        // take() is called here and again before the last key, so the check on sent covers only
        // what the resumed pause prompt sends.
        ts.line.take();
        ts.console.keys = {c.hotKey};
        std::size_t step = 0;
        ts.clock.onWait = [&](std::int64_t) {
            if (step >= c.keys.size()) return false;
            // What follows the last return is the pause prompt taken up again.
            if (step + 1 == c.keys.size()) ts.line.take();
            ts.console.keys.push_back(c.keys[step++]);
            return true;
        };
        pausePrompt();
        EXPECT_EQ(step, c.keys.size()) << c.name;
        // No "\r\n" after the last return means the resumed prompt sent no line break of its own.
        EXPECT_EQ(ts.line.sent.find("\r\n"), std::string::npos) << c.name << ": " << ts.line.sent;
        // The one-shot flag must be back at 0, used by neither the chat nor the shell.
        EXPECT_EQ(door.skipInputNewline, 0) << c.name;
        EXPECT_EQ(output.cursorRow, 10) << c.name;
    }
    if (old) setenv("SHELL", saved.c_str(), 1); else unsetenv("SHELL");
}

TEST_F(ChatTest, ChatFromThePausePromptStartsEachLineOnANewRow) {
    door.keyboardTimeoutSeconds = 1000;
    ts.console.keys = {key(keys::kF10)};
    const std::vector<std::string> script = {"h", "\r", "y", "\r", "\x1b", "\r", "\r"};
    std::size_t step = 0;
    ts.clock.onWait = [&](std::int64_t) {
        if (step >= script.size()) return false;
        ts.console.keys.push_back(script[step++]);
        return true;
    };
    pausePrompt();
    // The chat starts typing on row 3; the second line goes to row 4.
    EXPECT_NE(ts.line.sent.find("\x1b[3;1f\x1b[1;32;40mh"), std::string::npos) << ts.line.sent;
    EXPECT_NE(ts.line.sent.find("\x1b[4;1f\x1b[1;32;40my"), std::string::npos) << ts.line.sent;
}

// ---- pause prompt -----------------------------------------------------------------

using PauseTest = DoorFixture;

TEST_F(PauseTest, AnsiPromptSitsOnRow23AndLeavesNoTrace) {
    output.cursorRow = 10;
    output.cursorColumn = 5;
    ts.line.type("abc\r");
    pausePrompt();
    // The letters are kept in inputText even though they are not echoed.
    EXPECT_EQ(door.inputText, "abc");
    EXPECT_EQ(output.cursorRow, 10);
    EXPECT_EQ(output.cursorColumn, 5);
    EXPECT_EQ(door.skipInputNewline, 0);
    EXPECT_EQ(ts.screen().rowText(23).find_first_not_of(' '), std::string::npos);
    // The prompt is placed at row 23, column 26.
    EXPECT_NE(ts.line.sent.find("\x1b[23;26f"), std::string::npos);
    EXPECT_EQ(ts.line.sent.find("abc"), std::string::npos) << "typed letters are not shown";
}

TEST_F(PauseTest, PlainPromptContinuesOnTheSameLine) {
    session.ansiTerminal = 0;
    output.cursorRow = 10;
    ts.line.type("\r");
    pausePrompt();
    // The prompt is 27 characters long and follows 27 blanks, so 54 characters end at column 54
    // and the cursor rests at 55. The "\r\n" moves it from row 10 to row 11.
    EXPECT_EQ(ts.line.sent, "\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ");
    EXPECT_EQ(output.cursorRow, 11);
    EXPECT_EQ(output.cursorColumn, 55);
}

TEST_F(PauseTest, BackspaceOverUnseenLettersLeavesThePromptAlone) {
    // Two letters and three backspaces: the third backspace has nothing left to remove.
    ts.line.type("ab\b\b\b\r");
    pausePrompt();
    EXPECT_EQ(door.inputText, "");
    EXPECT_EQ(ts.line.sent.find('\b'), std::string::npos) << "nothing of the prompt is erased";
}

TEST_F(PauseTest, PromptIgnoresLettersPastTheEightiethWithABell) {
    ts.line.type(std::string(82, 'x') + "\r");
    pausePrompt();
    EXPECT_EQ(door.inputText, std::string(80, 'x'));
    // Only 80 letters are kept. Each of the two extra letters sounds one bell.
    EXPECT_EQ(std::count(ts.line.sent.begin(), ts.line.sent.end(), '\a'), 2);
}

// ---- repaint --------------------------------------------------------------------------

TEST_F(ChatTest, RepaintRestoresRowsOneToTwentyThree) {
    colourPrint("Blue", 9, 1, 0, 0, 1, 1, 0, 0, 0, 0);
    colourPrint("blink", 14, 0, 1, 0, 12, 70, 0, 0, 0, 0);
    colourPrint("last row", 7, 0, 0, 0, 23, 73, 0, 0, 0, 0);
    ScreenImage image{};
    saveScreen(image, 0, 1);
    // The index counts 80 cells per row from 0: (3 − 1) × 80 + (5 − 1) = 164.
    image[80 * 2 + 4] = static_cast<std::uint16_t>(0x0700);  // a NUL cell at row 3, column 5
    ts.line.take();
    repaintScreen(image);
    for (int r = 1; r <= 23; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const auto cell = ts.screen().cell(r, c);
            const auto want = image[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
            ASSERT_EQ(cell.ch, want & 0xFF) << r << "," << c;
            ASSERT_EQ(cell.attr, want >> 8) << r << "," << c;
        }
    }
    // The NUL character is sent as a byte of its own.
    EXPECT_NE(ts.line.sent.find(std::string(1, '\0')), std::string::npos);
    // No cursor move to row 24 is sent: the repaint covers rows 1 to 23 only.
    EXPECT_EQ(ts.line.sent.find("\x1b[24;"), std::string::npos);
}

}  // namespace
