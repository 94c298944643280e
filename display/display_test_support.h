// Test helpers of the display folder.
#pragma once

#include <string>

#include "session/session.h"
#include "platform/platform.h"
#include "tests/support/test_session.h"

// ESC written as "$" in expected byte strings, to keep them readable.
inline std::string esc(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '$' ? '\x1b' : c;
    return out;
}

// A caller with an ANSI colour terminal and the local screen on, with the
// session's text area as the start-up leaves it.
inline void ansiCaller(TestSession& t) {
    session.ansiTerminal = -1;
    session.ansiGraphics = -1;
    session.screenDisplay = -1;
    session.localMode = 0;
    session.connectSpeed = "2400";
    t.screen().setTextArea(1, 23);
    output.cursorRow = 1;
    output.cursorColumn = 1;
}
