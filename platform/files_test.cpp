// Case-insensitive names, atomic replacement and the directory lock.
#include "platform/files.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
std::string readAllOf(const std::string& name) {
    std::string out;
    EXPECT_EQ(files::readAll(name, out), 0) << name;
    return out;
}
int entries(const fs::path& dir) {
    int n = 0;
    for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
    return n;
}
}  // namespace

TEST(PlatformFiles, PosixPathFromDosPath) {
    EXPECT_EQ(files::posixPath("C:\\BBS\\NODE1\\DOOR.SYS"), "/BBS/NODE1/DOOR.SYS");
    EXPECT_EQ(files::posixPath("d:door.sys"), "door.sys");
    EXPECT_EQ(files::posixPath("/bbs/door.sys"), "/bbs/door.sys");
    EXPECT_EQ(files::posixPath("1:x"), "1:x");
}

TEST(PlatformFiles, ResolverFindsFilesAndDirectoriesInAnyCase) {
    TempDir tmp;
    fs::create_directories("bbs/Node1");
    writeFile("bbs/Node1/door.sys", "x");
    writeFile("TRIV1.DAT", "q");
    EXPECT_EQ(files::resolve("Triv1.dat"), "TRIV1.DAT");
    EXPECT_EQ(files::resolve("triv1.DAT"), "TRIV1.DAT");
    EXPECT_EQ(files::resolve("BBS/NODE1/DOOR.SYS"), "bbs/Node1/door.sys");
    EXPECT_EQ(files::resolve("BBS\\node1\\Door.Sys"), "bbs/Node1/door.sys");
    EXPECT_EQ(files::resolve("./Bbs/NODE1/"), "./bbs/Node1/");
    const std::string abs = tmp.path.string();
    EXPECT_EQ(files::resolve(abs + "/BBS/NODE1/DOOR.SYS"), abs + "/bbs/Node1/door.sys");
    // Not found: the matched head, then the tail as given.
    EXPECT_EQ(files::resolve("BBS/Node2/Door.Sys"), "bbs/Node2/Door.Sys");
    EXPECT_EQ(files::resolve("Money.dat"), "Money.dat");
    EXPECT_TRUE(files::exists("TRIV1.dat"));
    EXPECT_FALSE(files::exists("bbs"));
    EXPECT_TRUE(files::isDirectory("BBS/node1"));
    EXPECT_EQ(files::size("triv1.dat"), 1);
    EXPECT_EQ(files::size("nothere"), std::nullopt);
}

TEST(PlatformFiles, ReadAppendAndErrorCodes) {
    TempDir tmp;
    std::string out;
    EXPECT_EQ(files::readAll("missing.dat", out), files::kFileNotFound);
    EXPECT_EQ(files::readAll("nodir/missing.dat", out), files::kPathNotFound);
    EXPECT_EQ(files::append("nodir/x.err", "a"), files::kPathNotFound);
    EXPECT_EQ(files::append("Tulvex.err", "one\r\n"), 0);
    EXPECT_EQ(files::append("TULVEX.ERR", "two\r\n"), 0);  // the same file, found in another case
    EXPECT_EQ(readAllOf("tulvex.err"), "one\r\ntwo\r\n");
    EXPECT_TRUE(fs::exists("Tulvex.err"));
    writeFile("plain", "x");
    EXPECT_EQ(files::readAll("plain/sub", out), files::kPathNotFound);
    EXPECT_EQ(files::codeFromErrno(EACCES), files::kPermission);
    EXPECT_EQ(files::codeFromErrno(EROFS), files::kPermission);
    EXPECT_EQ(files::codeFromErrno(ENOSPC), files::kDiskFull);
    EXPECT_EQ(files::codeFromErrno(ENAMETOOLONG), files::kBadFileName);
    EXPECT_EQ(files::codeFromErrno(EIO), files::kDeviceIo);
    EXPECT_EQ(files::codeFromErrno(EBUSY), files::kDeviceIo);
}

