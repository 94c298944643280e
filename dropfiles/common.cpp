#include "dropfiles/common.h"

#include <ctime>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace dropfile {

std::string dropFileText(const std::vector<std::string>& lines) {
    return joinLines(lines, session.dropLineEnd.empty() ? "\r\n" : session.dropLineEnd);
}

std::string clockHoursMinutes() {
    return left(clockTimeText(), 5);
}

std::string localPath(const std::string& configured) {
    return files::resolve(files::posixPath(configured));
}

std::string dropFileLocalPath(const std::string& configured) {
    // The configuration's name is upper-cased: a board's "door.sys" beside
    // an old "DOOR.SYS" is the board's file. `resolve` takes each part of
    // the path as given when it is there, else in any case.
    const std::string& given = session.dropFileGivenPath;
    if (configured == session.dropFilePath && !given.empty() && upper(given) == upper(configured))
        return localPath(given);
    return localPath(configured);
}

namespace {
long utcOffsetNow() {
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}
}  // namespace

dropread::Clock readerClock() {
    dropread::Clock clock;
    clock.time = clockTimeText();
    clock.date = clockDateText();
    clock.localMs = platform.clock->nowMs();
    clock.utcOffsetSeconds = utcOffsetNow();
    return clock;
}

}  // namespace dropfile
