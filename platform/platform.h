// The machine behind the door: one clock, one caller's line, one local screen
// model and one sysop console, chosen once at start-up (or by a test).
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "core/screen_model.h"

struct Platform {
    Clock* clock = nullptr;
    CallerLine* line = nullptr;  // null: no line (local session)
    LocalConsole* console = nullptr;
    ScreenModel screen;

    // Owned back ends when the platform was built by `installReal*`.
    std::unique_ptr<Clock> ownedClock;
    std::unique_ptr<CallerLine> ownedLine;
    std::unique_ptr<LocalConsole> ownedConsole;
};

extern Platform platform;

// Set by the SIGHUP/SIGTERM/SIGINT/SIGPIPE handlers; read by the door at its next
// safe point. Signals never end the process.
extern volatile std::sig_atomic_t hangupSignalled;
void installHangupHandlers();
// A descriptor that becomes readable once a hang-up signal has come (-1
// before the handlers are installed).
int hangupWakeFd();

// Shows the local screen model on the sysop's terminal (when there is one).
void refreshLocalView();

// At the end of the program: shows the last picture and hands the sysop's
// terminal back (its last lines stay readable there, as on the PC screen).
void closeLocalView();

// Waits until the caller's line or the local keyboard has something, or the
// given local time has come. Shows the local screen first.
void waitForActivity(std::int64_t untilMs);

// Installs a test platform: the given clock, line and console (all owned by
// the test), and a fresh screen model.
void installTestPlatform(Clock* clock, CallerLine* line, LocalConsole* console);
