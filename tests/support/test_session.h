// A whole door session in simulated time with an in-memory caller and sysop:
// construct one at the start of a test; it resets every program-wide record
// and installs a SimClock, a MemoryLine and a MemoryConsole.
#pragma once

#include "session/session.h"
#include "tests/support/test_platform.h"

// Every program-wide record back to its start, before the platform goes in.
struct ProgramStateReset {
    ProgramStateReset() { resetProgramState(); }
};

struct TestSession : ProgramStateReset, TestPlatform {
    explicit TestSession(bool withLine = true) : TestPlatform(withLine) {}
};
