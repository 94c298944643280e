/*
 * Tests the door's watch against fake and real lines: the DoorFixture test clock, memory lines
 * whose reset or send is overridden, and pseudo-terminals, pipes and sockets opened as StdioLine
 * or SocketLine. Tests call checkTimeLimits directly or reach it through readOneKey, and runToEnd
 * runs a step that ends the program so that its exit code of 0, the screen, the bytes sent and how
 * far the clock moved can be checked afterwards. Tests that loop over cases call resetProgramState
 * and SetUp on each turn, because the previous turn ended in doorExit. Tests that swap
 * platform.line point it back at the fixture's line before they finish.
 */
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_test_support.h"
#include "door/door_test_util.h"
#include "platform/files.h"
#include "platform/filtered_line.h"
#include "platform/lines.h"

#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using WatchTest = DoorFixture;

struct TimeoutCase {
    int limit;
    const char* text;
    // This is the limit as the watch applies it, so the case given 45 is raised to 300 and waits
    // like 300.
    int lastQuietSecond;  // idle seconds that still pass
    int startHour, startMinute, startSecond;
};

TEST_F(WatchTest, InactivityEndsOneSecondAfterTheLimit) {
    const std::vector<TimeoutCase> cases = {
        {180, "Keyboard timeout after 3.0 minutes . . .", 180, 10, 0, 0},
        {45, "Keyboard timeout after 5.0 minutes . . .", 300, 10, 0, 0},
        {90, "Keyboard timeout after 1.50 minutes . . .", 90, 10, 0, 0},
        // Idle across midnight still counts.
        {180, "Keyboard timeout after 3.0 minutes . . .", 180, 23, 59, 50},
    };
    // Each case starts from a fresh program state because the case before it ended in doorExit.
    for (const auto& c : cases) {
        resetProgramState();
        SetUp();
        makeLocal();
        ts.screen().reset();
        // The last case starts ten seconds before midnight, so the idle count runs across the end
        // of the day.
        ts.clock.set(2026, 12, 12, c.startHour, c.startMinute, c.startSecond);
        session.doorStartMinute = static_cast<i16>(c.startHour * 60 + c.startMinute);
        session.logonMinute = session.doorStartMinute;
        door.keyboardTimeoutSeconds = static_cast<i16>(c.limit);
        // For the 180 case the timeout comes at idle second 181, so the clock moves 181000 ms plus
        // 2967 ms, which is 3 x 18000 / 18.2 rounded.
        const std::int64_t begin = ts.clock.nowMs();
        EXPECT_EQ(runToEnd([] { readOneKey(); }), 0) << c.limit;
        // The timeout comes on the first second past the limit, then the
        // text stays for the exit's pause of 3 x 18 / 18.2 seconds.
        EXPECT_EQ(ts.clock.nowMs() - begin, (c.lastQuietSecond + 1) * 1000 + 2967) << c.limit;
        EXPECT_NE(screenText().find(c.text), std::string::npos) << c.limit;
        EXPECT_NE(screenText().find("Thank you for using Gorvant"), std::string::npos);
    }
    // The value is left by the last case; 180 stays as it is because only limits below 60 are
    // raised.
    EXPECT_EQ(door.keyboardTimeoutSeconds, 180);
}

TEST_F(WatchTest, LimitBelowOneMinuteBecomesFiveMinutes) {
    door.keyboardTimeoutSeconds = 45;
    i32 last = sessionSecond();
    // checkTimeLimits raises any limit under 60 to 300 before it compares, even when no second has
    // gone idle.
    checkTimeLimits(last);
    EXPECT_EQ(door.keyboardTimeoutSeconds, 300);
}

TEST_F(WatchTest, TimeoutTextReachesTheCallerWithBellCentred) {
    door.keyboardTimeoutSeconds = 180;
    // 181 idle seconds is one past the limit, so the timeout fires on the first check.
    i32 last = sessionSecond() - 181;
    EXPECT_EQ(runToEnd([&] { checkTimeLimits(last); }), 0);
    const std::string text = "Keyboard timeout after 3.0 minutes . . .";
    const auto at = ts.line.sent.find(text);
    ASSERT_NE(at, std::string::npos);
    // The text is followed by an attribute reset, the bell and a carriage return.
    EXPECT_EQ(ts.line.sent.compare(at + text.size(), 6, "\x1b[0m\a\r"), 0);
    EXPECT_NE(ts.line.sent.find(";20f"), std::string::npos);  // (80 - 40) / 2
}

