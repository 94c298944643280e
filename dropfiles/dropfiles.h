// The drop-file dispatcher and the readers and writers of the nine formats.
#pragma once

#include <string>

#include "session/session.h"

// Format codes kept in `dropFileFormat`.
enum DropFileFormat : i16 {
    kFormatNone = 0,
    kFormatPcboardSys = 1,
    kFormatUsersSys = 2,
    kFormatDoorSys = 3,
    kFormatCallinfo = 4,
    kFormatDorinfo = 6,
    kFormatSfdoors = 7,
    kFormatUserinfo = 8,
    kFormatGtuser = 9,
    kFormatTribbs = 10,
    kFormatDoor32Sys = 11,
    kFormatBbsdevDrp = 12,
};

// Chooses the reader from the end of `dropFilePath`, runs it and finishes the
// record (`firstName`, `localMode`). Ends the program on a configuration error
// or a failure.
void readDropFile();
// Finishes the record after a reader (or the local defaults).
void finishSessionRecord();
// At exit: the writer of the format that was read (nothing for GTUSER.BBS,
// DOOR32.SYS and BBSDEV.DRP, which boards never read back).
void writeDropFile();

// True when `writeDropFile` has a writer for the format (or, for GTUSER.BBS,
// DOOR32.SYS, BBSDEV.DRP and the unused code 5, deliberately writes nothing);
// any other code means no drop file was read.
bool dropFileFormatKnown(int format);

// The drop file a format code stands for, as boards name it ("DOOR.SYS");
// empty for a code that is no format.
std::string dropFileFormatName(int format);

// Parses the bytes of one drop file of the format into the session record
// without touching any file: 0 on success, else the error code the file
// reader would report (or -1 for a PCBOARD.SYS with a blank connect speed,
// which ends the program silently). PCBOARD.SYS and USERS.SYS take only
// their own file here; PCBOARD.DAT and the user record have parsers of their
// own (dropfiles/formats.h).
int parseDropFileBytes(DropFileFormat format, const std::string& bytes);
