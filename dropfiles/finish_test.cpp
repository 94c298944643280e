// The finishing of the session record after a drop file is read.
#include <gtest/gtest.h>

#include "dropfiles/dropfiles.h"
#include "tests/support/test_session.h"

namespace {

// Only the exact text "LOCAL" turns local mode on. Lowercase, empty or a trailing blank all give
// 0, even when localMode was 1 before finishing.
TEST(SessionRecord, FinishingSetsLocalModeFromTheSpeedOnly) {
    TestSession sim;
    session.connectSpeed = "LOCAL";
    session.localMode = 0;
    finishSessionRecord();
    EXPECT_EQ(session.localMode, 1);

    for (const char* speed : {"2400", "Local", "", "LOCAL "}) {
        session.connectSpeed = speed;
        session.localMode = 1;
        finishSessionRecord();
        EXPECT_EQ(session.localMode, 0) << speed;
    }
}

// firstName comes from the first word of fullName only while it is empty. A one-word name such as
// "SYSOP" leaves it empty, and a name already set ("Johnny") is kept.
TEST(SessionRecord, FinishingTakesTheFirstNameFromTheFullName) {
    TestSession sim;
    session.fullName = "JOHN Q CALLER";
    finishSessionRecord();
    EXPECT_EQ(session.firstName, "JOHN");

    session.firstName = "";
    session.fullName = "SYSOP";
    finishSessionRecord();
    EXPECT_EQ(session.firstName, "");

    session.firstName = "Johnny";
    session.fullName = "JOHN CALLER";
    finishSessionRecord();
    EXPECT_EQ(session.firstName, "Johnny");
}

}  // namespace