TEST_F(WatchTest, TimeLeftOfTwoGoesOnAndOneEnds) {
    i32 last = sessionSecond();
    // Two minutes left passes: the watch only restores the cursor and checks the reset windows.
    session.minutesLeft = 2;
    checkTimeLimits(last);
    // One minute left ends the session through doorExit.
    session.minutesLeft = 1;
    EXPECT_EQ(runToEnd([&] { checkTimeLimits(last); }), 0);
    EXPECT_NE(ts.line.sent.find("Sorry, but your time has expired!\x1b[0m\a"), std::string::npos);
}

// Counts the idle port resets with the idle second at which each came.
struct CountingLine : MemoryLine {
    std::vector<int> resetAt;
    // Each test supplies this, so the recorded second can be counted from that test's own start.
    std::function<int()> idle;
    int reset() override {
        resetAt.push_back(idle());
        return 0;
    }
};

TEST_F(WatchTest, PortIsResetOnlyInTheTwoIdleWindowsOfARemoteSession) {
    for (bool local : {false, true}) {
        resetProgramState();
        SetUp();
        CountingLine line;
        line.opened = true;
        line.serialDevice = true;
        platform.line = &line;
        // 1978 ms is llround(2 x 18 x 1000 / 18.2); subtracting it from the time of reset() gives
        // the idle second at which the reset began.
        const std::int64_t began = ts.clock.nowMs();
        // The reset waits 2 x 18 / 18.2 seconds before it asks the line.
        line.idle = [&] { return static_cast<int>((ts.clock.nowMs() - 1978 - began) / 1000); };
        if (local) makeLocal();
        // The read must last through both windows, 50 to 55 and 110 to 115 idle seconds, for the
        // checks below to hold.
        readOneKey(150);
        if (local) {
            // A local session has no remote caller, so portToReset refuses and reset() is never
            // called.
            EXPECT_TRUE(line.resetAt.empty());
            continue;
        }
        ASSERT_FALSE(line.resetAt.empty());
        bool first = false, second = false;
        for (int idle : line.resetAt) {
            const int at = idle;
            EXPECT_TRUE((at >= 50 && at <= 55) || (at >= 110 && at <= 115)) << at;
            first = first || at <= 55;
            second = second || at >= 110;
        }
        EXPECT_TRUE(first && second);
        // A reset that finds the carrier still up puts the session back in remote mode.
        EXPECT_EQ(session.localMode, 0);
        platform.line = &ts.line;
    }
}

TEST_F(WatchTest, PortResetThatFindsTheCarrierGoneEndsInCarrierLoss) {
    // In both modes: a FOSSIL session whose caller hung up has lost its
    // carrier, it does not lack a driver.
    for (i16 fossil : {0, 1}) {
        resetProgramState();
        SetUp();
        ts.screen().reset();
        door.useFossil = fossil;
        struct DroppingLine : MemoryLine {
            int reset() override {
                // Dropping the carrier while failing makes serialNoCarrier true. In FOSSIL mode
                // that counts the driver as present, and in mode 0 the failure goes unreported, so
                // both modes go on to carrierLost.
                carrier = false;
                return 57;
            }
        } line;
        line.opened = true;
        line.serialDevice = true;
        platform.line = &line;
        // 52 idle seconds lies inside the first reset window.
        i32 last = sessionSecond() - 52;
        EXPECT_EQ(runToEnd([&] { checkTimeLimits(last); }), 0);
        EXPECT_NE(screenText().find("Carrier lost ..."), std::string::npos) << fossil;
        EXPECT_EQ(screenText().find("Fossil driver"), std::string::npos) << fossil;
        // carrierLost exits with "N", so no farewell texts are sent.
        EXPECT_EQ(line.sent.find("Thank you"), std::string::npos) << fossil;
        platform.line = &ts.line;
    }
}

TEST_F(WatchTest, PortResetInFossilModeWithoutAUsableLineSaysSo) {
    struct BrokenLine : MemoryLine {
        int reset() override { return 57; }  // the carrier is still there
    } line;
    line.opened = true;
    line.serialDevice = true;
    platform.line = &line;
    // A failed reset with the carrier still up means no driver: fossilStatus becomes 0, the
    // message shows, and doorExit("Y") sends the farewell.
    door.useFossil = 1;
    i32 last = sessionSecond() - 52;
    EXPECT_EQ(runToEnd([&] { checkTimeLimits(last); }), 0);
    EXPECT_NE(ts.screen().rowText(10).find("Fossil driver not initialized!"), std::string::npos);
    EXPECT_NE(line.sent.find("Thank you for using "), std::string::npos);
    platform.line = &ts.line;
}

