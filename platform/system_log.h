// The last places a failure can be told when the door's own files (the error
// log and the door's log) cannot be written, a read-only door folder or a
// full disk: the system log (syslog) and standard error.
#pragma once

#include <string>

// Sends one line to the system log (facility user, level error, tagged
// "gorvant" with the process number). Without a running log daemon the line
// is lost quietly; it never reaches the console.
void systemLog(const std::string& line);

// Where systemLog's lines go instead of syslog(3), for tests; nullptr (the
// default) restores syslog(3).
using SystemLogSink = void (*)(const std::string& line);
void setSystemLogSink(SystemLogSink sink);

// Whether standard input and output are the caller's line: true from the
// start (a board hands its caller over there), false once the start-up knows
// that they are the sysop's terminal (a local session, a caller on a named
// serial device).
void setStandardIoIsCallersLine(bool callers);
// Writes one line to standard error, unless standard error is the caller's
// line (the same open file as a standard input or output that carries the
// caller): nothing meant for the sysop ever reaches the caller.
void tellStandardError(const std::string& line);
