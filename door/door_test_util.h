// Helpers shared by the door's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "door/door.h"
#include "core/keys.h"
#include "platform/program_end.h"
#include "tests/support/test_session.h"

// A remote ANSI caller on a 2400 modem, with an hour left and the game's
// 180-second inactivity limit, at 10:00:00.
struct DoorFixture : ::testing::Test {
    // The session's files (the door's log among them) land in a folder of
    // the test's own.
    TempDir folder;
    TestSession ts;
    std::int64_t startMs = 0;

    void SetUp() override {
        session.localMode = 0;
        session.connectSpeed = "2400";
        session.comPort = 1;
        session.screenDisplay = -1;
        session.ansiTerminal = -1;
        session.ansiGraphics = -1;
        session.minutesLeftAtEntry = 60;
        session.minutesLeft = 60;
        session.doorStartMinute = 600;
        session.logonMinute = 600;
        session.doorName = "Gorvant";
        session.bbsName = "Test BBS";
        session.dropFileFormat = 9;  // nothing to write back
        door.keyboardTimeoutSeconds = 180;
        output.cursorRow = 1;
        output.cursorColumn = 1;
        hangupSignalled = 0;
        startMs = ts.clock.nowMs();
    }
    void TearDown() override { hangupSignalled = 0; }

    void makeLocal() {
        session.localMode = 1;
        session.connectSpeed = "LOCAL";
    }
    // The whole local screen as text, rows joined by '\n'.
    std::string screenText() {
        std::string all;
        for (int r = 1; r <= 25; ++r) all += ts.screen().rowText(r) + "\n";
        return all;
    }
    std::int64_t elapsedMs() { return ts.clock.nowMs() - startMs; }
};

// Runs a path that should end the program; returns its exit code, or -1
// (and a test failure) when it returned normally.
inline int runToEnd(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

inline std::string key(unsigned char scan) { return keys::extended(scan); }

// A one-key answer prompt as the game uses it (maxLength 1, autoReturn 1).
inline void readOneKey(i32 timeout = 0) { lineInput(1, timeout, 11, 0, 1, "", 10, 0, 0, 0, 1); }
// A chat-style line (no limit, echo on).
inline void readChatLine() { lineInput(0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1); }
