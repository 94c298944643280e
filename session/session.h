// The door session record: one program-wide instance holding what the door
// knows about the caller, the line and the clock. Every number starts at 0
// and every text empty; `resetProgramState` puts it back that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dropread/record.h"

// The record starts with what the drop file says (dropread/record.h); the
// drop-file layer applies a reader's value to it in one place.
struct DoorSession : DropRecord {
    // Time accounting (minutes; times of day are minutes since midnight).
    i16 doorStartMinute = 0, currentMinute = 0, minutesInDoor = 0, minutesUsed = 0;
    i16 sysopTimeAdjust = 0, minutesLeft = 0;

    // Configuration, paths and exit state.
    std::string dropFilePath;
    // The drop file's path as the configuration or the board gave it, its
    // case kept (`dropFilePath` is upper-cased from the configuration): the
    // file of that exact name is taken when it is there.
    std::string dropFileGivenPath;
    i16 dropFileFormat = 0;
    std::string pcboardDatPath;
    std::string bbsName;
    std::string doorName;
    std::string savedDropFilePath;

    // The line end of the text drop file as read ("\n" or "\r\n"; empty
    // before one is read): its writer keeps it.
    std::string dropLineEnd;
};

// Door-state fields and the program-wide values kept beside the record.
struct DoorState {
    i16 useFossil = 0;  // 1/0
    i16 comIrq = 0;
    i16 fossilStatus = 0;
    i32 lastKeySecond = 0;
    i16 chatActive = 0;        // 1/0
    i16 skipInputNewline = 0;  // 1/0, one-shot
    i16 lastKeyCode = 0;
    std::string inputText;

    // Set by the game at start.
    std::string bulletinBaseName, doorVersion;
    i16 keyboardTimeoutSeconds = 0;
    // Name of the plain top-ten bulletin file.
    std::string bulletinTextFile;
    // Lines 5 and up of the configuration file, kept open from start-up to exit
    // (the GTUSER.BBS branch of the dispatcher reads them).
    std::string configPath;
    std::vector<std::string> configExtraLines;
    std::size_t configNextLine = 0;
    // The command line after the program name, words joined by blanks.
    std::string commandLine;
    // The caller's line and character set as start-up and terminal
    // detection chose them, for the door's log: the kind of line (pty, pipe,
    // socket, serial, local), why, telnet on the line, the character set.
    std::string lineKindText, lineReason;
    i16 telnetOn = 0;  // 1/0
    std::string characterSetText, characterSetReason;
};

// The tracked cursor and the output flags.
struct OutputState {
    i16 cursorRow = 0;     // 1..23
    i16 cursorColumn = 0;  // 1..80
    i16 literalOutput = 0;
    i16 statusHelpShown = 0;
};

extern DoorSession session;
extern DoorState door;
extern OutputState output;

// Constant texts.
inline constexpr const char* kCrLf = "\r\n";
inline constexpr char kEsc = '\x1b';

// Puts every program-wide record back to its state at program start
// (all numbers 0, all texts empty). The game state registers its own reset.
void resetProgramState();
void registerStateReset(void (*reset)());

// The time refresh: currentMinute (plus 1440 once midnight has passed since
// the door started), minutesInDoor, minutesUsed and minutesLeft.
void refreshTimeFields();
