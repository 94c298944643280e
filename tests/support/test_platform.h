// The machine in simulated time for a test: a SimClock, a MemoryLine and a
// MemoryConsole installed as the platform for the test's life.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

struct TestPlatform {
    SimClock clock{2026, 12, 12, 10, 0, 0};
    MemoryLine line;
    MemoryConsole console;

    explicit TestPlatform(bool withLine = true) {
        installTestPlatform(&clock, withLine ? &line : nullptr, &console);
        line.opened = withLine;
    }
    ~TestPlatform() { installTestPlatform(nullptr, nullptr, nullptr); }
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    ScreenModel& screen() { return platform.screen; }
};
