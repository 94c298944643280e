// The file-level readers and the writers of the nine drop-file formats. A
// reader here reads the file's bytes, runs the format's pure reader
// (dropread/readers.h) and settles its value on the session; a writer
// formats the session's record back into the file's bytes and replaces the
// file. Failures are reported with the format's location codes.
#pragma once

#include <cstdint>
#include <string>

#include "dropread/readers.h"
#include "session/session.h"

using dropread::kBbsdevLocal;
using dropread::kBbsdevSocket;
using dropread::kBbsdevStdio;
using dropread::kBlankConnectSpeed;

// The one place a reader's value reaches the session: the record is applied
// (as far as it was read, when the file was refused, so that the report
// names the caller and node the file reached), then a refusal is reported at
// `location`: DOOR32.SYS and BBSDEV.DRP say their reason in the log and on
// the local screen first, a blank PCBOARD.SYS connect speed ends the door
// silently, every other refusal is the error report of its code.
void settleDropRead(const dropread::Read& read, int location);

// ---- PCBOARD.SYS, PCBOARD.DAT and the PCBoard user file (pcboard_sys.cpp) ----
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
int formatUsersSys(std::string& out);
// Day number of a YYMMDD date.
long dayNumber(const std::string& yymmdd);
void readUsersSys();
void writeUsersSys();

// ---- DOOR.SYS (door_sys.cpp) ----
std::string formatDoorSys();
void readDoorSys();
void writeDoorSys();

// ---- DORINFOx.DEF (dorinfo.cpp) ----
std::string formatDorinfo();
void readDorinfo();
void writeDorinfo();

// ---- CALLINFO.BBS (callinfo.cpp) ----
std::string formatCallinfo();
void readCallinfo();
void writeCallinfo();

// ---- SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS (sfdoors.cpp) ----
std::string formatSfdoors();
void readSfdoors();
void writeSfdoors();
std::string formatUserinfo();
void readUserinfo();
void writeUserinfo();
void readGtuser();
std::string formatTribbs();
void readTribbs();
void writeTribbs();

// ---- DOOR32.SYS and BBSDEV.DRP (door32.cpp): read only ----
void readDoor32Sys();
void readBbsdevDrp();

// ---- The readers' values put on the session without a file (dispatcher.cpp) ----
// Each runs the pure reader on the session's record and applies what it
// read (also when refused): 0, or the refusal's code. For the tests.
int parsePcboardDat(const std::string& bytes);
int parsePcboardUserRecord(const std::string& record, int format);
// On a refusal `problem` holds its reason.
int parseBbsdevDrp(const std::string& bytes, std::int64_t nowLocalMs, long utcOffsetSeconds,
                   std::string& problem);

// ---- File access shared by the readers and writers (dispatcher.cpp) ----
// The text file's bytes after the existence check: a missing file shows
// "Error reading System File!!", waits 4 seconds and reports 53 at `location`.
std::string readTextDropFile(int location);
// Reads a file (any failure reported at `location`).
std::string readFileOrReport(const std::string& configuredPath, int location);
// Replaces the file with the bytes (temporary file, then rename); a failure
// is reported at `location`.
void replaceFileOrReport(const std::string& configuredPath, const std::string& bytes, int location);
// Reports a nonzero writer result at `location`.
void checkParse(int result, int location);