TEST(PlatformFiles, ReplaceAtomicallyKeepsTheFoundNameAndLeavesNoTemporary) {
    TempDir tmp;
    writeFile("MONEY.DAT", "old");
    chmod("MONEY.DAT", 0640);
    EXPECT_EQ(files::replaceAtomically("money.dat", "new contents\r\n"), 0);
    EXPECT_EQ(readAllOf("MONEY.DAT"), "new contents\r\n");
    EXPECT_FALSE(fs::exists("money.dat") && !fs::equivalent("money.dat", "MONEY.DAT"));
    EXPECT_EQ(entries(tmp.path), 1);
    struct stat st;
    ASSERT_EQ(stat("MONEY.DAT", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A new file keeps the case it was given.
    EXPECT_EQ(files::replaceAtomically("Nextnew.dat", ""), 0);
    EXPECT_TRUE(fs::exists(tmp.path / "Nextnew.dat"));
    EXPECT_EQ(readAllOf("NEXTNEW.DAT"), "");
    // Failure: the old file stays and no temporary is left.
    EXPECT_EQ(files::replaceAtomically("gone/winner.dat", "x"), files::kPathNotFound);
    fs::create_directory("sub");
    writeFile("sub/winner.dat", "kept");
    if (geteuid() != 0) {
        chmod("sub", 0500);
        EXPECT_EQ(files::replaceAtomically("sub/WINNER.DAT", "lost"), files::kPermission);
        chmod("sub", 0700);
        EXPECT_EQ(readAllOf("sub/winner.dat"), "kept");
        EXPECT_EQ(entries(tmp.path / "sub"), 1);
    }
    // Replacing a directory fails and removes its temporary.
    fs::create_directory("adir");
    EXPECT_NE(files::replaceAtomically("adir", "x"), 0);
    EXPECT_EQ(entries(tmp.path), 4);  // MONEY.DAT, Nextnew.dat, sub, adir
}

TEST(PlatformFiles, ReplacementsInABatchAreInPlaceAtOnce) {
    // Within a batch each file is replaced at once (a later read in the same
    // turn of the lock sees it); only the directory flush waits for the end.
    TempDir tmp;
    writeFile("money.dat", "old");
    {
        files::DirFlushBatch outer;
        EXPECT_EQ(files::replaceAtomically("money.dat", "one"), 0);
        EXPECT_EQ(readAllOf("money.dat"), "one");
        {
            files::DirFlushBatch inner;
            EXPECT_EQ(files::replaceAtomically("Nextques.dat", "5\r\n"), 0);
        }
        EXPECT_EQ(readAllOf("Nextques.dat"), "5\r\n");
    }
    EXPECT_EQ(entries(tmp.path), 2);
}

TEST(PlatformFiles, DirLockExcludesASecondLocker) {
    TempDir tmp;
    {
        files::DirLock lock(".");
        ASSERT_EQ(lock.error(), 0);
        const int other = ::open("gorvant.lck", O_RDWR);
        ASSERT_GE(other, 0);
        EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), -1);
        EXPECT_EQ(errno, EWOULDBLOCK);
        ::close(other);
    }
    // Released at the end of its life, and the lock file is kept.
    EXPECT_TRUE(fs::exists("gorvant.lck"));
    const int other = ::open("gorvant.lck", O_RDWR);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    files::DirLock missing("no/such/dir");
    EXPECT_EQ(missing.error(), files::kPathNotFound);
}

