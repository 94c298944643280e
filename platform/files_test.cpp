// Case-insensitive names, atomic replacement and the directory lock.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "tests/support/test_session.h"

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
