#include "session/session.h"

#include <cmath>
#include <vector>

#include "core/basic_text.h"
#include "platform/clock.h"

DoorSession session;
DoorState door;
OutputState output;

namespace {
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

void registerStateReset(void (*reset)()) { resets().push_back(reset); }

void resetProgramState() {
    session = DoorSession{};
    door = DoorState{};
    output = OutputState{};
    for (auto reset : resets()) reset();
}

i16 minuteOfDay(const std::string& clockText) {
    // Each part is taken as a decimal number (" 9" and "9:" are both 9);
    // two characters each keep the result well inside an integer.
    double minutes = basic::numberValue(basic::left(clockText, 2)) * 60 +
                     basic::numberValue(basic::mid(clockText, 4, 2));
    return static_cast<i16>(std::nearbyint(minutes));
}

void refreshTimeFields() {
    int current = minuteOfDay(clockTimeText());
    if (current < session.doorStartMinute) current += 1440;
    session.currentMinute = static_cast<i16>(current);
    session.minutesInDoor = static_cast<i16>(current - session.doorStartMinute);
    int used = current - session.logonMinute;
    if (used < 0) used += 1440;
    session.minutesUsed = static_cast<i16>(used);
    int left = session.minutesLeftAtEntry - session.sysopTimeAdjust - session.minutesInDoor;
    // Time the sysop gives on top of an entry near the integer limit stays
    // at the limit instead of wrapping round to a negative (expired) figure.
    if (left > 32767) left = 32767;
    session.minutesLeft = static_cast<i16>(left < 1 ? 0 : left);
}