// The caller's side of a line without a port: a pseudo-terminal, a pipe
// pair or a socket pair, the door's ends opened as a line.
struct PortlessLine {
    // callerFd is the end a test writes to as the caller. doorIn and doorOut are the ends the line
    // uses, and they are one descriptor for a pty or a socket.
    int callerFd = -1, doorIn = -1, doorOut = -1;
    std::unique_ptr<CallerLine> line;
    explicit PortlessLine(const std::string& kind) {
        int a[2] = {-1, -1}, b[2] = {-1, -1};
        if (kind == "pty") {
            EXPECT_EQ(openpty(&a[0], &a[1], nullptr, nullptr, nullptr), 0);
            callerFd = a[0];
            doorIn = doorOut = a[1];
            line = std::make_unique<StdioLine>(doorIn, doorOut);
        } else if (kind == "pipe") {
            EXPECT_EQ(pipe(a), 0);
            EXPECT_EQ(pipe(b), 0);
            callerFd = a[1];
            doorIn = a[0];
            doorOut = b[1];
            // This is the read end of the door's output pipe, kept only so that the destructor
            // closes it.
            extra = b[0];
            line = std::make_unique<StdioLine>(doorIn, doorOut);
        } else {
            EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, a), 0);
            callerFd = a[0];
            doorIn = doorOut = a[1];
            line = std::make_unique<SocketLine>(doorIn);
        }
        int fossil = 0;
        EXPECT_EQ(line->open(fossil), 0);
    }
    ~PortlessLine() {
        // The line is destroyed first so it stops using the descriptors before they close; a
        // shared doorIn and doorOut is closed once.
        line.reset();
        for (int fd : {callerFd, doorIn, doorOut == doorIn ? -1 : doorOut, extra})
            if (fd >= 0) close(fd);
    }
    int extra = -1;
};

TEST_F(WatchTest, IdleResetDoesNothingAndWaitsNothingWithoutAPort) {
    for (const char* kind : {"pty", "pipe", "socket"}) {
        PortlessLine caller(kind);
        platform.line = caller.line.get();
        EXPECT_FALSE(caller.line->isSerialDevice()) << kind;
        // These are idle seconds at the edges and inside of both windows. None may move the clock,
        // because without a serial device portToReset refuses and resetPause never runs.
        for (int idle : {50, 52, 55, 110, 115}) {
            i32 last = sessionSecond() - idle;
            const std::int64_t before = ts.clock.nowMs();
            checkTimeLimits(last);
            EXPECT_EQ(ts.clock.nowMs(), before) << kind << " at " << idle << " idle seconds";
        }
        EXPECT_EQ(session.localMode, 0);
        platform.line = &ts.line;
    }
}

TEST_F(WatchTest, IdleResetReachesASerialDeviceThroughTheLineFilters) {
    for (bool serial : {true, false}) {
        auto inner = std::make_unique<CountingLine>();
        CountingLine* counting = inner.get();
        counting->opened = true;
        counting->serialDevice = serial;
        // Only the number of resets matters here, not their second.
        counting->idle = [] { return 0; };
        // The filter wraps the counting line, so isSerialDevice and reset must pass through it to
        // be counted.
        FilteredLine line(std::move(inner), true);
        platform.line = &line;
        i32 last = sessionSecond() - 52;
        checkTimeLimits(last);
        EXPECT_EQ(counting->resetAt.size(), serial ? 1U : 0U) << serial;
        platform.line = &ts.line;
    }
}

TEST_F(WatchTest, KeyOnAPtyIsAnsweredAtOnceAfterFiftyTwoSecondsOfSilence) {
    PortlessLine caller("pty");
    platform.line = caller.line.get();
    const std::int64_t began = ts.clock.nowMs();
    std::int64_t typedAt = -1;
    // At the first clock wait 52 seconds in, the hook types "Y" from the caller's side of the pty.
    ts.clock.onWait = [&](std::int64_t now) {
        if (typedAt >= 0 || now - began < 52000) return false;
        EXPECT_EQ(write(caller.callerFd, "Y", 1), 1);
        pollfd p = {caller.doorIn, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 2000), 1);  // the byte has crossed the pty
        typedAt = now;
        return true;
    };
    readOneKey();
    EXPECT_EQ(door.inputText, "Y");
    ASSERT_GE(typedAt, 0);
    // The key is answered within 100 ms even though 52 seconds lies in a reset window, because a
    // pty has no port to reset.
    EXPECT_LE(ts.clock.nowMs() - typedAt, 100);
    ts.clock.onWait = nullptr;
    platform.line = &ts.line;
}

