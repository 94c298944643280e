// The door session record: one program-wide instance holding what the door
// knows about the caller, the line and the clock. Every number starts at 0
// and every text empty; `resetProgramState` puts it back that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using i16 = std::int16_t;  // "integer" fields
using i32 = std::int32_t;  // "long" fields

struct DoorSession {
    // Caller identity and account.
    std::string fullName, firstName;
    std::string lastName, aliasName, city, homePhone, dataPhone, password, birthDate;  // carry
    i16 userRecordNumber = 0;
    i32 securityLevel = 0;
    i16 timesOn = 0;
    std::string lastCallDate;
    std::string lastCallTime, lastScanDate, expirationDate, expertMode, defaultProtocol;  // carry
    i16 pageLength = 0;  // carry
    i32 uploadCount = 0, downloadCount = 0;
    std::string userComment;  // carry

    // Line and terminal.
    std::string comPortText;
    i16 comPort = 0;
    i16 nodeNumber = 0;
    std::string connectSpeed, portSpeed;
    i16 localMode = 0;        // 1/0
    i16 errorCorrecting = 0;  // nonzero = yes
    std::string graphicsText;  // carry
    i16 ansiGraphics = 0, ansiTerminal = 0, screenDisplay = 0;  // -1/0
    i16 printerOn = 0, pageBell = 0, callerAlarm = 0;          // -1/0
    std::string sysopFlag;
    std::string nodeChatFlag;  // carry

    // Time accounting (minutes; times of day are minutes since midnight).
    i16 minutesLeftAtEntry = 0;
    i16 logonMinute = 0;
    std::string logonTimeText;
    i16 doorStartMinute = 0, currentMinute = 0, minutesInDoor = 0, minutesUsed = 0;
    i16 sysopTimeAdjust = 0, minutesLeft = 0;
    i16 timeAllowed = 0;  // carry
    i32 bytesAllowed = 0;
    i16 earlierMinutesToday = 0;

    // Configuration, paths and exit state.
    std::string dropFilePath;
    i16 dropFileFormat = 0;
    std::string pcboardDatPath, usersFilePath;
    std::string bbsName, sysopFirstName, sysopLastName, sysopName;
    std::string doorName;
    std::string savedDropFilePath;

    // Carry fields of single formats: read by one reader, written back by
    // the matching writer, looked at by nothing else.
    // DOOR.SYS (several also filled by other formats).
    std::string dropSysopName, mainDirectory, genDirectory, eventTime, secondsLeftText,
        doorSysRateText, ansiNgText, recordLockingText, conferencesJoined, conference;
    i16 dataBits = 0, defaultColour = 0, timeCredit = 0, doorsOpened = 0;
    i32 maxDailyFiles = 0, filesDownloadedToday = 0, dailyDownloadK = 0, dailyDownloadKLimit = 0,
        uploadK = 0, downloadK = 0, messagesLeft = 0;
    i16 doorSysLinesRead = 0;  // lines the file held, for the short form
    // PCBOARD.SYS.
    std::string languageExtension;
    // DORINFOx.DEF.
    std::string dropBbsName, dropSysopFirstName, dropSysopLastName, dorinfoBaudText, fossilText;
    // CALLINFO.BBS.
    std::string callinfoText10, logonDetailText;
    i32 callinfoNumber16 = 0;
    std::string lastCallDateText, callinfoText24, callinfoText27, callinfoText28, callinfoText32,
        mnpText, callinfoText34, callinfoText36;
    // SFDOORS.DAT, USERINFO.DAT and TRIBBS.SYS.
    i32 sfdoorsNumber8 = 0;
    std::string sfdoorsText9, sfdoorsAnsiText;
    i32 sfdoorsNumber16 = 0;
    std::string sfdoorsText17, sfdoorsText18, sfdoorsText19, sfdoorsText20, sfdoorsText22,
        sfdoorsText23;
    i32 sfdoorsNumber25 = 0;
    i32 logonSeconds = 0;
    std::string userinfoText9;
    i16 userinfoNumber10 = 0, userinfoNumber11 = 0;
    std::string userinfoText12;
    i16 userinfoNumber13 = 0;
    i32 userinfoNumber17 = 0, userinfoNumber18 = 0;
    std::string hangUpText, tribbsText15;
    // USERS.SYS.
    i16 usersSysVersion = 0;
    i32 usersSysNumber154 = 0, usersSysNumber228 = 0, usersSysNumber232 = 0, usersSysNumber250 = 0;
    i16 usersSysByte236 = 0;

    // DOOR32.SYS and BBSDEV.DRP (read only, never written back).
    std::string commTypeText;       // DOOR32.SYS line 1, BBSDEV.DRP line 2
    std::string lineHandleText;     // DOOR32.SYS line 2, BBSDEV.DRP line 3
    std::string bbsSoftwareText;    // DOOR32.SYS line 4, BBSDEV.DRP line 14
    std::string characterSetName;   // BBSDEV.DRP line 12, as written
    std::string logoffTimeText;     // BBSDEV.DRP line 11
    i32 screenWidth = 0, screenHeight = 0;  // BBSDEV.DRP, or the client's window size
    // The binary files as read, kept whole so that every byte the door does
    // not own goes back exactly as it came: PCBOARD.SYS (128-byte record and
    // whatever follows it), the caller's 400-byte PCBoard user record, and
    // USERS.SYS (258- or 285-byte record and whatever follows it).
    std::string pcboardSysBytes, pcboardUserRecord, usersSysBytes;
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

// Minute of the day from a clock text "hh:mm..." (hours x 60 + minutes).
i16 minuteOfDay(const std::string& clockText);

// The time refresh: currentMinute (plus 1440 once midnight has passed since
// the door started), minutesInDoor, minutesUsed and minutesLeft.
void refreshTimeFields();
