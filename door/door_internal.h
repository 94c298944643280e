// Shared inside the door folder.
#pragma once

#include <string>

#include "session/session.h"
#include "core/text.h"

namespace doorin {

// The command line as the door reads it: leading blanks removed, upper case.
std::string commandLineUpper();
// True when "LOCAL" (any case) is a word of its own on the command line and
// the command line does not hand over the caller's line with "/FD".
bool commandLineIsLocal();

// True when the door runs on the real back ends (not a test platform).
bool realPlatform();
// Real back ends only: chooses the sysop console and the caller's line for
// the session now known to be local or remote.
void chooseRealBackEnds();
// Real back ends only: makes sure the sysop's terminal is shown (used for
// the start-up screens that come before the line is known).
void useTerminalConsole();

// Runs the sysop's shell ($SHELL, else /bin/sh) on the terminal at hand
// and waits for it; the caller's line and the door's files stay out of it.
// Returns 0 or the errno of a failed start.
int runSysopShellProcess();

// Opens the caller's line as the start-up does (step 15), FOSSIL check and
// all, then arms the carrier-loss notification.
void openCallerLine();

// The local console's bell (when there is a sysop terminal).
void consoleBell();
// The big "ERROR!" screen with a message at row 20, column 20 (local only).
void bigErrorScreen(const std::string& message);

// Left and right blanks removed.
// Blanks and tabs off both ends (configuration lines, environment values).
inline std::string trim(const std::string& text) { return trimBlanks(text, " \t"); }
inline std::string upper(std::string text) { return upperText(std::move(text)); }
// The numeric value of a text by the usual decimal rule (0 without digits).
long numericValue(const std::string& text);

// Minute of the day now.
int minuteNow();

// Whether the sysop who started the chat has gone: a monitor's keyboard
// that detached or whose connection closed (the chat then ends as at ESC).
bool chatSysopGone();

}  // namespace doorin