// A serial device keeps the reset (pause, check, carrier), but whatever
// comes during the pause ends it at once.
TEST_F(WatchTest, ResetPauseOfASerialDeviceEndsAtAKeyAHangUpOrASignal) {
    enum What { Key, HangUp, Signal };
    for (What what : {Key, HangUp, Signal}) {
        resetProgramState();
        SetUp();
        CountingLine line;
        line.opened = true;
        line.serialDevice = true;
        const std::int64_t began = ts.clock.nowMs();
        // There is no 1978 ms offset here: the event cuts the pause short, so reset() runs in the
        // idle second at which the event came.
        line.idle = [&] { return static_cast<int>((ts.clock.nowMs() - began) / 1000); };
        platform.line = &line;
        std::int64_t cameAt = -1;
        ts.clock.onWait = [&](std::int64_t now) {
            if (cameAt >= 0 || now - began < 50000) return false;
            if (what == Key) line.type("Y");
            if (what == HangUp) line.carrier = false;
            // A termination signal is seen through hangupSignalled, which resetPause checks before
            // the line.
            if (what == Signal) hangupSignalled = 1;
            cameAt = now;
            return true;
        };
        if (what == Key) {
            readOneKey();
            EXPECT_EQ(door.inputText, "Y");
            EXPECT_EQ(line.resetAt, std::vector<int>{50});  // the reset itself still ran
        } else {
            // After a hang-up or a signal serialNoCarrier is true once the reset returns, so
            // resetPort goes on to carrierLost.
            EXPECT_EQ(runToEnd([] { readOneKey(); }), 0);
            EXPECT_NE(screenText().find("Carrier lost ..."), std::string::npos) << what;
        }
        ASSERT_GE(cameAt, 0) << what;
        EXPECT_LE(ts.clock.nowMs() - cameAt, 100) << what;
        ts.clock.onWait = nullptr;
        platform.line = &ts.line;
    }
}

// ---- carrier loss through the real standard-I/O line -------------------------

TEST_F(WatchTest, ClosedPipeEndsTheSessionInCarrierLossWithTheDropFileWritten) {
    TempDir dir;
    int toDoor[2], fromDoor[2];
    ASSERT_EQ(pipe(toDoor), 0);
    ASSERT_EQ(pipe(fromDoor), 0);
    StdioLine line(toDoor[0], fromDoor[1]);
    platform.line = &line;
    // The drop file written afterwards shows that dropFileFormatKnown accepts format 3, so
    // doorExit writes DOOR.SYS back instead of showing the error screen.
    session.dropFileFormat = 3;
    session.dropFilePath = "DOOR.SYS";
    session.comPortText = "COM1:";
    int io = 0;
    serialOpen(1, io, 0, 0, 0, 3, 1);
    EXPECT_EQ(io, 6484);
    armCarrierWatch();

    ASSERT_EQ(write(toDoor[1], "x", 1), 1);
    readOneKey();
    EXPECT_EQ(door.inputText, "x");
    close(toDoor[1]);  // the caller hangs up
    EXPECT_EQ(runToEnd([] { readOneKey(); }), 0);
    // The armed watch ends the read at once instead of leaving it to wait out a timeout.
    EXPECT_LT(elapsedMs(), 1000);
    EXPECT_NE(screenText().find("Carrier lost ..."), std::string::npos);
    EXPECT_TRUE(files::exists("DOOR.SYS"));

    char buf[4096];
    const auto got = read(fromDoor[0], buf, sizeof buf);
    // carrierLost exits with "N", so the vanished caller is sent no farewell.
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(got > 0 ? got : 0)).find("Thank you"),
              std::string::npos);
    platform.line = &ts.line;
    close(toDoor[0]);
    close(fromDoor[0]);
    close(fromDoor[1]);
}

TEST_F(WatchTest, ArmedNotificationEndsOutputToAVanishedCaller) {
    // With the watch armed, the next output that finds the carrier gone ends the session through
    // carrierLost.
    armCarrierWatch();
    ts.line.carrier = false;
    EXPECT_EQ(runToEnd([] { colourPrint("anyone there?", 7, 0, 0, 0, 0, 0, 0, 0, 0, 0); }), 0);
    EXPECT_NE(screenText().find("Carrier lost ..."), std::string::npos);
}

