// DOOR32.SYS and BBSDEV.DRP: read only, no board reads them back.
#include <cstdlib>

#include "dropfiles/common.h"
#include "dropfiles/dropfiles.h"
#include "dropfiles/formats.h"

using namespace dropfile;

namespace {
// Location codes passed to the text read and to settleDropRead, so a failure from either format is
// reported under its own number: 90 or 95.
constexpr int kPosDoor32Sys = 90;
constexpr int kPosBbsdevDrp = 95;
}  // namespace

void readDoor32Sys() {
    // The format is set before the file is read, so it is already recorded if the read ends the
    // program.
    session.dropFileFormat = kFormatDoor32Sys;
    const std::string bytes = readTextDropFile(kPosDoor32Sys);
    settleDropRead(dropread::door32Sys(bytes, readerClock(), session), kPosDoor32Sys);
}

void readBbsdevDrp() {
    session.dropFileFormat = kFormatBbsdevDrp;
    const std::string bytes = readTextDropFile(kPosBbsdevDrp);
    settleDropRead(dropread::bbsdevDrp(bytes, readerClock(), session), kPosBbsdevDrp);
}
