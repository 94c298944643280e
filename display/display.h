// Output to the caller and the local screen: colour text, screen control,
// screen files, the sysop status line, the error report, the machine helpers
// and the serial interface to the caller's line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "session/session.h"

// ---- Colour text output ----------------------------------------------------
struct ColourParts {
    std::string foreground;  // without the leading ESC
    std::string background;
};
ColourParts colourSequence(int foreground, int background);
void colourPrint(const std::string& text, int foreground, int background, int blink, int bell,
                 int row, int column, int lineBreak, int centre, int caseChange, int colourCodes);
void lineBreaks(int count);
void stripColourCodes(std::string& text, int start);

// ---- Screen control ----------------------------------------------------------
void clearScreen(int background);
void clearToEndOfLine(int row, int column, int background);
void clearSpan(int row, int column, int width, int background);

// ---- Screen files ------------------------------------------------------------
void showScreenFile(const std::string& fileName, int afterAction, int nonStop);
// Name of the ANSI bulletin derived from a plain bulletin's name: a G before
// the extension (in the eighth place of a full eight-letter name).
std::string ansiBulletinName(const std::string& plainName);

// ---- Sysop status line -------------------------------------------------------
void drawStatusLine();
void toggleStatusHelp();

// ---- Error report --------------------------------------------------------------
// The door's exit codes (boards log them): 0 at every orderly end.
inline constexpr int kExitFailure = 1;          // the error report
inline constexpr int kExitConfiguration = 2;    // no configuration file, unknown drop file
inline constexpr int kExitDropFileMissing = 3;  // the drop file is missing or unreadable
// Shows the failure locally, appends a line to TULVEX.ERR and ends the program.
[[noreturn]] void reportError(int code, int position);
// The same, ending with the given exit code.
[[noreturn]] void reportErrorExiting(int code, int position, int exitCode);
// A dry run (the check command) sees failures instead of reporting them:
// while an observer is set, `reportError` calls it and ends the program at
// once, with nothing shown, logged or waited for.
using ErrorObserver = void (*)(int code, int position);
void setErrorObserver(ErrorObserver observer);
// True while an observer is set: a dry run, which writes no log.
bool errorsObserved();
// A session that ends before it has started: the door (door/startup.cpp)
// installs the notice that tells the caller and logs the file and the
// reason. Every failure path of the start-up calls `noteStartFailure` before
// it shows, waits or ends; an empty `file` means the file the start-up was
// working on. Nothing happens without a notice installed; a dry run keeps
// the first one's text for `observedStartFailure`.
using StartFailureNotice = void (*)(const std::string& file, const std::string& reason);
void setStartFailureNotice(StartFailureNotice notice);
// Returns whether a notice was told (false in a dry run, without a notice or
// once one has been told).
bool noteStartFailure(const std::string& file, const std::string& reason);
// The first start-up failure seen since an observer was set, "file: reason"
// (or the reason alone), or empty.
const std::string& observedStartFailure();
// A whole file, found whatever the case of its name; a failure goes to the
// error report with its code (position 0).
std::string readFileOrReport(const std::string& name);
// Replaces a file atomically (temporary file, flush, rename); a failure goes
// to the error report with its code (position 0).
void replaceFileOrReport(const std::string& name, const std::string& bytes);
// The message for a code ("Undefined error" for codes not in the table).
std::string errorMessage(int code);
// The two lines of TULVEX.ERR (without the line end): the failure report, and
// the form the exit writes for a failure still pending at exit.
std::string errorLogLine(int code, int position);
std::string exitErrorLogLine(int code, int position);
// Appends one line (CR LF added) to TULVEX.ERR in the current directory,
// creating it. Returns 0 or the failure code; reports nothing itself.
int appendErrorLog(const std::string& line);
// When neither TULVEX.ERR nor the door's log could take a failure's line
// (`writeCode` says why): the line goes to the system log and, unless
// standard error is the caller's line, to standard error.
void tellSystemOfUnloggedFailure(const std::string& line, int writeCode);

// ---- The door's log -------------------------------------------------------------
inline constexpr const char* kDoorLogName = "gorvant.log";
// One line of gorvant.log: "yyyy-mm-dd hh:mm:ss node N [caller] text" and a
// line end. The caller is named as everywhere else (callerName); control
// bytes of the text become '?'.
std::string doorLogLine(const std::string& text);
// Appends that line to gorvant.log in the door folder in one write (nothing
// in a dry run, see errorsObserved). Returns 0 or the failure code; never
// reports or ends the program.
int doorLog(const std::string& text);
// A file the door refused to write (a symbolic link planted in a shared
// folder): the reason goes to gorvant.log, or to the system log when the
// log itself is the file refused.
void logRefusedFile(const std::string& text);

// ---- Machine helpers -----------------------------------------------------------
void delaySeconds(int n);
int fileExists(const std::string& name);   // -1 yes, 0 no
int fileMissing(const std::string& name);  // 0 exists, -1 missing
void drawBigText(const std::string& text, const std::string& dot, int row, int column,
                 int attribute);
struct CellPosition {
    int row = 1, column = 1;
};
CellPosition eraseLeft();
int packAttribute(int foreground, int background);
void splitAttribute(int attribute, int& foreground, int& background);
using ScreenImage = std::array<std::uint16_t, 2000>;
void saveScreen(ScreenImage& image, int page, int noWait);
void flushKeyboard();
void properCase(std::string& text);
void properCaseName(std::string& name);
std::string properCaseNameCopy(const std::string& name);
// The name the top ten shows: as the board gave it when in mixed case, an
// all-upper or all-lower name proper-cased (properCaseName).
std::string publicNameCase(const std::string& name);
// The caller's name as every screen, file and log line of the door has it:
// the drop file's name through the one name filter, or its stand-in when
// nothing is left (callerNameFrom in core/text.h has the rule).
std::string callerName();
struct DosVersion {
    int major = 0, minor = 0;
};
DosVersion dosVersion();

// ---- Serial interface (the caller's line) --------------------------------------------------
void serialOpen(int port, int& io, int dataBits, int parity, i32 speed, int flowControl,
                int fossil);
void serialClose();
void serialFlushInput();
int serialByteWaiting();
int serialReadByte();
int serialNoCarrier();
void serialSend(const std::string& text);
// The carrier-loss notification: while armed, a carrier found gone after a
// send or a byte-waiting query (or a hang-up signal) runs the door's
// `carrierLost` (see supplyDoorProcedures).
void armCarrierWatch();
void disarmCarrierWatch();
// Marks the start of the door's `carrierLost`: the notification is disarmed
// and cannot start it a second time.
void enterCarrierLost();
// Position under which a failure to open the caller's line is reported.
inline constexpr int kPosLineOpen = 0;

// ---- What the door supplies ------------------------------------------------------------
// Output reaches back into two procedures of the door session above it: the
// pause prompt a screen file stops at, and the end of a session whose carrier
// is gone. The door supplies both before the program starts (door/watch.cpp).
void supplyDoorProcedures(void (*pause)(), void (*carrierGone)());
// The door's pause prompt (nothing while none is supplied).
void pauseForCaller();
// The door's end of a session without carrier (nothing while none is supplied).
void endForLostCarrier();
