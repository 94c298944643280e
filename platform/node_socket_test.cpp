// The node's socket: the run folder, a second door and a dead door on one
// node, and the door's side of the monitor on a real socket.
#include "platform/node_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "core/monitor_protocol.h"
#include "tests/support/test_platform.h"

namespace {

using namespace monitor;

struct NodeSocketTest : ::testing::Test {
    TempDir dir;
    std::string folder;
    std::vector<std::string> logged;
    ScreenModel screen;  // the door's local screen

    void SetUp() override {
        folder = (dir.path / "run").string();
        ASSERT_EQ(nodesock::prepareRunFolder(folder), "");
    }

    bool loggedLike(const std::string& part) const {
        for (const auto& line : logged) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::unique_ptr<MonitorConsole> door(int node = 1) {
        std::string why, note;
        const int fd = nodesock::listenOnNode(folder, node, why, note);
        EXPECT_GE(fd, 0) << why;
        return std::make_unique<MonitorConsole>(
            nullptr, fd, nodesock::socketPath(folder, node),
            [this](const std::string& l) { logged.push_back(l); },
            [] { return std::string("1\tAnn\t42\t3\tquestion 2 of 16, 7 to 0"); });
    }

    int attach(MonitorConsole& console, unsigned char hello = kWatch, int node = 1) {
        std::string why;
        bool stale = false;
        const int fd = nodesock::connectTo(nodesock::socketPath(folder, node), why, stale);
        EXPECT_GE(fd, 0) << why;
        nodesock::sendAll(fd, encode(hello, ""));
        console.show(screen);  // the door's next wait
        return fd;
    }

    // Everything the door has sent so far.
    static std::vector<Message> received(int fd, std::string& buffer) {
        char chunk[65536];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) break;
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        std::vector<Message> out;
        EXPECT_TRUE(takeMessages(buffer, out));
        return out;
    }
};

TEST_F(NodeSocketTest, RunFolderIsPrivate) {
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    chmod(folder.c_str(), 0755);
    EXPECT_NE(nodesock::prepareRunFolder(folder).find("open to others (mode 0755"),
              std::string::npos);
    EXPECT_NE(
        nodesock::prepareRunFolder((dir.path / "no/such/deep").string()).find("cannot create"),
        std::string::npos);
    // One folder per door folder under the runtime folder, then run/.
    const auto a = nodesock::runFolders("/srv/doorA", "/run/user/7"),
               b = nodesock::runFolders("/srv/doorB", "/run/user/7");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].rfind("/run/user/7/gorvant/", 0), 0u);
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(a[1], "/srv/doorA/run");
    EXPECT_EQ(nodesock::runFolders("/srv/doorA", "").size(), 1u);
    EXPECT_EQ(nodesock::nodeOfSocketName("node12.sock"), 12);
    EXPECT_EQ(nodesock::nodeOfSocketName("node0.sock"), 0);
    EXPECT_EQ(nodesock::nodeOfSocketName("node.sock"), -1);
    EXPECT_EQ(nodesock::nodeOfSocketName("nodex.sock"), -1);
}

