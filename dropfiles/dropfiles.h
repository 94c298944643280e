// The drop-file dispatcher and the readers and writers of the nine formats.
#pragma once

#include "dropfiles/session.h"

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
};

// Chooses the reader from the end of `dropFilePath`, runs it and finishes the
// record (`firstName`, `localMode`). Ends the program on a configuration error
// or a failure.
void readDropFile();
// Finishes the record after a reader (or the local defaults).
void finishSessionRecord();
// At exit: the writer of the format that was read (nothing for format 9).
void writeDropFile();
