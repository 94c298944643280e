// Simulated time and the clock texts.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/platform.h"

TEST(PlatformClock, SimClockWaitsAndTexts) {
    // The test starts two seconds before midnight on the last day of February in a non-leap year.
    SimClock clock(2026, 2, 28, 23, 59, 58);
    installTestPlatform(&clock, nullptr, nullptr);
    EXPECT_EQ(clockTimeText(), "23:59:58");
    EXPECT_EQ(clockDateText(), "02-28-2026");
    // No hook: time moves to the deadline and nothing was ready.
    EXPECT_FALSE(clock.waitReadable({}, clock.nowMs() + 3000));
    // 23:59:58 plus 3 s gives 00:00:01, and the date rolls over to March 1 because 2026 has no
    // February 29.
    EXPECT_EQ(clockTimeText(), "00:00:01");
    EXPECT_EQ(clockDateText(), "03-01-2026");
    // A hook that reports input ends the wait without time passing.
    const std::int64_t before = clock.nowMs();
    clock.onWait = [](std::int64_t) { return true; };
    EXPECT_TRUE(clock.waitReadable({}, before + 5000));
    // The hook returned true, so the clock still reads the same time.
    EXPECT_EQ(clock.nowMs(), before);
    clock.sleepUntilMs(before + 250);
    EXPECT_EQ(clock.nowMs(), before + 250);
    clock.sleepUntilMs(before);  // never backwards
    EXPECT_EQ(clock.nowMs(), before + 250);
    installTestPlatform(nullptr, nullptr, nullptr);
}

TEST(PlatformClock, LocalEpochAndLeapYears) {
    EXPECT_EQ(localEpochMs(1970, 1, 1, 0, 0, 0), 0);
    // 2000 is divisible by 400, so it is a leap year and the span crosses two days.
    EXPECT_EQ(localEpochMs(2000, 3, 1, 0, 0, 0) - localEpochMs(2000, 2, 28, 0, 0, 0), 2 * 86400000LL);
    // 2100 is a century year not divisible by 400, so it has no leap day.
    EXPECT_EQ(localEpochMs(1900 + 200, 3, 1, 0, 0, 0) - localEpochMs(2100, 2, 28, 0, 0, 0), 86400000LL);
}

TEST(PlatformClock, RealClockWaitsWithoutSpinning) {
    RealClock clock;
    const std::int64_t start = clock.nowMs();
    std::clock_t cpu0 = std::clock();
    // Descriptor -1 is skipped, so only the deadline can end the wait.
    EXPECT_FALSE(clock.waitReadable({-1}, start + 150));
    const std::int64_t waited = clock.nowMs() - start;
    EXPECT_GE(waited, 140);
    EXPECT_LT(waited, 1000);
    // Less than 50 ms of CPU time shows that the wait slept rather than looping.
    EXPECT_LT(double(std::clock() - cpu0) / CLOCKS_PER_SEC, 0.05);
}
