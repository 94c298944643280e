// The drop-file readers: each a function from the bytes of one file (and
// what it needs besides: the clock, the file's name, the record read so far)
// to a value, the record the file describes or the file's refusal. No reader
// touches a file, the screen or the program-wide session: the drop-file
// layer above reads the bytes, applies the value to the session and reports
// a refusal (dropfiles/).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dropread/record.h"

namespace dropread {

// The clock as the readers need it.
struct Clock {
    std::string time;  // "hh:mm:ss"
    std::string date;  // "mm-dd-yyyy"
    // Milliseconds since 1970 in local time, and the local zone's offset
    // from UTC in seconds (BBSDEV.DRP's logoff time is in UTC).
    std::int64_t localMs = 0;
    long utcOffsetSeconds = 0;
};

// Why a file was refused: the error code the door reports, the line of the
// file the reader was at (0 when none: a binary record, the file as a whole)
// and the reason in words.
struct Refusal {
    int code = 0;
    int line = 0;
    std::string reason;
    // DOOR32.SYS and BBSDEV.DRP say their reason in the log and on the local
    // screen; the older formats report the code alone.
    bool told = false;
};

// A reader's value. The record holds what was read up to a refusal as well,
// so that the report of a refused file names the caller and node it reached.
struct Read {
    DropRecord record;
    std::optional<Refusal> refusal;
    bool ok() const { return !refusal; }
    int code() const { return refusal ? refusal->code : 0; }
};

// The code of a PCBOARD.SYS whose connect-speed field is blank: the door
// ends at once, silently.
inline constexpr int kBlankConnectSpeed = -1;

// Each reader starts from `from` and changes only the fields its file gives:
// the record of an earlier file (the DOOR.SYS beside a USERINFO.DAT, the
// PCBOARD.SYS before PCBOARD.DAT) or of the configuration carries through.

// DOOR.SYS: up to 52 lines.
Read doorSys(const std::string& bytes, const Clock& clock, DropRecord from = {});
// CALLINFO.BBS: 30 lines and up to six optional ones.
Read callinfo(const std::string& bytes, DropRecord from = {});
// DORINFOx.DEF: 13 lines; the node is the character in place of x in
// `path`, the file's name as configured.
Read dorinfo(const std::string& bytes, const std::string& path, const Clock& clock,
             DropRecord from = {});
// The node a DORINFOx.DEF name stands for: its character in place of x.
int dorinfoNode(const std::string& x);
// SFDOORS.DAT: 33 lines.
Read sfdoors(const std::string& bytes, const Clock& clock, DropRecord from = {});
// USERINFO.DAT: 19 lines, read on the record of the DOOR.SYS beside it.
Read userinfo(const std::string& bytes, DropRecord from = {});
// GTUSER.BBS: one line of words.
Read gtuser(const std::string& bytes, const Clock& clock, DropRecord from = {});
// A GTUSER.BBS session's port and node: the configuration file's fifth and
// sixth lines (those it has).
Read gtuserPortAndNode(const std::vector<std::string>& lines, DropRecord from = {});
// TRIBBS.SYS: 18 lines, not trimmed.
Read tribbs(const std::string& bytes, const Clock& clock, DropRecord from = {});

// PCBOARD.SYS, the 128-byte binary drop file. `format` is 1 (a PCBOARD.SYS
// session) or 2 (the PCBOARD.SYS of a USERS.SYS session: fewer fields).
Read pcboardSys(const std::string& bytes, int format, DropRecord from = {});
// PCBOARD.DAT: line 29 names the user file, line 78 may make the caller a
// sysop ("X"). Fewer than 119 lines is refused (Input Past End).
Read pcboardDat(const std::string& bytes, DropRecord from = {});
// The caller's 400-byte record of the PCBoard user file; `format` as above.
Read pcboardUserRecord(const std::string& record, int format, DropRecord from = {});
// USERS.SYS: 258 bytes below version 1500, 285 from 1500 on.
Read usersSys(const std::string& bytes, DropRecord from = {});
// True when a USERS.SYS of this version has the long (285-byte) record.
inline bool usersSysLongRecord(i16 version) { return version >= 1500; }

// DOOR32.SYS: 11 lines.
Read door32Sys(const std::string& bytes, const Clock& clock, DropRecord from = {});
// True when the board named on DOOR32.SYS line 4 writes line 9 in seconds.
bool door32TimeInSeconds(const std::string& bbsSoftware);
// BBSDEV.DRP: 19 lines of UTF-8.
Read bbsdevDrp(const std::string& bytes, const Clock& clock, DropRecord from = {});
// The served communications types of BBSDEV.DRP.
inline constexpr const char* kBbsdevLocal = "local";
inline constexpr const char* kBbsdevStdio = "stdio";
inline constexpr const char* kBbsdevSocket = "socket";

}  // namespace dropread