TEST_F(WatchTest, SerialOperationsWithoutALine) {
    platform.line = nullptr;
    // Without a line, each serial query answers 0 and a send does nothing.
    EXPECT_EQ(serialReadByte(), 0);
    EXPECT_EQ(serialByteWaiting(), 0);
    EXPECT_EQ(serialNoCarrier(), 0);
    serialSend("x");
    platform.line = &ts.line;
    // A local session sends nothing down the line.
    session.localMode = 1;
    serialSend("x");
    EXPECT_TRUE(ts.line.sent.empty());
    session.localMode = 0;
    // A hang-up signal counts as a lost carrier even while the line's carrier is up.
    hangupSignalled = 1;
    EXPECT_EQ(serialNoCarrier(), 1);
}

// ---- detection -------------------------------------------------------------------

// Answers the cursor-position request the way an ANSI terminal does.
struct AnsiTerminalLine : MemoryLine {
    std::string reply;
    void send(std::string_view bytes) override {
        MemoryLine::send(bytes);
        // "\x1b[6n" is the ANSI cursor-position request; the reply is queued as if the caller had
        // typed it.
        if (bytes.find("\x1b[6n") != std::string_view::npos) type(reply);
    }
};

TEST_F(WatchTest, TerminalDetection) {
    TempDir dir;  // each detection logs the session start in gorvant.log here
    struct Case {
        std::string reply;
        i16 ansiBefore, ansiAfter;
        int requests;
        int ms;  // a complete reply ends the wait at once; silence waits 2 x 1978 ms
    };
    const std::vector<Case> cases = {
        {"\x1b[1;1R", 0, -1, 1, 0},
        {"", 0, 0, 2, 2 * 1978},
        {"", -1, -1, 2, 2 * 1978},  // never cleared here
        {"[", 0, -1, 1, 1978},      // a caller typing "[" counts, after the full wait
    };
    // Silence asks twice and leaves the flag as it was, whether it was 0 or -1.
    for (const auto& c : cases) {
        AnsiTerminalLine line;
        line.opened = true;
        line.reply = c.reply;
        platform.line = &line;
        session.ansiTerminal = c.ansiBefore;
        const std::int64_t before = ts.clock.nowMs();
        detectTerminal();
        EXPECT_EQ(session.ansiTerminal, c.ansiAfter) << c.reply;
        std::size_t requests = 0;
        for (auto at = line.sent.find("\x1b[6n"); at != std::string::npos; at = line.sent.find("\x1b[6n", at + 1)) ++requests;
        EXPECT_EQ(requests, static_cast<std::size_t>(c.requests));
        // The waited time is allowed two milliseconds either way.
        EXPECT_NEAR(ts.clock.nowMs() - before, c.ms, 2);
        // The reply never reaches the next input.
        line.type("y");
        readOneKey();
        EXPECT_EQ(door.inputText, "y");
        platform.line = &ts.line;
    }
    // A local session counts as ANSI without any request being sent down the line.
    makeLocal();
    session.ansiTerminal = 0;
    ts.line.take();
    detectTerminal();
    EXPECT_EQ(session.ansiTerminal, -1);
    EXPECT_TRUE(ts.line.sent.empty());
    std::string log;
    files::readAll("gorvant.log", log);
    std::size_t starts = 0;
    for (auto at = log.find("session start: format GTUSER.BBS, line "); at != std::string::npos;
         at = log.find("session start: format GTUSER.BBS, line ", at + 1))
        ++starts;
    // There is one start line for each detection: one per remote case plus the local one.
    EXPECT_EQ(starts, cases.size() + 1) << log;
}

}  // namespace

// A screen file shown with after-action 1 stops at the door's pause prompt
// (a caller with time left).
TEST(DoorPause, AScreenFileEndsAtThePausePrompt) {
    TestSession t;
    TempDir dir;
    ansiCaller(t);
    writeFile("pic.ans", "P");

    // With an hour left and a key pressed this second, neither limit is near while the prompt
    // waits.
    session.minutesLeftAtEntry = 60;
    session.minutesLeft = 60;
    session.doorStartMinute = minuteOfDay(clockTimeText());
    door.keyboardTimeoutSeconds = 300;
    door.lastKeySecond = secondsOfDay();
    t.line.take();
    // The queued Enter answers the line input of the pause prompt.
    t.line.type("\r");
    // After-action 1 reaches pausePrompt through the procedures that the watch hands to the screen
    // files.
    showScreenFile("pic.ans", 1, 1);
    std::string sent = t.line.take();
    // The file's single byte goes out first, and the prompt follows it.
    EXPECT_EQ(sent.substr(0, 1), "P");
    EXPECT_NE(sent.find("to Continue"), std::string::npos);
}
