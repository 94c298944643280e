/*
 * Holds the program's global session, door and output state and resets all three to defaults, then
 * runs each registered reset callback in the order it was registered. It also turns "HH:MM" clock
 * text into a minute of the day and derives the session's elapsed and remaining minutes from the
 * clock.
 */
#include "dropfiles/session.h"

#include <vector>

#include "platform/clock.h"

DoorSession session;
DoorState door;
OutputState output;

namespace {
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}

// Reads up to two digits starting at `at` and stops at the first non-digit or the end of the text.
// So "9:30" at 0 gives 9, and missing text gives 0.
int twoDigits(const std::string& text, std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 2 && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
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
    return static_cast<i16>(twoDigits(clockText, 0) * 60 + twoDigits(clockText, 3));
}

void refreshTimeFields() {
    int current = minuteOfDay(clockTimeText());
    // Midnight is handled by adding a day: a door started at 23:50 (1430) and checked at 00:10
    // (10) counts 1450, which is 20 minutes in the door.
    if (current < session.doorStartMinute) current += 1440;
    session.currentMinute = static_cast<i16>(current);
    session.minutesInDoor = static_cast<i16>(current - session.doorStartMinute);
    int used = current - session.logonMinute;
    if (used < 0) used += 1440;
    session.minutesUsed = static_cast<i16>(used);
    int left = session.minutesLeftAtEntry - session.sysopTimeAdjust - session.minutesInDoor;
    // The remaining minutes never go negative; anything below 1 becomes 0.
    session.minutesLeft = static_cast<i16>(left < 1 ? 0 : left);
}
