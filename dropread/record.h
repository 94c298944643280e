// What a drop file says about the caller, the line and the board: the value
// the drop-file readers give. The program-wide session record is built on it
// (session/session.h), and the drop-file layer applies a reader's value to
// the session in one place. Every number starts at 0 and every text empty.
#pragma once

#include <cstdint>
#include <string>

using i16 = std::int16_t;  // "integer" fields
using i32 = std::int32_t;  // "long" fields

struct DropRecord {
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

    // Time the board gives (minutes; times of day are minutes since midnight).
    i16 minutesLeftAtEntry = 0;
    i16 logonMinute = 0;
    std::string logonTimeText;
    i16 timeAllowed = 0;  // carry
    i32 bytesAllowed = 0;
    i16 earlierMinutesToday = 0;

    // The board's files and its sysop as the drop file names them.
    std::string usersFilePath;  // PCBOARD.DAT line 29
    std::string sysopName, sysopFirstName, sysopLastName;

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
};

// Minute of the day from a clock text "hh:mm..." (hours x 60 + minutes).
i16 minuteOfDay(const std::string& clockText);
