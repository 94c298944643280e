// The door session: start-up, terminal detection, line input with the
// sysop's hot keys, chat and shell, the time and carrier watch, the pause
// prompt and the exit. The serial interface to the caller's line is in
// display/display.h, beneath it.
#pragma once

#include <cstdint>
#include <string>

#include "display/display.h"
#include "door/line_choice.h"
#include "session/session.h"

// Positions under which the door's own failures reach the error report.
// Only the drop-file readers and writers have location codes of their own;
// every other failing step reports position 0.
inline constexpr int kPosConfigFile = 0;    // reading the configuration file
inline constexpr int kPosLineReset = 0;     // the idle port reset
inline constexpr int kPosSysopShell = 0;    // starting the sysop shell
inline constexpr int kPosErrorLog = 0;      // the exit's line in TULVEX.ERR

// ---- Start-up and configuration ----------------------------------------------
// Takes the command line from `door.commandLine` (main joins argv by blanks).
void doorStartUp();
// The part of `doorStartUp` that only reads: the command line's switches, then
// the local defaults or the configuration file and the drop file, into the
// session record. Opens no line and draws nothing for the caller.
void readSessionFacts();
// The game has shown its first screen: a failure from now on is no longer a
// session that could not start (the caller is not told so).
void doorSessionStarted();
// Second of the day (hours x 3600 + minutes x 60 + seconds of the clock).
i32 secondsOfDay();
// The door's running second count: the second of the day plus 86400 for every
// midnight passed since the count began (start-up, or its first use). The
// inactivity watch and the call time-out count in it, so they carry on across
// midnight. On the first day it equals `secondsOfDay`.
i32 sessionSecond();
// The local time (clock milliseconds) at which `sessionSecond` reaches the
// given second.
std::int64_t sessionSecondMs(i32 second);
// The real back ends (wall clock, the caller's line chosen at start-up, the
// sysop's terminal, the hang-up signals). The game's main path calls it before
// `doorStartUp`; `doorStartUp` calls it itself when no clock is installed.
// A test installs its own platform (TestSession) and never calls it.
void useRealPlatform();

// What the command line, the drop file read and the environment say about the
// caller's line; `chooseLine` (door/line_choice.h) makes the decision.
LineRequest sessionLineRequest();

// ---- Terminal detection --------------------------------------------------------
void detectTerminal();

// ---- Line input and hot keys ---------------------------------------------------
void lineInput(int maxLength, i32 timeout, int echoForeground, int echoBackground, int autoReturn,
               const std::string& prompt, int promptForeground, int promptBackground, int row,
               int column, int echo);
int keyCode(const std::string& keyText);

// ---- Chat, shell, repaint ---------------------------------------------------------
void sysopChat();
void sysopShell();
void repaintScreen(const ScreenImage& image);

// ---- Time limit, inactivity and carrier watch ------------------------------------
void checkTimeLimits(i32& lastKeySecond);
// When `checkTimeLimits` next has something to do for a caller silent since
// `lastKeySecond` (clock milliseconds): the second the inactivity limit is
// passed, the idle port reset's seconds on a serial device, the next second
// once the time left is under two minutes. Between these it has nothing to
// do, so an idle wait may last until then (and until the minute the time
// left changes, which the status refresh computes).
std::int64_t timeLimitsDueMs(i32 lastKeySecond);
[[noreturn]] void carrierLost();

// ---- Pause prompt ------------------------------------------------------------------
void pausePrompt();

// ---- Exit ----------------------------------------------------------------------------
[[noreturn]] void doorExit(std::string exitMode);
// How the session ends, for the log line the exit writes ("session end: "
// and this); "normal" unless a path that ends the session says otherwise.
void noteSessionEnd(const std::string& how);
// A procedure the exit runs once, first, before anything is written back: the
// game settles there a game the caller left without one of its save paths.
// Null for none; a state reset clears it.
void setExitSettlement(void (*settle)());
// A failure that was caught and did not end the program; the exit appends
// it to TULVEX.ERR ("... AT LINE ..."). A later call replaces an earlier one.
void notePendingFailure(int code, int position);
