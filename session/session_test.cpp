// The door session record's time arithmetic.
#include <gtest/gtest.h>

#include "session/session.h"
#include "tests/support/test_session.h"

namespace {

TEST(SessionRecord, MinuteOfDayTakesEachPartAsANumber) {
    EXPECT_EQ(minuteOfDay("13:45:10"), 825);
    EXPECT_EQ(minuteOfDay("00:00:00"), 0);
    EXPECT_EQ(minuteOfDay(" 9:05"), 545);
    EXPECT_EQ(minuteOfDay("9:"), 540);
    EXPECT_EQ(minuteOfDay(""), 0);
}

TEST(SessionRecord, TimeRefreshAcrossMidnightAndFloors) {
    TestSession sim;
    struct Case {
        int startH, startM, logon, entry, adjust, nowH, nowM;
        int inDoor, used, left;
    };
    const Case cases[] = {
        // Door started 23:50, now 00:10: twenty minutes in the door.
        {23, 50, 23 * 60 + 50, 60, 0, 0, 10, 20, 20, 40},
        // Logged on 23:55, refreshed 00:05: ten minutes used.
        {23, 58, 23 * 60 + 55, 60, 0, 0, 5, 7, 10, 53},
        // 30 at entry, 5 taken by the sysop, 40 in the door: never below 0.
        {10, 0, 600, 30, 5, 10, 40, 40, 40, 0},
        // Exactly 1 left stays 1; time given by the sysop adds.
        {10, 0, 600, 30, -5, 10, 34, 34, 34, 1},
        // Time given on top of an entry at the integer limit stays at the limit.
        {10, 0, 600, 32767, -5, 10, 0, 0, 0, 32767},
    };
    for (const auto& c : cases) {
        resetProgramState();
        sim.clock.set(2026, 12, 12, c.startH, c.startM, 0);
        session.doorStartMinute = minuteOfDay(clockTimeText());
        session.logonMinute = static_cast<i16>(c.logon);
        session.minutesLeftAtEntry = static_cast<i16>(c.entry);
        session.sysopTimeAdjust = static_cast<i16>(c.adjust);
        sim.clock.set(2026, 12, c.nowH < c.startH ? 13 : 12, c.nowH, c.nowM, 0);
        refreshTimeFields();
        EXPECT_EQ(session.minutesInDoor, c.inDoor) << c.startH << ":" << c.startM;
        EXPECT_EQ(session.minutesUsed, c.used) << c.startH << ":" << c.startM;
        EXPECT_EQ(session.minutesLeft, c.left) << c.startH << ":" << c.startM;
    }
}

}  // namespace
