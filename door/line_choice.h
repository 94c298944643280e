// Which line the caller is on and which character set the caller's terminal
// takes: plain decisions from what the command line, the drop file and the
// environment say (no I/O here), shared by start-up and the set-up check.
#pragma once

#include <string>

#include "core/charset.h"

enum class LineKind { Local, Stdio, Socket, Serial };

// The words of the command line that choose the line and the character set.
struct LineSwitches {
    bool local = false;     // LOCAL
    bool stdio = false;     // /FD
    int socketFd = -1;      // /SOCKET=n: an inherited socket descriptor (-3: no number)
    int connectPort = 0;    // /CONNECT=n: the board's local TCP port
    bool noTelnet = false;  // /NOTELNET
    bool utf8 = false;      // /UTF8
    bool cp437 = false;     // /CP437
    bool dropGiven = false; // /DROP=path (or /DROP:path), the last one given
    std::string dropPath;   // that path, with its case as given
};
LineSwitches parseLineSwitches(const std::string& commandLine);

struct LineRequest {
    LineSwitches switches;
    int dropFileFormat = 0;
    std::string commType;         // DOOR32.SYS line 1 or BBSDEV.DRP line 2
    std::string handleText;       // DOOR32.SYS line 2 or BBSDEV.DRP line 3
    bool handleIsSocket = false;  // that descriptor is open and is a socket
    bool dropSaysLocal = false;   // the record came out local
    std::string comDevice;        // COMn of the environment, for a direct port
};

struct LineDecision {
    LineKind kind = LineKind::Stdio;
    int fd = -1;         // Socket: the descriptor (or -1 to connect)
    int port = 0;        // Socket: the port to connect to
    std::string device;  // Serial
    bool telnet = false;
    std::string reason;  // why, for the door's log
    int errorCode = 0;   // nonzero: the session cannot start
};
LineDecision chooseLine(const LineRequest& request);

struct CharsetDecision {
    bool detect = true;  // found out during terminal detection
    Charset charset = Charset::Cp437;
    std::string reason;
};
CharsetDecision chooseCharset(const LineSwitches& switches, const std::string& dropCharsetName);

// "local", "stdio", "socket" or "serial".
const char* lineKindName(LineKind kind);
