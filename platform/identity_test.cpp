#include "platform/identity.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/temp_dir.h"

namespace {

// Runs `body` in a child process (which may give up root) and returns its
// exit status.
int inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

// Root in a folder of another user becomes that user (a uid with no name:
// the folder's group as its only one) and cannot take root back; in a folder
// of root's, a missing one, or a folder named by another user's link, it
// stays root, and the last is refused.
TEST(Identity, RootBecomesTheOwnerOfTheFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    TempDir tmp;
    ASSERT_EQ(mkdir("board", 0755), 0);
    ASSERT_EQ(chown("board", 47021, 47011), 0);
    ASSERT_EQ(mkdir("roots", 0755), 0);
    ASSERT_EQ(symlink("roots", "planted"), 0);
    ASSERT_EQ(lchown("planted", 47021, 47011), 0);

    EXPECT_EQ(inChild([] {
                  const identity::Change c = identity::becomeFolderOwner("board");
                  gid_t groups[4];
                  const int n = getgroups(4, groups);
                  uid_t r, e, s;
                  getresuid(&r, &e, &s);
                  const bool asOwner = c.became && !c.failed && r == 47021 && e == 47021 &&
                                       s == 47021 && getgid() == 47011 && n == 1 &&
                                       groups[0] == 47011;
                  const bool noWayBack = setuid(0) != 0 && seteuid(0) != 0 && setgid(0) != 0;
                  return asOwner && noWayBack &&
                                 c.text.find("running as uid 47021 with the group") == 0
                             ? 0
                             : 1;
              }),
              0);
    for (const char* folder : {"roots", "missing", "."}) {
        EXPECT_EQ(inChild([folder] {
                      const identity::Change c = identity::becomeFolderOwner(folder);
                      return !c.became && !c.failed && geteuid() == 0 ? 0 : 1;
                  }),
                  0)
            << folder;
    }
    const identity::Change refused = identity::becomeFolderOwner("planted");
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(geteuid(), 0u);
    EXPECT_EQ(refused.text,
              "planted is a symbolic link of uid 47021, which root does not follow: name the "
              "folder itself");
    EXPECT_TRUE(identity::becomeUser("no-such-user-here").failed);
}
