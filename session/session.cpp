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