namespace {
// A lock on the door folder held through a descriptor of its own, as another
// node holds it.
struct OtherNodesLock {
    int fd = ::open("gorvant.lck", O_RDWR | O_CREAT, 0666);
    OtherNodesLock() { EXPECT_EQ(flock(fd, LOCK_EX), 0); }
    ~OtherNodesLock() { ::close(fd); }
};
std::int64_t msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TEST(PlatformFiles, LockWaitIsBoundedAndEndsAtAHangUp) {
    TempDir tmp;
    installHangupHandlers();
    hangupSignalled = 0;
    OtherNodesLock other;
    auto start = std::chrono::steady_clock::now();
    {
        files::DirLock lock(".", 300);
        EXPECT_EQ(lock.error(), files::kLockTimeout);
    }
    EXPECT_GE(msSince(start), 300);
    EXPECT_LT(msSince(start), 2000);
    // A hang-up during a long wait ends it at once.
    start = std::chrono::steady_clock::now();
    std::thread hangUp([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(getpid(), SIGHUP);
    });
    {
        files::DirLock lock(".", 20000);
        EXPECT_EQ(lock.error(), files::kLockTimeout);
    }
    hangUp.join();
    EXPECT_TRUE(hangupSignalled);
    EXPECT_LT(msSince(start), 1500);
    // After a hang-up a busy lock is not waited for; a free one is taken.
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(files::DirLock(".", 20000).error(), files::kLockTimeout);
    EXPECT_LT(msSince(start), 500);
    hangupSignalled = 0;
}

TEST(PlatformFiles, AFreeLockIsTakenAfterAHangUpAndAnotherWaiterGetsItOnRelease) {
    TempDir tmp;
    hangupSignalled = 1;
    EXPECT_EQ(files::DirLock(".", 1000).error(), 0);
    hangupSignalled = 0;
    auto other = std::make_unique<OtherNodesLock>();
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other.reset();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(files::DirLock(".", 5000).error(), 0);
    EXPECT_LT(msSince(start), 1500);
    release.join();
}

TEST(PlatformFiles, TheLockRemovesTemporariesOfProcessesThatAreGone) {
    TempDir tmp;
    writeFile("money.dat", "old");
    // A node killed between writing its replacement and renaming it.
    const pid_t killed = fork();
    if (killed == 0) {
        files::ReplaceGroup group;
        if (group.stage("money.dat", "half-way") != 0) _exit(1);
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string left = ".money.dat.tmp." + std::to_string(killed);
    ASSERT_TRUE(fs::exists(left));
    const std::string alive = ".Nextques.dat.tmp." + std::to_string(getppid());
    writeFile(alive, "in progress");
    writeFile(".notes.tmp.x1", "not a temporary of ours");
    { files::DirLock lock("."); }
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_TRUE(fs::exists(".notes.tmp.x1"));
    EXPECT_EQ(readAllOf("money.dat"), "old");
}

TEST(PlatformFiles, ALinkedFileIsReplacedWhereItPointsAndStaysALink) {
    TempDir tmp;
    fs::create_directories("board/node1");
    fs::create_directories("door");
    writeFile("board/node1/DOOR.SYS", "board's copy");
    writeFile("board/money.dat", "shared ledger");
    fs::create_symlink("../board/node1/DOOR.SYS", "door/DOOR.SYS");                 // relative
    fs::create_symlink((tmp.path / "board/money.dat").string(), "door/money.dat");  // absolute
    fs::create_symlink("../board/new.dat", "door/new.dat");                         // to nothing yet
    EXPECT_EQ(files::replaceAtomically("door/door.sys", "written back"), 0);
    EXPECT_EQ(files::replaceAtomically("door/MONEY.DAT", "new ledger"), 0);
    EXPECT_EQ(files::replaceAtomically("door/new.dat", "made"), 0);
    for (const char* link : {"door/DOOR.SYS", "door/money.dat", "door/new.dat"})
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(readAllOf("board/node1/DOOR.SYS"), "written back");
    EXPECT_EQ(readAllOf("board/money.dat"), "new ledger");
    EXPECT_EQ(readAllOf("board/new.dat"), "made");
    EXPECT_EQ(entries("door"), 3);
    EXPECT_EQ(entries("board/node1"), 1);
}

TEST(PlatformFiles, AGroupIsCommittedWholeOrNotAtAll) {
    TempDir tmp;
    writeFile("a.dat", "old a");
    writeFile("b.dat", "old b");
    {
        files::ReplaceGroup group;
        EXPECT_EQ(group.stage("a.dat", "new a"), 0);
        EXPECT_EQ(group.stage("nodir/b.dat", "x"), files::kPathNotFound);
        // Given up before commit: nothing changes and no temporary stays.
    }
    EXPECT_EQ(readAllOf("a.dat"), "old a");
    EXPECT_EQ(entries(tmp.path), 2);
    files::ReplaceGroup group;
    EXPECT_EQ(group.stage("intent", "first"), 0);
    EXPECT_EQ(group.stage("a.dat", "new a"), 0);
    EXPECT_EQ(group.stage("B.DAT", "new b"), 0);
    EXPECT_EQ(readAllOf("a.dat"), "old a");  // nothing shows before the commit
    EXPECT_EQ(group.commit(1), 0);
    EXPECT_EQ(readAllOf("intent"), "first");
    EXPECT_EQ(readAllOf("a.dat"), "new a");
    EXPECT_EQ(readAllOf("b.dat"), "new b");
    EXPECT_EQ(entries(tmp.path), 3);
}

// Two nodes under different users of one group share a setgid door folder
// with umask 022: each can lock, replace and append to what the other made.
TEST(PlatformFiles, NodesUnderDifferentUsersOfOneGroupShareTheFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    const gid_t group = 47011;
    const uid_t users[2] = {47012, 47013};
    char tmpl[] = "/tmp/gorvant-group-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    ASSERT_EQ(chown(folder.c_str(), 0, group), 0);
    ASSERT_EQ(chmod(folder.c_str(), 02775), 0);
    auto asUser = [&](uid_t uid, const char* ledger) {
        const pid_t child = fork();
        if (child == 0) {
            umask(022);
            if (setgroups(1, &group) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(3);
            if (chdir(folder.c_str()) != 0) _exit(4);
            files::DirLock lock(".");
            if (lock.error() != 0) _exit(5);
            if (files::replaceAtomically("money.dat", ledger) != 0) _exit(6);
            if (files::replaceAtomically(std::string("node") + std::to_string(uid) + ".dat", "x") != 0) _exit(7);
            // the door's two logs are appended to by every node
            if (files::append("gorvant.log", "line\n") != 0 || files::append("TULVEX.ERR", "line\r\n") != 0)
                _exit(8);
            _exit(0);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    };
    EXPECT_EQ(asUser(users[0], "first"), 0);
    EXPECT_EQ(asUser(users[1], "second"), 0);
    EXPECT_EQ(asUser(users[0], "third"), 0);
    struct stat st;
    for (const std::string name : {"gorvant.lck", "money.dat", "node47012.dat", "node47013.dat", "gorvant.log",
                                  "TULVEX.ERR"}) {
        ASSERT_EQ(stat((folder + "/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0664u) << name;
        EXPECT_EQ(st.st_gid, group) << name;
    }
    std::string out;
    EXPECT_EQ(files::readAll(folder + "/money.dat", out), 0);
    EXPECT_EQ(out, "third");
    fs::remove_all(folder);
}

// A FIFO (nobody at the other end), a device or a directory where a file from
// outside is expected: refused at once with "Path/File access error", never a
// wait in open() or read().
TEST(PlatformFiles, OnlyRegularFilesAreOpenedAndNothingBlocks) {
    TempDir tmp;
    ASSERT_EQ(mkfifo("PCBOARD.DAT", 0600), 0);
    ASSERT_EQ(mkdir("USERS", 0700), 0);
    for (const std::string name : {"pcboard.dat", "/dev/null", "users"}) {
        std::string out = "old";
        EXPECT_EQ(files::readAll(name, out), files::kAccessError) << name;
        EXPECT_EQ(out, "") << name;
        for (int flags : {O_RDONLY, O_WRONLY}) {
            int code = 0;
            EXPECT_EQ(files::openRegular(files::resolve(name), flags, code), -1) << name;
            EXPECT_EQ(code, files::kAccessError) << name << " flags " << flags;
        }
    }
    int code = 0;
    EXPECT_EQ(files::openRegular("nosuch", O_RDONLY, code), -1);
    EXPECT_EQ(code, files::kFileNotFound);
    std::ofstream("plain.txt") << "x";
    const int fd = files::openRegular("plain.txt", O_RDONLY, code);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "handed back in blocking mode";
    close(fd);
}

namespace {
std::vector<std::string> refusals;
void keepRefusal(const std::string& text) {
    refusals.push_back(text);
}
mode_t modeOf(const char* name) {
    struct stat st;
    return lstat(name, &st) == 0 ? st.st_mode & 07777 : 0;
}
}  // namespace

// A member of a shared folder's group plants links: the door (here root)
// follows only links of its own user or of the folder's owner, and opens its
// logs and lock through no link at all. What the links point to is neither
// written, created nor given another mode.
TEST(PlatformFiles, LinksOfAnotherUserAreNeverWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant links as another user";
    const uid_t planter = 47021;
    TempDir tmp;
    refusals.clear();
    files::setRefusalNotice(&keepRefusal);
    writeFile("secret", "root's own");
    ASSERT_EQ(chmod("secret", 0600), 0);
    auto plant = [&](const char* target, const char* link, uid_t owner) {
        ASSERT_EQ(symlink(target, link), 0) << link;
        ASSERT_EQ(lchown(link, owner, static_cast<gid_t>(-1)), 0) << link;
    };
    plant("secret", "Gorvant.BLT", planter);
    plant("made-by-the-door", "new.dat", planter);  // points to nothing yet
    plant("Gorvant.BLT", "money.dat", 0);           // the door's own link, to the planted one
    plant("secret", "gorvant.log", 0);              // logs and lock: no link at all
    plant("secret", "TULVEX.ERR", planter);
    plant("secret", "gorvant.lck", planter);

    EXPECT_EQ(files::replaceAtomically("GORVANT.BLT", "bulletin"), files::kPermission);
    EXPECT_EQ(files::replaceAtomically("new.dat", "x"), files::kPermission);
    EXPECT_EQ(files::replaceAtomically("money.dat", "ledger"), files::kPermission);
    {
        files::ReplaceGroup group;
        EXPECT_EQ(group.stage("money.dat", "ledger"), files::kPermission);
    }
    EXPECT_EQ(files::append("gorvant.log", "line\n"), files::kPermission);
    EXPECT_EQ(files::append("TULVEX.ERR", "line\r\n"), files::kPermission);
    EXPECT_EQ(files::append("gorvant.log", "again\n"), files::kPermission);
    files::DirLock lock(".", 0);
    EXPECT_EQ(lock.error(), files::kPermission);

    EXPECT_EQ(readAllOf("secret"), "root's own");
    EXPECT_EQ(modeOf("secret"), 0600u);
    EXPECT_FALSE(fs::exists(fs::symlink_status("made-by-the-door")));
    for (const char* link :
         {"Gorvant.BLT", "new.dat", "money.dat", "gorvant.log", "TULVEX.ERR", "gorvant.lck"})
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(entries(tmp.path), 7) << "no temporary file stays";
    // One line per file refused, naming it and the link's owner.
    ASSERT_EQ(refusals.size(), 6u);
    EXPECT_EQ(refusals[0],
              "refused Gorvant.BLT: it is a symbolic link of uid 47021, and root follows only its "
              "own links; nothing was written through it");
    EXPECT_EQ(refusals[3],
              "refused gorvant.log: it is a symbolic link, and the door's logs and lock are never "
              "opened through one");

    // Root follows no link of the folder's owner either...
    ASSERT_EQ(mkdir("shared", 0777), 0);
    ASSERT_EQ(chmod("shared", 0777), 0);
    ASSERT_EQ(chown("shared", planter, 0), 0);
    plant("../secret", "shared/money.dat", planter);
    EXPECT_EQ(files::replaceAtomically("shared/money.dat", "through the owner's link"),
              files::kPermission);
    EXPECT_EQ(readAllOf("secret"), "root's own");
    // ...which another user of the folder follows: the link is the folder's own.
    writeFile("shared/owners", "the owner's file");
    ASSERT_EQ(chown("shared/owners", planter, 0), 0);
    ASSERT_EQ(chmod("shared/owners", 0666), 0);
    plant("owners", "shared/plays.dat", planter);
    ASSERT_EQ(chmod(".", 0755), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool other = setgid(47011) == 0 && setgroups(0, nullptr) == 0 && setuid(47022) == 0;
        _exit(other && files::replaceAtomically("shared/plays.dat", "written") == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readAllOf("shared/owners"), "written");
    EXPECT_TRUE(fs::is_symlink("shared/plays.dat"));
    files::setRefusalNotice(nullptr);
}

// Only a file the program made gets the folder's group and group write; an
// existing file keeps the mode its owner gave it.
TEST(PlatformFiles, OnlyFilesMadeHereGetTheFoldersGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the folder a group";
    const gid_t group = 47011;
    TempDir tmp;
    ASSERT_EQ(mkdir("door", 0700), 0);
    ASSERT_EQ(chmod("door", 0775), 0);
    ASSERT_EQ(chown("door", 0, group), 0);  // no setgid bit: the group is given by the door
    const mode_t oldMask = umask(022);
    writeFile("door/TULVEX.ERR", "old\r\n");
    ASSERT_EQ(chmod("door/TULVEX.ERR", 0640), 0);
    EXPECT_EQ(files::append("door/TULVEX.ERR", "line\r\n"), 0);
    EXPECT_EQ(files::append("door/gorvant.log", "line\n"), 0);
    {
        files::DirLock lock("door");
        EXPECT_EQ(lock.error(), 0);
    }
    EXPECT_EQ(files::replaceAtomically("door/Gorvant.BLT", "new"), 0);
    EXPECT_EQ(modeOf("door/TULVEX.ERR"), 0640u);
    for (const char* made : {"door/gorvant.log", "door/gorvant.lck", "door/Gorvant.BLT"}) {
        struct stat st;
        ASSERT_EQ(stat(made, &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0664u) << made;
        EXPECT_EQ(st.st_gid, group) << made;
    }
    umask(oldMask);
}

// A node user whose umask is 077 (or 002, which would let others write) still
// makes the shared folder's files readable and writable by the group and by
// nobody else; a lock file another node's user made without group write is
// still a lock, opened for reading.
TEST(PlatformFiles, SharedFilesAreTheGroupsWhateverTheUmask) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users of one group";
    const gid_t group = 47011;
    TempDir tmp;
    ASSERT_EQ(chmod(".", 0755), 0);
    ASSERT_EQ(mkdir("door", 0775), 0);
    ASSERT_EQ(chown("door", 0, group), 0);
    ASSERT_EQ(chmod("door", 0775), 0);
    auto asUser = [&](uid_t uid, mode_t mask, const std::function<bool()>& body) {
        const pid_t child = fork();
        if (child == 0) {
            umask(mask);
            const bool user = setgid(group) == 0 && setgroups(1, &group) == 0 && setuid(uid) == 0;
            _exit(user && body() ? 0 : 1);
        }
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    for (const mode_t mask : {mode_t{077}, mode_t{000}}) {
        SCOPED_TRACE(mask);
        for (const char* name : {"door/gorvant.log", "door/Gorvant.BLT", "door/gorvant.lck"})
            unlink(name);
        EXPECT_TRUE(asUser(47021, mask, [] {
            files::DirLock lock("door");
            return lock.error() == 0 && files::append("door/gorvant.log", "line\n") == 0 &&
                   files::replaceAtomically("door/Gorvant.BLT", "new") == 0 &&
                   files::replaceAtomically("door/Gorvant.BLT", "again") == 0;
        }));
        for (const char* made : {"door/gorvant.log", "door/gorvant.lck", "door/Gorvant.BLT"}) {
            struct stat st;
            ASSERT_EQ(stat(made, &st), 0) << made;
            EXPECT_EQ(st.st_mode & 0662, 0660u) << made;  // group rw, no world write
            EXPECT_EQ(st.st_gid, group) << made;
        }
        // Another node user of the group writes them all in turn.
        EXPECT_TRUE(asUser(47022, 022, [] {
            files::DirLock lock("door");
            return lock.error() == 0 && files::append("door/gorvant.log", "line\n") == 0 &&
                   files::replaceAtomically("door/Gorvant.BLT", "other") == 0;
        }));
    }
    // A lock file the group may only read: held all the same.
    ASSERT_EQ(chmod("door/gorvant.lck", 0644), 0);
    EXPECT_TRUE(asUser(47022, 022, [] { return files::DirLock("door", 0).error() == 0; }));
}
