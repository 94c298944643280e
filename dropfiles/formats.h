// The readers and writers of the nine drop-file formats. Each format has a
// pure core that parses the bytes of one file into the session record (and
// returns 0 or an error code instead of ending the program) and one that
// formats the bytes to write back, and a file-level reader and writer that
// report failures with the format's location codes.
#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

// Returned by the PCBOARD.SYS parser when the connect-speed field is blank:
// the program ends at once, silently.
inline constexpr int kBlankConnectSpeed = -1;

// ---- PCBOARD.SYS, PCBOARD.DAT and the PCBoard user file (pcboard_sys.cpp) ----
// `format` is 1 (PCBOARD.SYS session) or 2 (USERS.SYS session, fewer fields).
// A file shorter than its 128-byte record gives Input Past End (62).
int parsePcboardSys(const std::string& bytes, int format);
// PCBOARD.DAT: line 29 into `usersFilePath`, line 78 may turn `sysopFlag`
// into "X". Fewer than 119 lines gives Input Past End.
int parsePcboardDat(const std::string& bytes);
// The caller's 400-byte user record; `format` as above.
int parsePcboardUserRecord(const std::string& record, int format);
// The held PCBOARD.SYS with the door's fields put back (`format` 1 or 2).
int formatPcboardSys(int format, std::string& out);
// The held user record with the door's fields put back.
int formatPcboardUserRecord(std::string& out);
void readPcboardSys();
void writePcboardSys();
// Shared with USERS.SYS: PCBOARD.DAT and the user record at `location`.
void readPcboardDat(int format);
void readPcboardUserFile(int location, int format);
void writePcboardUserFile(int location);

// ---- USERS.SYS (users_sys.cpp) ----
int parseUsersSys(const std::string& bytes);
int formatUsersSys(std::string& out);
// Day number of a YYMMDD date.
long dayNumber(const std::string& yymmdd);
void readUsersSys();
void writeUsersSys();

// ---- DOOR.SYS (door_sys.cpp) ----
int parseDoorSys(const std::string& bytes);
std::string formatDoorSys();
void readDoorSys();
void writeDoorSys();

// ---- DORINFOx.DEF (dorinfo.cpp) ----
int parseDorinfo(const std::string& bytes);
// The node a DORINFOx.DEF name stands for: its character in place of x.
int dorinfoNode(const std::string& x);
std::string formatDorinfo();
void readDorinfo();
void writeDorinfo();

// ---- CALLINFO.BBS (callinfo.cpp) ----
int parseCallinfo(const std::string& bytes);
std::string formatCallinfo();
void readCallinfo();
void writeCallinfo();

// ---- SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS (sfdoors.cpp) ----
int parseSfdoors(const std::string& bytes);
std::string formatSfdoors();
void readSfdoors();
void writeSfdoors();
int parseUserinfo(const std::string& bytes);
std::string formatUserinfo();
void readUserinfo();
void writeUserinfo();
int parseGtuser(const std::string& bytes);
void readGtuser();
int parseTribbs(const std::string& bytes);
std::string formatTribbs();
void readTribbs();
void writeTribbs();

// ---- DOOR32.SYS and BBSDEV.DRP (door32.cpp) ----
// Both are read only. On failure `problem` says what is wrong in words.
int parseDoor32Sys(const std::string& bytes, std::string& problem);
// True when the board named on DOOR32.SYS line 4 writes line 9 in seconds.
bool door32TimeInSeconds(const std::string& bbsSoftware);
void readDoor32Sys();
// `nowLocalMs` is the clock's local time, for the minutes up to the logoff
// time (UTC); `utcOffsetSeconds` is the local zone's offset from UTC.
int parseBbsdevDrp(const std::string& bytes, std::int64_t nowLocalMs, long utcOffsetSeconds,
                   std::string& problem);
void readBbsdevDrp();
// The served communications types of BBSDEV.DRP.
inline constexpr const char* kBbsdevLocal = "local";
inline constexpr const char* kBbsdevStdio = "stdio";
inline constexpr const char* kBbsdevSocket = "socket";

// ---- File access shared by the readers and writers (dispatcher.cpp) ----
// The text file's bytes after the existence check: a missing file shows
// "Error reading System File!!", waits 4 seconds and reports 53 at `location`.
std::string readTextDropFile(int location);
// Reads a file (any failure reported at `location`).
std::string readFileOrReport(const std::string& configuredPath, int location);
// Replaces the file with the bytes (temporary file, then rename); a failure
// is reported at `location`.
void replaceFileOrReport(const std::string& configuredPath, const std::string& bytes, int location);
// Reports a nonzero parser result at `location`.
void checkParse(int result, int location);
