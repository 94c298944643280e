// The door's log at the end of a session: one line saying how it ended, and
// never what was typed in a chat.
#include <string>
#include <vector>

#include "door/door_test_util.h"

namespace {

// Runs a door session against test back ends and reads the log that session wrote.
struct SessionLogTest : DoorFixture {
    std::string log() { return readFile(kDoorLogName); }
};

TEST_F(SessionLogTest, EachWayOutSaysHowTheSessionEnded) {
    struct Case {
        const char* how;
        std::function<void(SessionLogTest&)> run;
    };
    // Each case has the text its log line must contain and a way to reach the end. Only the F8 and
    // normal exits check the minutes left; the other texts stop at ", ".
    const std::vector<Case> cases = {
        {"session end: inactivity (181 seconds), ", [](SessionLogTest&) { readOneKey(); }},
        {"session end: time limit, ",
         [](SessionLogTest&) {
             // With one minute at entry and one left, the key read runs into the time limit.
             session.minutesLeftAtEntry = 1;
             session.minutesLeft = 1;
             readOneKey();
         }},
        {"session end: hang-up, ",
         [](SessionLogTest& t) {
             // A dropped carrier ends the key read as a hang-up.
             t.ts.line.carrier = false;
             readOneKey();
         }},
        {"session end: sysop (F8), 60 minutes left",
         [](SessionLogTest& t) {
             t.ts.console.keys = {key(keys::kF8)};
             readOneKey();
         }},
        {"session end: normal, 60 minutes left", [](SessionLogTest&) { doorExit("Y"); }},
    };
    // Each case starts from reset state and a deleted log, so the count below sees only that
    // case's line.
    for (const Case& c : cases) {
        resetProgramState();
        DoorFixture::SetUp();
        ts.line.carrier = true;
        ts.console.keys.clear();
        session.nodeNumber = 4;
        session.fullName = "Ann Caller";
        std::remove(kDoorLogName);
        EXPECT_EQ(runToEnd([&] { c.run(*this); }), 0) << c.how;
        const std::string text = log();
        EXPECT_NE(text.find(" node 4 [Ann Caller] " + std::string(c.how)), std::string::npos)
            << text;
        // One line, however the exit was reached.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

TEST_F(SessionLogTest, ChatTextNeverReachesTheLog) {
    // A long keyboard timeout keeps inactivity from ending the session before the steps below run.
    door.keyboardTimeoutSeconds = 1000;
    ts.console.keys = {key(keys::kF10)};
    int step = 0;
    // Each clock wait feeds the next input: the caller's line, the sysop's keys, ESC, a return at
    // the pause, then F8.
    ts.clock.onWait = [&](std::int64_t) {
        switch (step++) {
            case 0:
                ts.line.type("my password is hunter2\r");
                return true;
            case 1:
                for (char c : std::string("sysop secret\r"))
                    ts.console.keys.push_back(std::string(1, c));
                return true;
            case 2:
                ts.console.keys.push_back("\x1b");
                return true;
            case 3:
                ts.line.type("\r");
                return true;  // the pause prompt after the chat
            case 4:
                ts.console.keys.push_back(key(keys::kF8));
                return true;
            default:
                return false;
        }
    };
    EXPECT_EQ(runToEnd([] { readOneKey(); }), 0);
    EXPECT_NE(ts.line.sent.find("Sysop CHAT ended"), std::string::npos);
    const std::string text = log();
    EXPECT_NE(text.find("session end: sysop (F8)"), std::string::npos) << text;
    // Neither the caller's nor the sysop's chat text may appear in the log.
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
}

}  // namespace
