#include "door/node_monitor.h"

#include <gtest/gtest.h>

#include "tests/support/test_session.h"

namespace {

// `gorvant --nodes` and `--monitor` list a door server's caller with the board.
TEST(NodeMonitor, ADoorServersCallerIsListedWithTheBoard) {
    TempDir dir;
    TestSession ts;
    writeFile("BOARDS.CFG", "AAA = Alpha BBS\n");
    session.nodeNumber = 3;
    session.fullName = "[aaa]Jane";
    EXPECT_EQ(nodeDescription().rfind("3\tJane (Alpha BBS)\t", 0), 0u) << nodeDescription();
}

}  // namespace