TEST_F(NodeSocketTest, OneDoorPerNodeAndADeadDoorsSocketIsRemoved) {
    auto first = door(3);
    struct stat st {};
    ASSERT_EQ(stat(nodesock::socketPath(folder, 3).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string why, note;
    EXPECT_LT(nodesock::listenOnNode(folder, 3, why, note), 0);
    EXPECT_NE(why.find("node 3 is running already"), std::string::npos) << why;

    // A door killed without cleaning up leaves a socket nobody listens on.
    const int dead = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = nodesock::socketPath(folder, 4);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(dead);
    const int fd = nodesock::listenOnNode(folder, 4, why, note);
    EXPECT_GE(fd, 0) << why;
    EXPECT_NE(note.find("node 4 left by a door that is no longer running"), std::string::npos)
        << note;
    close(fd);

    // A path a Unix socket cannot hold.
    const std::string deep = folder + "/" + std::string(120, 'd');
    EXPECT_LT(nodesock::listenOnNode(deep, 1, why, note), 0);
    EXPECT_NE(why.find("too long for a Unix socket"), std::string::npos) << why;
}

TEST_F(NodeSocketTest, WatcherGetsTheScreenOnlyWhenItChangesAndSendsKeys) {
    auto console = door();
    screen.write("Answer T/F/Q ?");
    // No monitor: nothing is drawn, nobody is present.
    console->show(screen);
    EXPECT_FALSE(console->present());

    const int fd = attach(*console);
    EXPECT_TRUE(console->present());
    EXPECT_TRUE(loggedLike("monitor attached (uid "));
    std::string buffer;
    auto got = received(fd, buffer);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].type, kFrame);
    Picture seen;
    ASSERT_TRUE(applyFrame(seen, got[0].payload));

    console->show(screen);  // unchanged: nothing sent
    EXPECT_TRUE(received(fd, buffer).empty());
    screen.write(" T");
    console->show(screen);
    console->show(screen);
    got = received(fd, buffer);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].type, kUpdate);
    ASSERT_TRUE(applyUpdate(seen, got[0].payload));
    EXPECT_TRUE(seen == pictureOf(screen));

    // Keys arrive as keys of the local keyboard, in order.
    nodesock::sendAll(fd, encode(kKey, std::string("\0H", 2)) + encode(kKey, "y"));
    poll(nullptr, 0, 20);
    EXPECT_EQ(console->readKey(), std::string("\0H", 2));
    EXPECT_EQ(console->readKey(), "y");
    EXPECT_EQ(console->readKey(), "");

    // Detaching leaves the door as it was.
    close(fd);
    poll(nullptr, 0, 20);
    console->show(screen);
    EXPECT_FALSE(console->present());
    EXPECT_TRUE(loggedLike("monitor detached"));
}

TEST_F(NodeSocketTest, QueryIsAnsweredAndGarbageDisconnects) {
    auto console = door();
    const int query = attach(*console, kQuery);
    std::string buffer;
    auto got = received(query, buffer);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, kInfo);
    EXPECT_EQ(got[0].payload, "1\tAnn\t42\t3\tquestion 2 of 16, 7 to 0");
    char byte;
    EXPECT_EQ(recv(query, &byte, 1, 0), 0);  // and closed
    close(query);

    for (const std::string& junk :
         {std::string("GET / HTTP/1.0\r\n\r\n"), encode(kWatch, "") + encode(kKey, "ab")}) {
        logged.clear();
        std::string why;
        bool stale = false;
        const int fd = nodesock::connectTo(nodesock::socketPath(folder, 1), why, stale);
        nodesock::sendAll(fd, junk);
        poll(nullptr, 0, 20);
        console->show(screen);
        EXPECT_EQ(console->readKey(), "");
        EXPECT_TRUE(loggedLike("no monitor message; disconnected")) << junk;
        EXPECT_EQ(recv(fd, &byte, 1, 0), 0);
        close(fd);
    }
    // Half a message and gone.
    logged.clear();
    std::string why;
    bool stale = false;
    const int fd = nodesock::connectTo(nodesock::socketPath(folder, 1), why, stale);
    nodesock::sendAll(fd, encode(kWatch, "") + std::string("K\x01", 2));
    close(fd);
    poll(nullptr, 0, 20);
    console->show(screen);
    EXPECT_TRUE(loggedLike("disconnected in the middle of a message"));
    EXPECT_FALSE(console->present());
}

