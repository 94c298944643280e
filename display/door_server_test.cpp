#include "display/door_server.h"

#include <gtest/gtest.h>

#include "display/display.h"
#include "tests/support/test_session.h"

namespace {

// A door server's names with BOARDS.CFG in the door folder, and the same
// names as any board takes them without it.
TEST(DoorServer, NamesWithAndWithoutTheSetting) {
    struct Case {
        const char* name;
        const char* player;
        const char* shown;
    };
    for (bool server : {true, false}) {
        TempDir dir;
        TestSession ts;
        if (server) writeFile("boards.cfg", "AAA = Alpha BBS\r\nbogus line\r\n");
        const Case cases[] = {
            {"[AAA]Jane", "Jane", "Jane (Alpha BBS)"},
            {"[aaa]Jane", "Jane", "Jane (Alpha BBS)"},
            {"[BBB]Jane", "Jane", "Jane (BBB)"},  // a board without a name: its tag
            {"Jane", "Jane", "Jane"},
            {"[A-A]Jane", "[A-A]Jane", "[A-A]Jane"},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(playerName(c.name), server ? c.player : c.name) << c.name;
            EXPECT_EQ(displayName(c.name), server ? c.shown : c.name) << c.name;
        }
        EXPECT_EQ(boardTagOf("[aaa]Jane"), server ? "AAA" : "");
        session.fullName = "[aaa]JANE";
        // The ledger's key: one player whatever case the server sends the tag in.
        EXPECT_EQ(callerName(), server ? "[AAA]JANE" : "[aaa]JANE");
        EXPECT_EQ(readFile("gorvant.log").find("BOARDS.CFG: line 2") != std::string::npos, server);
    }
}

}  // namespace
