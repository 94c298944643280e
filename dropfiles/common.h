// The pieces the drop-file writers and file access share beside the pure
// ones of the readers (dropread/text.h): the line end of the file that was
// read, the clock's time and the files' paths.
#pragma once

#include <string>
#include <vector>

#include "dropread/readers.h"
#include "dropread/text.h"
#include "session/session.h"

namespace dropfile {

// The lines of a text drop file as its writer puts it back: with the line end
// the file that was read came with (CR LF when none was read).
std::string dropFileText(const std::vector<std::string>& lines);
// The first five characters of the clock's time text (hh:mm).
std::string clockHoursMinutes();
// The session becomes local: port 0, `localMode` 1, speed "LOCAL".
inline void makeLocal() { makeLocal(session); }

// The POSIX path of a configured (DOS-style) path, found without regard to
// case.
std::string localPath(const std::string& configured);
// The POSIX path of a drop file named by `configured`. For the session's own
// drop file the name as it was given, case kept, is taken when a file of
// that exact name is there; then any case.
std::string dropFileLocalPath(const std::string& configured);

// The clock as the readers take it: now.
dropread::Clock readerClock();

}  // namespace dropfile