TEST_F(NodeSocketTest, StuckMonitorHasABoundedQueueAndThenGetsAWholeScreen) {
    auto console = door();
    const int fd = attach(*console);
    // The monitor reads nothing while the whole screen changes many times.
    for (int k = 0; k < 400; ++k) {
        screen.clearAll(static_cast<unsigned char>(k));
        screen.write(std::string(1900, static_cast<char>('A' + k % 26)));
        console->show(screen);
    }
    EXPECT_TRUE(loggedLike("monitor falls behind"));
    // Once it reads again, the pictures it is sent still add up to the screen.
    std::string buffer;
    std::vector<Message> all;
    for (int round = 0; round < 20; ++round) {
        for (auto& m : received(fd, buffer)) all.push_back(m);
        console->show(screen);
    }
    for (auto& m : received(fd, buffer)) all.push_back(m);
    Picture seen;
    bool framed = false;
    int frames = 0;
    for (const auto& m : all) {
        if (m.type == kFrame) {
            framed = applyFrame(seen, m.payload);
            ++frames;
        } else if (m.type == kUpdate && framed) {
            ASSERT_TRUE(applyUpdate(seen, m.payload));
        }
    }
    EXPECT_GE(frames, 2);  // the first, and the fresh one after falling behind
    EXPECT_TRUE(seen == pictureOf(screen));
    close(fd);
}

}  // namespace

namespace {

// What the readers (--nodes, --monitor) accept as a run folder: their own,
// root's or the door folder's owner's, written by nobody else, and a folder
// rather than a link to one.
TEST_F(NodeSocketTest, ReadersTrustOnlyARunFolderNobodyElseMayWrite) {
    bool missing = false;
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(nodesock::checkRunFolder(folder, missing, geteuid()), "");
    EXPECT_FALSE(missing);
    for (mode_t mode : {0775, 0757, 01777}) {
        chmod(folder.c_str(), mode);
        EXPECT_NE(nodesock::checkRunFolder(folder, missing, geteuid()).find("may be written by others"),
                  std::string::npos)
            << std::oct << mode;
    }
    chmod(folder.c_str(), 0700);
    const std::string link = (dir.path / "linked").string();
    ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
    EXPECT_NE(nodesock::checkRunFolder(link, missing, geteuid()).find("is not a folder"), std::string::npos);
    EXPECT_EQ(nodesock::checkRunFolder((dir.path / "none").string(), missing, geteuid()), "");
    EXPECT_TRUE(missing);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), 4321, 4321), 0);
        EXPECT_EQ(nodesock::checkRunFolder(folder, missing, geteuid()),
                  "the run folder " + folder +
                      " belongs to uid 4321, who is neither you, root nor the door folder's owner: not used");
        // The board runs its doors as the door folder's owner: root trusts
        // that user's run folder.
        EXPECT_EQ(nodesock::checkRunFolder(folder, missing, 4321), "");
        chmod(folder.c_str(), 0770);
        EXPECT_NE(nodesock::checkRunFolder(folder, missing, 4321).find("may be written by others"),
                  std::string::npos);
    }
}

// Connections that never say hello are closed after a few seconds, so that
// they cannot hold every place a monitor could take.
TEST_F(NodeSocketTest, SilentConnectionsAreClosedAndMonitorsGetInAgain) {
    TestPlatform t(false);
    auto console = door();
    std::string why;
    bool stale = false;
    std::vector<int> silent;
    for (std::size_t k = 0; k < MonitorConsole::kMaxPeers; ++k) {
        silent.push_back(nodesock::connectTo(nodesock::socketPath(folder, 1), why, stale));
        console->show(screen);  // taken in at the door's next wait
    }
    EXPECT_GE(console->maxWaitMs(), 0);
    EXPECT_LE(console->maxWaitMs(), MonitorConsole::kHelloWaitMs);
    const int refused = attach(*console);
    EXPECT_TRUE(loggedLike("connections are open already"));
    EXPECT_EQ(console->watchers(), 0);

    t.clock.advanceMs(MonitorConsole::kHelloWaitMs);
    console->show(screen);
    EXPECT_TRUE(loggedLike("monitor peer said nothing within 3 s; disconnected"));
    for (int fd : silent) {
        char byte = 0;
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 1000), 1);
        EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << "closed by the door";
        close(fd);
    }
    EXPECT_EQ(console->maxWaitMs(), -1);
    const int fd = attach(*console);
    EXPECT_EQ(console->watchers(), 1);
    close(fd);
    close(refused);
}

}  // namespace
